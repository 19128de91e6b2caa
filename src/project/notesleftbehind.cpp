#include "project/notesleftbehind.h"

#include "core/error.h"
#include "core/glogstream.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "project/savefingerprints.h"

#include <QHash>

#include <algorithm>

namespace {

/// How many leading segments of a tree path name its save unit: the package, and in
/// "language-dir" frameworks the file.
qsizetype unitSegments(const Project& project)
{
    const IFrameworkInfo* info = project.frameworkInfo();
    return info && info->fileMode() == FileMode::LanguageDir ? 2 : 1;
}

/// Whether an ID whose texts stand in the unit's files stays in them at the new tree path.
bool staysInUnit(const Project& project, const TreeNode* unit, const TranslationOrigin& origin,
                 const QStringList& newPath, qsizetype segments, const QSet<const TreeNode*>& removed)
{
    if (newPath.size() <= segments || project.findNode(newPath.mid(0, segments)) != unit)
        return false;
    if (segments > 1) {
        // A file node the removal empties goes with its IDs.
        const QList<ConceptNode*> ids = collectConceptNodes(const_cast<TreeNode*>(unit));
        if (removed.contains(unit) || std::all_of(ids.cbegin(), ids.cend(), [&removed](const ConceptNode* id) {
                return removed.contains(id);
            }))
            return false;
    }
    // A package's files keep their names when it is renamed; a file node's name is its file's.
    return segments < 2 || origin.treePath.value(1) == newPath.at(1);
}

} // namespace

QList<NoteLeftBehind> notesLeftBehind(const Project& project, const QList<IdDestination>& destinations,
                                      const QSet<const TreeNode*>& removed)
{
    const QSharedPointer<IFileLoader> loader = project.fileLoader();
    if (!loader || destinations.isEmpty())
        return {};
    const qsizetype segments = unitSegments(project);
    const QList<TreeNode*> units = translationSaveUnits(project);
    QHash<quint64, TreeNode*> unitsBySerial;
    for (TreeNode* unit : units)
        unitsBySerial.insert(unit->serial(), unit);

    // The leaving IDs by unit, as their files hold them.
    QHash<quint64, QList<QStringList>> leaving;
    for (const auto& [origin, newPath] : destinations) {
        // An ID no file holds yet, or a copy, takes nothing from the files.
        if (!origin.isSet() || origin.copied)
            continue;
        const TreeNode* unit = unitsBySerial.value(origin.unit);
        if (!unit || staysInUnit(project, unit, origin, newPath, segments, removed))
            continue;
        QList<QStringList>& paths = leaving[origin.unit];
        if (!paths.contains(origin.treePath))
            paths.append(origin.treePath);
    }
    QList<NoteLeftBehind> notes;
    if (leaving.isEmpty())
        return notes;
    const QStringList languages = project.languageCodes(LanguageSet::WithFiles);
    for (const TreeNode* unit : units) {
        const auto found = leaving.constFind(unit->serial());
        if (found == leaving.constEnd())
            continue;
        for (const QString& language : languages) {
            const QString path = project.translationFilePath(language, unit);
            if (path.isEmpty())
                continue;
            QList<qsizetype> noted;
            try {
                noted = loader->idsWithNotes(project, language, path, *found);
            } catch (const Error& error) {
                // A file that cannot be read is not written either (a save leaves a file alone
                // that it cannot read): nothing is taken from it.
                GLogStream("notesLeftBehind", WARN) << "comments not looked for:" << error.text();
                continue;
            }
            for (const qsizetype index : std::as_const(noted))
                notes.append({path, project.translationIdForPath(found->at(index), WithoutPackageAndFile)});
        }
    }
    return notes;
}
