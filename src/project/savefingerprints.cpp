#include "project/savefingerprints.h"

#include "core/error.h"
#include "core/parallelruns.h"
#include "core/keptfiles.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/conceptparameters.h"
#include "model/editorconfiguration.h"
#include "model/iframeworkinfo.h"
#include "model/language.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationfilestates.h"
#include "model/treenodelist.h"
#include "properties/io/propertyserializer.h"
#include "properties/io/propertytextwritevisitor.h"
#include "properties/propertybool.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <vector>

namespace {

void addStruct(SaveInputs& inputs, PropertyStruct* settings)
{
    if (!settings) {
        inputs.addText(QString());
        return;
    }
    try {
        PropertySerializer serializer;
        PropertyTextWriteVisitor writer(QStringLiteral("/"), &serializer, PropertyTextWriteVisitor::WriteDefaults);
        const QByteArray text = writer.writeDocument(settings, QStringLiteral("settings"), 0, QString());
        inputs.addBytes(&text);
    } catch (const Error&) {
        // Settings that cannot be told apart count as changed: the files are written.
        inputs.addNumber(qint64(QRandomGenerator::global()->generate64()));
    }
}

/// What every file of the project is written with.
QByteArray settingsDigest(const Project& project)
{
    SaveInputs inputs;
    inputs.addText(project.frameworkProperty()->value());
    inputs.addText(project.primaryLanguageProperty()->value());
    inputs.addFlag(project.hasEmbeddedSourceTexts());
    addStruct(inputs, project.configuration());
    addStruct(inputs, project.editorConfiguration());
    const PropertyListT<Language>* languages = project.languages();
    inputs.addNumber(languages->count());
    for (int i = 0; i < languages->count(); ++i)
        addStruct(inputs, languages->at(i));
    return inputs.result();
}

void addTranslation(SaveInputs& inputs, qint64 ordinal, const Translation* translation)
{
    inputs.addNumber(ordinal);
    inputs.addText(translation->pluralFormRef());
    translation->addTextTo(inputs);
    inputs.addFlag(translation->isApproved());
    inputs.addFlag(translation->isSourceChanged());
    inputs.addNumber(translation->sortId());
}

/// IDs per run of the walk, which goes on several threads: the GUI thread waits for it
/// before the save's files are worked out.
constexpr qsizetype idsPerRun = 2048;

/// The digests of one run of IDs: of the IDs themselves (with the source texts), and of
/// the texts of each language, by the language's place in the list.
struct RunDigests
{
    QByteArray ids;
    QList<QByteArray> texts;
};

RunDigests digestRun(const QList<ConceptNode*>& nodes, qsizetype first, qsizetype end, const QString& primary,
                     const QStringList& languages)
{
    SaveInputs ids;
    std::vector<SaveInputs> texts(size_t(languages.size()));
    // Most IDs hold their languages in the same order: the place after the last one found
    // is looked at first.
    qsizetype hint = 0;
    for (qsizetype n = first; n < end; ++n) {
        const ConceptNode* node = nodes.at(n);
        const qint64 ordinal = n;
        // By reference: the threads of other runs read other nodes, but the strings may be shared.
        const QStringList& path = node->treePathProperty()->valueRef();
        ids.addNumber(path.size());
        for (const QString& segment : path)
            ids.addText(segment);
        ids.addText(node->descriptionProperty()->valueRef());
        ids.addText(node->commentProperty()->valueRef());
        const QStringList& parameters = node->parametersProperty()->valueRef();
        ids.addNumber(parameters.size());
        for (const QString& parameter : parameters)
            ids.addText(parameter);
        const PropertyListT<Translation>* translations = node->translations();
        for (int i = 0; i < translations->count(); ++i) {
            const auto* translation = static_cast<const Translation*>(translations->PropertyList::at(i));
            const QString& language = translation->languageRef();
            // The source text is written into other languages' files in several formats.
            if (!primary.isEmpty() && language == primary)
                addTranslation(ids, ordinal, translation);
            qsizetype at = hint < languages.size() && languages.at(hint) == language ? hint : -1;
            for (qsizetype j = 0; at < 0 && j < languages.size(); ++j) {
                if (languages.at(j) == language)
                    at = j;
            }
            if (at >= 0) {
                addTranslation(texts[size_t(at)], ordinal, translation);
                hint = at + 1;
            }
        }
    }
    RunDigests digests;
    digests.ids = ids.result();
    digests.texts.reserve(languages.size());
    for (SaveInputs& inputs : texts)
        digests.texts.append(inputs.result());
    return digests;
}

} // namespace

QList<TreeNode*> translationSaveUnits(const Project& project)
{
    const IFrameworkInfo* info = project.frameworkInfo();
    const bool perChild = info && info->fileMode() == FileMode::LanguageDir;
    QList<TreeNode*> units;
    for (PackageNode* package : project.packageNodes()) {
        if (!package)
            continue;
        if (!perChild) {
            units.append(package);
            continue;
        }
        const TreeNodeList* children = package->children();
        for (int i = 0; i < children->count(); ++i) {
            if (TreeNode* child = children->at(i))
                units.append(child);
        }
    }
    return units;
}

QHash<QString, QByteArray> saveFingerprints(const Project& project, const QList<TreeNode*>& units,
                                            const QStringList& languages)
{
    QHash<QString, QByteArray> result;
    if (languages.isEmpty())
        return result;
    const QByteArray settings = settingsDigest(project);
    const QString primary = project.primaryLanguageProperty()->value();
    for (TreeNode* unit : units) {
        // Only the languages whose file the unit has.
        std::map<QString, QString> files;
        for (const QString& language : languages) {
            const QString path = project.translationFilePath(language, unit);
            if (!path.isEmpty())
                files.emplace(language, path);
        }
        if (files.empty())
            continue;
        QStringList fileLanguages;
        for (const auto& [language, path] : files)
            fileLanguages.append(language);
        const QList<ConceptNode*> nodes = CollectNodesVisitor(unit).conceptNodes();
        QList<RunDigests> runs((nodes.size() + idsPerRun - 1) / idsPerRun);
        forEachRunInParallel(runs.size(), [&](qsizetype run) {
            runs[run] = digestRun(nodes, run * idsPerRun, std::min(nodes.size(), (run + 1) * idsPerRun), primary,
                                  fileLanguages);
        });
        // The runs' digests joined in the tree's order.
        SaveInputs ids;
        ids.addNumber(nodes.size());
        for (const RunDigests& run : std::as_const(runs))
            ids.addBytes(&run.ids);
        const QByteArray idsDigest = ids.result();
        for (qsizetype l = 0; l < fileLanguages.size(); ++l) {
            const QString& language = fileLanguages.at(l);
            const QString& path = files.at(language);
            SaveInputs texts;
            for (const RunDigests& run : std::as_const(runs))
                texts.addBytes(&run.texts.at(l));
            const QByteArray textsDigest = texts.result();
            SaveInputs file;
            file.addBytes(&settings);
            file.addText(path);
            file.addText(language);
            file.addBytes(&idsDigest);
            file.addBytes(&textsDigest);
            result.insert(TranslationFileStates::key(path), file.result());
        }
    }
    return result;
}

QHash<QString, QByteArray> saveFingerprints(const Project& project)
{
    return saveFingerprints(project, translationSaveUnits(project), project.languageCodes(LanguageSet::WithFiles));
}
