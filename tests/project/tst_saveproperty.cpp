// What every save must keep, judged on disk over every fixture project and every operation the
// window runs through the controller: a save after no action (or after a save) writes nothing;
// after every operation, pair and random sequence, each entry no operation touched keeps its
// bytes in every file, the files the operations reached included ("entries": the files cut into
// entries by ID with support/entrysplit.h, the values the tree does not show beside the texts,
// notes and comments with them), an ID an operation renamed, moved, copied or edited keeps in
// the file it went to, in every format and across files too, all it held beside what the
// operation changed (its key or place, its text): its notes, comments and metadata (an ARB
// "@key" block, the comment lines above a YAML or PHP key and the comment on its line), its
// value's tag, and the value itself where no edit changed it; but what the window named as
// staying behind in a file the ID left (NoteLeftBehind), and the comments of a script file's
// copied entry, which its original keeps. An edit changes only the lines of its entry; an
// operation, save, undo and save gives every file its bytes again (and redo, save the
// operation's bytes again); the files read back give the tree that was saved; each written
// file is accepted by its format's own tool. Entries are found through their nodes' origins
// alone (TranslationIdOrigins::setPathLookup(false)): an undo that brought an ID back without
// its origin would show, not be hidden by a lookup of the ID's tree path. Where the open read
// every file, a save that answers true names no file as not saved.
//
// The operations include the conditions a save rule meets: the source language switched to a
// translated language (and back, or with an edit, rename or delete while switched, saved and
// undone), an ID added with a source text only, every text of a folder or file deleted beside
// values the tree does not show, a language left out at the open and bound on its own as the
// Add language dialog binds it, a language added with a new file and a text typed there and
// undone (also after a switch of the source language), a source text typed anew before a copy,
// each text of the typed-text table (support/typedtexts.h) typed after a text of the XLIFF and
// RESX fixtures, a file of a framework with one folder per
// language renamed or an ID moved or copied into a new one and saved while the save cannot make
// that file in one language (a folder standing in its place), then undone and saved, and
// "Set new file..." ending at the file the language already has (with an edit, and without); no
// action and each single operation run again with "save empty translations" the other way than
// the fixture has it (the suffix /save-empty-flipped). A save after no action makes no file either.
// The undo goes as far as the stack goes: across a bind of a language left out at the open and
// a text typed in it, across a language added with a new file, saved, and a text typed there,
// across a move, copy or paste with an edit after a switch of the source language; a file such a step
// made may stay, with the bytes a save gave it before the text, but holds nothing the tree no
// longer shows. Where a step ends the undo history (a set-up step), the undo goes back to it,
// and the files are judged against what a save gave them then. The source language is switched
// back with files made meanwhile (refused where they give an ID two source texts, with an edit
// before or after), or made the language of a new file (which gives it no texts
// its file did not hold as its own, and takes a text typed in it); the embedded source
// language removed and set again before an ID is added and undone.
//
// The fixtures are the folders below tests/data/saveproperty that hold a project file, and the
// folders that its fixtures.txt lists (below tests/data); a fixture's files.txt names files of
// other tests it takes (a path below tests/data, a tab, its name in the fixture), its bind-later.txt
// a file on disk its project file does not bind, for the operations that bind a language after
// the open (package, language and path, with tabs). The operations pick their nodes by
// place ("the first ID of the second folder"), so a fixture joins by adding files. The checks
// that fail on today's code are listed in expected-failures.tsv, one line per fixture, operation
// and check; a listed check that passes fails the test, so that a fixed line goes. A row stops at
// its first listed failure.
//
// A framework whose plain JSON files the program reads and writes itself, beside its loader
// script, has two roads: where the program's was taken, each row runs again with the script's
// forced (FileLoader::forceScriptRoad), and both must give the same tree at the open and the
// same bytes after every save (check "roads").
//
// LX_SAVE_PROPERTY_LONG=1 adds every pair of operations and random sequences of them, with
// saves in between, from fixed seeds (LX_SAVE_PROPERTY_SEED=n starts them at n), each save
// judged for its untouched entries too; LX_SAVE_PROPERTY_VERBOSE=1 logs what each expected
// failure found.

#include "core/datadirectory.h"
#include "loaders/scripts/fileloader.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/iframeworkinfo.h"
#include "model/ispluralizationfolder.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationorigin.h"
#include "model/translationurl.h"
#include "model/editorconfiguration.h"
#include "properties/propertybool.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "project/treenodeclipboard.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "support/entrysplit.h"
#include "support/externaltools.h"
#include "support/filecompare.h"
#include "support/foldercopy.h"
#include "support/recordingreporter.h"
#include "support/treedump.h"
#include "support/typedtexts.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using testsupport::readAll;

namespace {

const QString dataFolder = QStringLiteral(LX_TEST_DATA_DIR "/saveproperty");

/// The time every fixture file gets before the open: a write shows in the file's time.
const QDateTime oldTime = QDateTime::fromSecsSinceEpoch(1000000000);

/// A fixture: its name in the table (the folder's path below tests/data/saveproperty, or
/// below tests/data for a listed one) and its folder.
struct Fixture
{
    QString name;
    QString folder;
};

QList<Fixture> fixtures()
{
    QList<Fixture> list;
    const QDir own(dataFolder);
    for (const QString& name : own.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!QDir(own.filePath(name)).entryList({QStringLiteral("*.lexon")}, QDir::Files).isEmpty())
            list.append({name, own.filePath(name)});
    }
    const QList<QByteArray> lines = readAll(own.filePath(QStringLiteral("fixtures.txt"))).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            list.append({line, QStringLiteral(LX_TEST_DATA_DIR "/") + line});
    }
    return list;
}

/// The lines of expected-failures.tsv by "fixture<TAB>operation<TAB>check": the reason.
struct ExpectedFailures
{
    QHash<QString, QString> reasons;
    QSet<QString> fixtures;
    QSet<QString> operations;
    QStringList problems; // lines the test cannot use

    void read(const QString& path)
    {
        const QList<QByteArray> lines = readAll(path).split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = QString::fromUtf8(lines.at(i));
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = line.split(u'\t');
            if (fields.size() != 4 || fields.at(3).trimmed().isEmpty()) {
                problems.append(QStringLiteral("line %1: not fixture, operation, check and reason").arg(i + 1));
                continue;
            }
            const QString key = fields.mid(0, 3).join(u'\t');
            if (reasons.contains(key))
                problems.append(QStringLiteral("line %1: listed twice").arg(i + 1));
            reasons.insert(key, fields.at(3));
            fixtures.insert(fields.at(0));
            operations.insert(fields.at(1));
        }
    }
};

ExpectedFailures& expectedFailures()
{
    static ExpectedFailures table;
    return table;
}

/// Every translation file of the fixture (not the project file), by its path below the
/// folder, with its bytes.
QMap<QString, QByteArray> readFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".lexon")) && !path.endsWith(QLatin1String(".lexon.bak")))
            files.insert(dir.relativeFilePath(path), readAll(path));
    }
    return files;
}

/// The files whose bytes differ, or that only one side has, named.
QString differingFiles(const QMap<QString, QByteArray>& expected, const QMap<QString, QByteArray>& actual,
                       bool extraFilesCount = true)
{
    QStringList problems;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            problems.append(it.key() + QStringLiteral(" is gone"));
        else if (actual.value(it.key()) != it.value())
            problems.append(it.key() + QStringLiteral(" differs:\n")
                            + QString::fromUtf8(testsupport::unifiedDiff(it.value(), actual.value(it.key()))));
    }
    if (extraFilesCount) {
        for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
            if (!expected.contains(it.key()))
                problems.append(it.key() + QStringLiteral(" is new"));
        }
    }
    return problems.join(u'\n');
}

/// The lines that differ between two dumps, for a message.
QString dumpDifference(const QStringList& expected, const QStringList& actual)
{
    return QString::fromUtf8(
        testsupport::unifiedDiff(expected.join(u'\n').toUtf8() + '\n', actual.join(u'\n').toUtf8() + '\n'));
}

/// Gives every file below the folder the old time (and the user's rights to write it).
void setOldTimes(const QString& folder)
{
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(oldTime, QFileDevice::FileModificationTime);
    }
}

/// An ID an operation renamed, moved or copied (written under another path), or edited (under
/// its own): its path before and after, the names the files may give each (the segments below
/// the unit joined as nested keys, with dots, and as the framework joins an ID), and the file
/// that held it and the one that holds it in each language with files.
struct Carried
{
    QStringList from;
    QStringList to;
    QStringList fromNames;
    QStringList toNames;
    QMap<QString, QString> filesBefore; // by language, below the folder
    QMap<QString, QString> filesAfter;
    /// The files the ID left whose notes beside it the window named as staying there
    /// (NoteLeftBehind), as the user accepted them.
    QSet<QString> leftBehind;
    /// A copy: a new entry beside the one it was made from.
    bool copy = false;
};

/// An open fixture: the controller as the window holds it, over a copy of the fixture's folder.
struct Session
{
    std::unique_ptr<QTemporaryDir> dir;
    QString projectFile;
    RecordingErrorReporter reporter;
    std::unique_ptr<ProjectController> controller;
    QSharedPointer<Project> project;

    // What an edit did, for the check of its diff.
    QString editedFile; // below the folder
    QString oldText;
    QString newText;
    /// Files the operations may write (below the folder); the others keep bytes and time.
    QSet<QString> touched;
    /// The source language before switchingSource, and whether its texts were embedded.
    QString switchedFrom;
    bool switchedFromEmbedded = false;
    /// Files an operation makes that its undo leaves on disk (a new language's).
    QSet<QString> madeFiles;
    /// Tree paths of nodes the operations touched beyond those they add or take away (the
    /// edited ID, a renamed or moved folder, with all below it).
    QList<QStringList> touchedPaths;
    /// The names of the entries the operations touched, as the files may spell them.
    QSet<QString> touchedNames;
    /// Their last segments, for comments by the key below them.
    QSet<QString> touchedLastSegments;
    /// What an operation that made a language's file left in it, to compare with later.
    QMap<QString, QByteArray> madeBytes;
    /// The language whose binding the open left out, to be bound as the dialog does
    /// (package and path of each of its files).
    QString laterLanguage;
    /// The language addingLanguage added.
    QString addedLanguage;
    QList<std::pair<QString, QString>> laterFiles;
    /// Folders standing where a save would create a file of one language (blockingNewFiles),
    /// so that the save fails for that language as it would in a folder made read-only.
    QStringList blockedPaths;
    /// Files the open refused to read (refusingOneFile): every save leaves them as they are.
    QStringList refusedFiles;
    /// The IDs the operations wrote under another path or edited, from the start of the row.
    QList<Carried> carried;
    /// The tree paths of the IDs whose texts an operation changed, and those texts (before and
    /// after).
    QSet<QStringList> editedPaths;
    QStringList editedTexts;

    /// What the open gave (loadedTree) and every file after each save, named, for the
    /// comparison of the roads.
    QStringList loadedTree;
    QList<std::pair<QString, QMap<QString, QByteArray>>> saves;

    QString relative(const QString& path) const { return QDir(dir->path()).relativeFilePath(path); }
};

/// What an operation step answers: done, not applicable to the fixture (why), or failed (why).
struct StepResult
{
    enum Kind { Done, NotApplicable, Failed } kind = Done;
    QString why;
};

using Step = std::function<StepResult(Session&)>;

/// Every ID in tree order with all its translations (empty ones too), their approval and the
/// ID's comment: what the open made of the files.
QStringList loadedTree(const Project* project)
{
    QStringList lines;
    for (const ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        lines << id->treePath().join(u'/') + QStringLiteral(" #") + id->comment();
        const PropertyListT<Translation>* translations = id->translations();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* t = translations->at(i);
            lines << QStringLiteral("  %1[%2]%3 %4")
                         .arg(t->language(), t->pluralForm(), t->isApproved() ? QString() : QStringLiteral(" ~"),
                              t->text());
        }
    }
    return lines;
}

/// Whether the project's loader has the program's road beside the script's.
bool hasProgramRoad(const Session& s)
{
    const auto* loader = dynamic_cast<const FileLoader*>(s.project->fileLoader().data());
    return loader && loader->hasProgramRoad();
}

/// Where the script's road gave another tree at the open, or other bytes after a save, than
/// the program's: named, with the difference.
QString roadsProblem(const Session& program, const Session& script)
{
    if (program.loadedTree != script.loadedTree)
        return QStringLiteral("the open gave another tree on the script's road:\n")
            + dumpDifference(program.loadedTree, script.loadedTree);
    QStringList problems;
    if (program.saves.size() != script.saves.size())
        problems.append(QStringLiteral("%1 saves on the program's road, %2 on the script's")
                            .arg(program.saves.size())
                            .arg(script.saves.size()));
    for (qsizetype i = 0; i < std::min(program.saves.size(), script.saves.size()); ++i) {
        const QString difference = differingFiles(program.saves.at(i).second, script.saves.at(i).second);
        if (!difference.isEmpty()) {
            problems.append(
                QStringLiteral("after %1, the script's road gives:\n%2").arg(program.saves.at(i).first, difference));
            break;
        }
    }
    return problems.join(u'\n');
}

struct Operation
{
    QString name;
    QList<Step> steps;
    /// The open leaves the last language other than the source out of the project file, for a
    /// step to bind it again (leaveLanguageOut).
    bool languageLeftOut = false;
    /// The row runs with "save empty translations" the other way than the fixture has it.
    bool saveEmptyFlipped = false;
    /// With languageLeftOut: the binding is one of the steps undone, not the row's start.
    bool bindUndone = false;
    /// The row runs with one file of a language the program refused to read at the open
    /// (refusingOneFile): the saves fail for it in the middle, and write the others.
    bool refusedFile = false;
};

/// The suffix of the name of an operation run with "save empty translations" flipped.
const QString flippedSuffix = QStringLiteral("/save-empty-flipped");

Operation withSaveEmptyFlipped(Operation op)
{
    op.name += flippedSuffix;
    op.saveEmptyFlipped = true;
    return op;
}

/// The prefix of the name of an operation run beside a file the program refused to read.
const QString refusedPrefix = QStringLiteral("refused-file+");

Operation withRefusedFile(Operation op)
{
    op.name.prepend(refusedPrefix);
    op.refusedFile = true;
    return op;
}

bool isLanguageDir(const Project* project)
{
    return project->frameworkInfo()->fileMode() == FileMode::LanguageDir;
}

/// The node holding one file per language that the node is in (package, or the file in the
/// package in frameworks with one folder per language); null for the root or a package in
/// those frameworks.
TreeNode* unitOf(const Project* project, TreeNode* node)
{
    const int depth = isLanguageDir(project) ? 2 : 1;
    const QStringList path = node->treePath();
    if (path.size() < depth)
        return nullptr;
    return project->findNode(path.mid(0, depth));
}

/// Marks the files of the node's unit in every language (or one) as ones the operation may write.
void touch(Session& s, TreeNode* node, const QString& language = QString())
{
    TreeNode* unit = node ? unitOf(s.project.data(), node) : nullptr;
    if (!unit) {
        // A package in a framework of folders per language: every file of it.
        const QStringList path = node ? node->treePath() : QStringList();
        for (TreeNode* n : CollectNodesVisitor(s.project->folderNode()).nodes()) {
            if (n->isFile() && (path.isEmpty() || n->treePath().mid(0, path.size()) == path))
                touch(s, n, language);
        }
        return;
    }
    const QStringList languages =
        language.isEmpty() ? s.project->languageCodes(LanguageSet::WithFiles) : QStringList{language};
    for (const QString& code : languages)
        s.touched.insert(s.relative(s.project->translationFilePath(code, unit)));
}

/// The path of every ID, and of every pluralisation folder holding one: what an operation that
/// adds, removes, renames or moves IDs changes.
QSet<QStringList> idPaths(const Project* project)
{
    QSet<QStringList> paths;
    for (const ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        paths.insert(id->treePath());
        auto* parent = dynamic_cast<FolderNode*>(id->parentFolder());
        if (parent && parent->isPluralizationFolderProperty()->value())
            paths.insert(parent->treePath());
    }
    return paths;
}

/// The names the files may give the node at the path: the segments below the unit joined as
/// nested keys, with dots, and as the framework joins an ID; none for a unit or above.
QStringList namesInFiles(const Session& s, const QStringList& path)
{
    const int depth = isLanguageDir(s.project.data()) ? 2 : 1;
    if (path.size() <= depth)
        return {};
    const QStringList rest = path.mid(depth);
    return {rest.join(testsupport::entrySeparator), rest.join(u'.'),
            s.project->translationIdForPath(path, WithoutPackageAndFile)};
}

/// The file of the unit of the node at the path in each language with files, below the folder
/// (where the save writes it, for a unit no file holds yet).
QMap<QString, QString> filesHolding(const Session& s, const QStringList& path)
{
    QMap<QString, QString> files;
    TreeNode* node = s.project->findNode(path);
    TreeNode* unit = node ? unitOf(s.project.data(), node) : nullptr;
    if (!unit)
        return files;
    for (const QString& code : s.project->languageCodes(LanguageSet::WithFiles)) {
        const QString file = s.project->translationFilePath(code, unit);
        if (!file.isEmpty())
            files.insert(code, s.relative(file));
    }
    return files;
}

/// An ID at the path as it stands before an operation takes it elsewhere: its names and files.
Carried leaving(const Session& s, const QStringList& path)
{
    Carried c;
    c.from = path;
    c.fromNames = namesInFiles(s, path);
    c.filesBefore = filesHolding(s, path);
    return c;
}

/// The files in which the window said the notes beside the ID stay when it goes. The window
/// names the ID as the files hold it: where an earlier operation renamed or moved it and no
/// save came between, by the name it had before.
void noteLeftBehind(const Session& s, Carried& c, const QList<NoteLeftBehind>& notes)
{
    QStringList names{c.fromNames.value(2)};
    for (const Carried& earlier : s.carried) {
        if (earlier.to == c.from)
            names.append(earlier.fromNames.value(2));
    }
    for (const NoteLeftBehind& note : notes) {
        if (names.contains(note.id))
            c.leftBehind.insert(s.relative(note.file));
    }
}

/// Notes that the ID that stood where `before` says stands at `to` now (moved, renamed, or a
/// copy of it), judged against what the files held at the start of the row: an ID an earlier
/// operation wrote at `before.from` is followed back to where it stood then.
void carry(Session& s, Carried before, const QStringList& to, bool copy)
{
    if (to.isEmpty() || !s.project->findNode(to) || !s.project->findNode(to)->isConcept())
        return;
    before.to = to;
    before.copy = copy;
    before.toNames = namesInFiles(s, to);
    before.filesAfter = filesHolding(s, to);
    for (qsizetype i = 0; i < s.carried.size(); ++i) {
        Carried& earlier = s.carried[i];
        if (earlier.to != before.from)
            continue;
        Carried chained = earlier;
        chained.to = before.to;
        chained.toNames = before.toNames;
        chained.filesAfter = before.filesAfter;
        chained.leftBehind += before.leftBehind;
        chained.copy = earlier.copy || copy;
        if (copy)
            s.carried.append(chained);
        else
            earlier = chained;
        return;
    }
    s.carried.append(before);
}

/// Notes an edit of the ID's text (from old to new) that keeps the ID where it is.
void noteEdited(Session& s, const QStringList& path, const QString& oldText, const QString& newText)
{
    s.editedPaths.insert(path);
    s.editedTexts << oldText << newText;
    carry(s, leaving(s, path), path, false);
}

/// The paths of every ID of the tree.
QSet<QStringList> conceptPaths(const Project* project)
{
    QSet<QStringList> paths;
    for (const ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes())
        paths.insert(id->treePath());
    return paths;
}

/// The path of the ID a move or copy of the one named `name` made: the only ID path new since
/// `before`, or the only new one of that name; empty where there is none such.
QStringList newIdPath(const Project* project, const QSet<QStringList>& before, const QString& name)
{
    QList<QStringList> made;
    for (const QStringList& path : conceptPaths(project)) {
        if (!before.contains(path))
            made.append(path);
    }
    if (made.size() == 1)
        return made.first();
    QList<QStringList> named;
    for (const QStringList& path : std::as_const(made)) {
        if (path.last() == name)
            named.append(path);
    }
    return named.size() == 1 ? named.first() : QStringList();
}

/// Every ID below the folder as it stands before an operation takes the folder elsewhere.
QList<Carried> leavingBelow(const Session& s, TreeNode* folder)
{
    QList<Carried> going;
    for (const ConceptNode* id : CollectNodesVisitor(folder).conceptNodes())
        going.append(leaving(s, id->treePath()));
    return going;
}

/// Notes that the IDs that stood below the folder at `from` stand below `to` now, the notes
/// the window named as staying behind noted with them.
void carryBelow(Session& s, QList<Carried> going, const QList<NoteLeftBehind>& notes, const QStringList& from,
                const QStringList& to)
{
    for (Carried& c : going) {
        noteLeftBehind(s, c, notes);
        carry(s, c, to + c.from.mid(from.size()), false);
    }
}

/// Notes the entries an operation touched: the IDs it added, removed, renamed or moved (their
/// paths before and after) and the paths it touched beyond those, by the names the files may
/// give them (namesInFiles).
void noteTouched(Session& s, const QSet<QStringList>& before)
{
    const QSet<QStringList> after = idPaths(s.project.data());
    QList<QStringList> paths = s.touchedPaths;
    for (const QStringList& path : before) {
        if (!after.contains(path))
            paths.append(path);
    }
    for (const QStringList& path : after) {
        if (!before.contains(path))
            paths.append(path);
    }
    const int depth = isLanguageDir(s.project.data()) ? 2 : 1;
    for (const QStringList& path : std::as_const(paths)) {
        if (path.size() <= depth)
            continue;
        for (const QString& name : namesInFiles(s, path))
            s.touchedNames << name;
        // A comment above a folder's key goes with the folder's last text.
        for (const QString& segment : path.mid(depth))
            s.touchedLastSegments << segment;
    }
}

/// Whether the operations touched the entry (of the file's split) under the key: one of its
/// names, or a prefix of one up to a separator, was touched (a folder's move takes the values
/// below it along); the names tried without the file's root key (a language's), without an
/// ARB "@" and a plural suffix. An empty object or list a delete may leave above a touched
/// entry counts as touched too; a comment, where the key below it was touched.
bool entryTouched(const Session& s, const testsupport::SplitFile& split, const QString& key, const QByteArray& value)
{
    if (split.anchors.contains(key))
        return s.touchedLastSegments.contains(split.anchors.value(key));
    if (key.startsWith(QLatin1String("comment:")) || key.startsWith(QLatin1String("file:")))
        return false;
    static const QRegularExpression plural(QStringLiteral("_(zero|one|two|few|many|other|plural|\\d+)$"));
    QStringList names{key};
    names += split.aliases.value(key);
    for (qsizetype i = 0, n = names.size(); i < n; ++i) {
        const QString& name = names.at(i);
        const qsizetype first = name.indexOf(testsupport::entrySeparator);
        if (first > 0)
            names.append(name.mid(first + 1));
    }
    for (qsizetype i = 0, n = names.size(); i < n; ++i) {
        QString name = names.at(i);
        if (name.startsWith(u'@'))
            names.append(name.mid(1));
        name.remove(plural);
        if (name != names.at(i))
            names.append(name);
    }
    // What the format's parser reads there, where the entry is the file's spelling of it.
    const QByteArray read = split.values.value(key, value);
    const bool emptyContainer = read == "{}" || read == "[]";
    // A file, or a language's root key, whose texts all went.
    if ((emptyContainer || read == "null") && key.count(testsupport::entrySeparator) == 0)
        return true;
    for (const QString& name : std::as_const(names)) {
        if (name.isEmpty())
            continue;
        if (s.touchedNames.contains(name))
            return true;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const QChar c = name.at(i);
            if ((c == testsupport::entrySeparator || c == u'.') && s.touchedNames.contains(name.left(i)))
                return true;
        }
        if (emptyContainer) {
            for (const QString& touched : s.touchedNames) {
                if (touched.startsWith(name + testsupport::entrySeparator) || touched.startsWith(name + u'.'))
                    return true;
            }
        }
    }
    return false;
}

/// Whether the operations touched anything at or below the path (or a folder above it), also
/// without the file's root key.
bool pathTouched(const Session& s, const QString& path)
{
    QStringList names{path};
    const qsizetype first = path.indexOf(testsupport::entrySeparator);
    if (first > 0)
        names.append(path.mid(first + 1));
    for (const QString& name : std::as_const(names)) {
        for (const QString& touched : s.touchedNames) {
            for (const QChar separator : {QChar(testsupport::entrySeparator), QChar(u'.')}) {
                if (touched == name || touched.startsWith(name + separator) || name.startsWith(touched + separator))
                    return true;
            }
        }
    }
    return false;
}

/// The lines of an entry that name none of the touched IDs, nor quote one of the entry's own
/// names (its key: after two operations, the name a copy was renamed to, say), and hold no
/// text an edit changed: what it holds beside them, its notes, comments and metadata, sorted. Where
/// an edit changed the ID's texts, or the writer wrote them anew (a copy, an entry in another
/// file: its texts as the tree holds them), the lines of its texts' elements and strings are
/// left out too (an XML target, source or value, a PO msgstr with its strings), and so is a PO
/// entry's "fuzzy" flag.
QList<QByteArray> linesBesideKeys(const Session& s, const QByteArray& value, bool withoutTexts,
                                  const QStringList& ownNames)
{
    static const QRegularExpression textOpen(QStringLiteral("^<((?:[\\w.-]+:)?(?:target|source|value))\\b"));
    QList<QByteArray> lines;
    QString closing;
    bool poStrings = false;
    for (const QByteArray& raw : value.split('\n')) {
        const QByteArray line = raw.trimmed();
        const QString text = QString::fromUtf8(line);
        if (withoutTexts) {
            if (!closing.isEmpty()) {
                if (text.contains(closing))
                    closing.clear();
                continue;
            }
            if (poStrings && line.startsWith('"'))
                continue;
            poStrings = line.startsWith("msgstr");
            if (poStrings)
                continue;
            const QRegularExpressionMatch open = textOpen.match(text);
            if (open.hasMatch()) {
                const QString end = QStringLiteral("</") + open.captured(1);
                if (!text.contains(end) && !text.endsWith(QLatin1String("/>")))
                    closing = end;
                continue;
            }
            // A PO entry's "fuzzy" is the state of its texts; its other flags stay.
            if (line.startsWith("#,")) {
                QList<QByteArray> flags;
                for (const QByteArray& flag : line.mid(2).split(',')) {
                    if (!flag.trimmed().isEmpty() && flag.trimmed() != "fuzzy")
                        flags.append(flag.trimmed());
                }
                if (!flags.isEmpty())
                    lines.append("#, " + flags.join(", "));
                continue;
            }
        }
        const auto names = [&](const QSet<QString>& set) {
            return std::any_of(set.cbegin(), set.cend(),
                               [&](const QString& n) { return !n.isEmpty() && text.contains(n); });
        };
        const auto editedText = [&](const QString& edit) {
            const QStringList parts = edit.split(u'\n');
            return std::any_of(parts.cbegin(), parts.cend(), [&](const QString& part) {
                return !part.trimmed().isEmpty() && text.contains(part.trimmed());
            });
        };
        if (!line.isEmpty() && !names(s.touchedNames) && !names(s.touchedLastSegments)
            && std::none_of(ownNames.cbegin(), ownNames.cend(),
                            [&](const QString& n) { return !n.isEmpty() && text.contains(u'"' + n + u'"'); })
            && std::none_of(s.editedTexts.cbegin(), s.editedTexts.cend(), editedText))
            lines.append(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

/// What an entry of a script format holds beside its key: the comment lines right above it and
/// the comment on its last line (but where they stay with the entry the ID left: the window
/// said so, or a copy was made, whose original keeps them), the tag its value starts with, its
/// anchor where the entry is the one it was (not a copy, nor in another file: a copy's anchor
/// would name a second node, and an alias in the file the entry left would lose its own), and
/// the value its parser reads, but where an edit changed the ID's text. The value's quotes and
/// escapes are the text's own spelling, which a writer may give a text anew.
QList<QByteArray> heldBesideKey(const testsupport::SplitFile& split, const QString& key, bool edited, bool commentsStay,
                                bool newEntry)
{
    QList<QByteArray> held;
    if (!commentsStay) {
        for (const QByteArray& line : split.leads.value(key).split('\n')) {
            if (!line.trimmed().isEmpty())
                held.append("comment " + line.trimmed());
        }
        if (!split.trails.value(key).isEmpty())
            held.append("line comment " + split.trails.value(key));
    }
    for (const QByteArray& token : split.spellings.value(key).trimmed().split(' ')) {
        if (!token.startsWith('!') && !token.startsWith('&'))
            break;
        if (token.startsWith('!') || !newEntry)
            held.append("mark " + token);
    }
    if (!edited)
        held.append("value " + split.values.value(key));
    return held;
}

/// The ways a file's key may spell an ID's name (core): with what stands before it (a
/// language's root key, an ARB "@") and after it (a plural suffix, the keys below it, as an
/// ARB metadata entry's), for the key itself and its other names (aliases).
struct KeyForm
{
    QString head;
    QString core;
    QString tail;
};

QList<KeyForm> keyForms(const Session& s, const testsupport::SplitFile& split, const QString& key)
{
    static const QRegularExpression plural(QStringLiteral("_(zero|one|two|few|many|other|plural|\\d+)$"));
    const QStringList codes = s.project->languageCodes(LanguageSet::All);
    // A language's root key names it in full ("de-DE", "de_DE") or by its language alone ("de").
    const auto isRoot = [&](QString segment) {
        segment.replace(u'_', u'-');
        return std::any_of(codes.cbegin(), codes.cend(), [&](const QString& code) {
            return code.compare(segment, Qt::CaseInsensitive) == 0
                || code.section(u'-', 0, 0).compare(segment, Qt::CaseInsensitive) == 0;
        });
    };
    QList<KeyForm> forms;
    QStringList spellings{key};
    spellings += split.aliases.value(key);
    for (const QString& spelling : std::as_const(spellings)) {
        QStringList heads{QString()};
        const qsizetype first = spelling.indexOf(testsupport::entrySeparator);
        if (first > 0 && isRoot(spelling.left(first)))
            heads.append(spelling.left(first + 1));
        for (qsizetype i = 0, n = heads.size(); i < n; ++i) {
            if (spelling.mid(heads.at(i).size()).startsWith(u'@'))
                heads.append(heads.at(i) + u'@');
        }
        for (const QString& head : std::as_const(heads)) {
            const QString rest = spelling.mid(head.size());
            forms.append({head, rest, QString()});
            const QRegularExpressionMatch m = plural.match(rest);
            if (m.hasMatch())
                forms.append({head, rest.left(m.capturedStart()), m.captured()});
            for (qsizetype i = 1; i < rest.size(); ++i) {
                if (rest.at(i) == testsupport::entrySeparator || rest.at(i) == u'.')
                    forms.append({head, rest.left(i), rest.mid(i)});
            }
        }
    }
    return forms;
}

/// Keys of the file's own (a comment block, an XLIFF file's or group's head, a PO header): no
/// ID's entry.
bool ownKey(const QString& key)
{
    return key.startsWith(QLatin1String("comment:")) || key.startsWith(QLatin1String("file:"))
        || key.startsWith(QLatin1String("group:")) || key == QLatin1String("header");
}

/// The names the files may give the IDs of the tree but the one at the path.
QSet<QString> otherIdNames(const Session& s, const QStringList& path)
{
    QSet<QString> names;
    for (const ConceptNode* id : CollectNodesVisitor(s.project->folderNode()).conceptNodes()) {
        if (id->treePath() != path) {
            for (const QString& name : namesInFiles(s, id->treePath()))
                names.insert(name);
        }
    }
    return names;
}

/// The files of each language that the carried ID left and went to (the one file where it
/// stayed in its unit), where a save wrote either; none the open refused to read, which hold no
/// entries.
QList<std::pair<QString, QString>> carriedFiles(const Session& s, const Carried& c,
                                                const QMap<QString, QByteArray>& before,
                                                const QMap<QString, QByteArray>& after)
{
    const auto refused = [&](const QString& file) {
        return std::any_of(s.refusedFiles.cbegin(), s.refusedFiles.cend(), [&](const QString& path) {
            return QFileInfo(path) == QFileInfo(QDir(s.dir->path()).filePath(file));
        });
    };
    QList<std::pair<QString, QString>> files;
    for (auto file = c.filesBefore.cbegin(); file != c.filesBefore.cend(); ++file) {
        const QString from = file.value();
        const QString to = c.filesAfter.value(file.key());
        if (!to.isEmpty() && before.contains(from) && after.contains(to)
            && (from != to || before.value(from) != after.value(to)) && !refused(from) && !refused(to))
            files.append({from, to});
    }
    return files;
}

/// Each ID an operation wrote under another path, or edited, holds in the file it went to all
/// it held beside what the operation changed (its key or place, its text): every entry of the
/// ID in the file it came from (its text's, its metadata's) has one under the new names there,
/// with the same notes, comments and metadata (heldBesideKey for the script formats); what
/// the window named as staying behind in a file the ID left may be gone. An ID none of whose
/// entries is in the file now (deleted, or undone) is not judged there.
QStringList carriedProblems(const Session& s, const QMap<QString, QByteArray>& before,
                            const QMap<QString, QByteArray>& after, const testsupport::SplitFiles& split)
{
    const auto shown = [](QString key) { return key.replace(testsupport::entrySeparator, u'.'); };
    const auto formKey = [](const QString& head, const QString& core, const QString& tail) -> QString {
        return head + u'\x1e' + core + u'\x1e' + tail;
    };
    QStringList problems;
    for (const Carried& c : s.carried) {
        if (c.fromNames.isEmpty() || c.toNames.isEmpty())
            continue;
        const bool edited = s.editedPaths.contains(c.from) || s.editedPaths.contains(c.to);
        // A key that spells another ID's name in full is that ID's, not one below this ID's.
        const QSet<QString> others = otherIdNames(s, c.to);
        for (const auto& [from, to] : carriedFiles(s, c, before, after)) {
            const testsupport::SplitFile old = split.value(QStringLiteral("before/") + from);
            const testsupport::SplitFile now = split.value(QStringLiteral("after/") + to);
            if (!old.problem.isEmpty() || !now.problem.isEmpty() || !old.missing.isEmpty() || !now.missing.isEmpty())
                continue;
            const bool leftBehind = c.leftBehind.contains(from);
            QHash<QString, QString> index;
            for (auto e = now.entries.cbegin(); e != now.entries.cend(); ++e) {
                if (ownKey(e.key()))
                    continue;
                for (const KeyForm& f : keyForms(s, now, e.key())) {
                    if (c.toNames.contains(f.core) && !index.contains(formKey(f.head, f.core, f.tail)))
                        index.insert(formKey(f.head, f.core, f.tail), e.key());
                }
            }
            QList<std::pair<QString, QString>> pairs;
            QStringList lost;
            for (auto e = old.entries.cbegin(); e != old.entries.cend(); ++e) {
                if (ownKey(e.key()))
                    continue;
                bool member = false;
                QString found;
                for (const KeyForm& f : keyForms(s, old, e.key())) {
                    const qsizetype family = f.core.isEmpty() ? -1 : c.fromNames.indexOf(f.core);
                    if (family < 0 || (!f.tail.isEmpty() && others.contains(f.core + f.tail)))
                        continue;
                    member = true;
                    found = index.value(formKey(f.head, c.toNames.at(family), f.tail));
                    for (qsizetype i = 0; found.isEmpty() && i < c.toNames.size(); ++i)
                        found = index.value(formKey(f.head, c.toNames.at(i), f.tail));
                    if (!found.isEmpty())
                        break;
                }
                if (!member)
                    continue;
                if (found.isEmpty())
                    lost.append(e.key());
                else
                    pairs.append({e.key(), found});
            }
            if (pairs.isEmpty())
                continue;
            const QString what =
                QStringLiteral("%1 %2, written as %3 in %4").arg(from, c.from.join(u'/'), c.to.join(u'/'), to);
            if (!leftBehind) {
                for (const QString& key : std::as_const(lost))
                    problems.append(QStringLiteral("%1: the ID's entry %2 did not go with it:\n%3")
                                        .arg(what, shown(key), QString::fromUtf8(old.entries.value(key))));
            }
            for (const auto& [was, is] : std::as_const(pairs)) {
                QList<QByteArray> held;
                QList<QByteArray> holds;
                // A copy, or an entry in another file, is a new entry there: its texts are written
                // as the tree holds them. A new entry of a PO or properties file is written as
                // such files' new entries are, the comments above its original staying with it; an
                // XLIFF or RESX copy starts as its original's element.
                const bool newEntry = c.copy || from != to;
                const QString suffix = QFileInfo(to).suffix();
                if (old.spellings.contains(was)) {
                    held = heldBesideKey(old, was, edited, leftBehind || c.copy, newEntry);
                    holds = heldBesideKey(now, is, edited, leftBehind || c.copy, newEntry);
                } else if (!leftBehind
                           && !(c.copy
                                && (suffix == QLatin1String("properties") || suffix == QLatin1String("po")
                                    || suffix == QLatin1String("pot")))) {
                    held = linesBesideKeys(s, old.entries.value(was), edited || newEntry, c.fromNames);
                    holds = linesBesideKeys(s, now.entries.value(is), edited || newEntry, c.toNames);
                }
                if (held == holds)
                    continue;
                const auto spelt = [](const testsupport::SplitFile& in, const QString& key) -> QByteArray {
                    return (in.leads.value(key).isEmpty() ? QByteArray() : in.leads.value(key) + '\n')
                        + in.entries.value(key)
                        + (in.trails.value(key).isEmpty() ? QByteArray() : ' ' + in.trails.value(key)) + '\n';
                };
                problems.append(QStringLiteral("%1: entry %2, written as %3, lost or changed what it holds beside "
                                               "its key and text:\n%4")
                                    .arg(what, shown(was), shown(is),
                                         QString::fromUtf8(testsupport::unifiedDiff(spelt(old, was), spelt(now, is)))));
            }
        }
    }
    return problems;
}

/// The entries of the files that no operation touched and that a save changed, took away or
/// added, in the files the operations may write (the others keep all their bytes: "reach");
/// an XLIFF group's head may go with its last unit, and come with units all new; an entry a
/// YAML alias or merge gives may be spelt anew, reading the same, once its anchor's changed.
QString entriesProblem(const Session& s, const QMap<QString, QByteArray>& before,
                       const QMap<QString, QByteArray>& after)
{
    QMap<QString, QByteArray> wanted;
    QStringList names;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!s.touched.contains(it.key()) || after.value(it.key()) == it.value())
            continue;
        names.append(it.key());
        wanted.insert(QStringLiteral("before/") + it.key(), it.value());
        if (after.contains(it.key()))
            wanted.insert(QStringLiteral("after/") + it.key(), after.value(it.key()));
    }
    // The files the IDs an operation wrote elsewhere came from and went to.
    for (const Carried& c : s.carried) {
        for (const auto& [from, to] : carriedFiles(s, c, before, after)) {
            wanted.insert(QStringLiteral("before/") + from, before.value(from));
            wanted.insert(QStringLiteral("after/") + to, after.value(to));
        }
    }
    if (wanted.isEmpty())
        return QString();
    const testsupport::SplitFiles split = testsupport::splitEntries(wanted);
    const auto shown = [](QString key) { return key.replace(testsupport::entrySeparator, u'.'); };
    QStringList problems;
    for (const QString& name : std::as_const(names)) {
        const testsupport::SplitFile old = split.value(QStringLiteral("before/") + name);
        const testsupport::SplitFile now =
            after.contains(name) ? split.value(QStringLiteral("after/") + name) : testsupport::SplitFile();
        const QString missing = old.missing.isEmpty() ? now.missing : old.missing;
        if (!missing.isEmpty()) {
            // As the tools' checks: a skip on a developer's machine, a fault where all are set up.
            if (externalToolsRequired())
                problems.append(name + QStringLiteral(": cannot be cut into entries without ") + missing);
            else
                qInfo("%s is not cut into entries: %s is not installed", qPrintable(name), qPrintable(missing));
            continue;
        }
        if (!old.problem.isEmpty() || !now.problem.isEmpty()) {
            problems.append(name + QStringLiteral(": cannot be cut into entries: ") + old.problem + now.problem);
            continue;
        }
        const auto anyOf = [](const QStringList& keys, const testsupport::SplitFile& in, auto&& pred) {
            return std::any_of(keys.cbegin(), keys.cend(), [&](const QString& k) { return pred(in, k); });
        };
        QStringList keys = old.entries.keys();
        for (const QString& key : now.entries.keys()) {
            if (!old.entries.contains(key))
                keys.append(key);
        }
        for (const QString& key : std::as_const(keys)) {
            const bool wasThere = old.entries.contains(key);
            const bool isThere = now.entries.contains(key);
            const QByteArray value = wasThere ? old.entries.value(key) : now.entries.value(key);
            if (wasThere && isThere && old.entries.value(key) == now.entries.value(key))
                continue;
            // An entry a YAML alias or merge gives may be spelt out in its own map once what
            // the anchor holds changed, as long as it reads the same.
            if (wasThere && isThere && old.via.contains(key) && pathTouched(s, old.via.value(key))
                && old.values.value(key) == now.values.value(key))
                continue;
            const testsupport::SplitFile& side = wasThere ? old : now;
            if (entryTouched(s, side, key, value))
                continue;
            if (side.members.contains(key)) {
                // A group goes with its last unit, and comes with new units only.
                const QStringList members = side.members.value(key);
                if (!isThere
                    && !anyOf(members, now, [](const auto& in, const QString& k) { return in.entries.contains(k); }))
                    continue;
                if (!wasThere && !anyOf(members, now, [&](const auto& in, const QString& k) {
                        return !entryTouched(s, in, k, in.entries.value(k));
                    }))
                    continue;
            }
            if (!isThere)
                problems.append(
                    QStringLiteral("%1: entry %2 is gone:\n%3").arg(name, shown(key), QString::fromUtf8(value)));
            else if (!wasThere)
                problems.append(
                    QStringLiteral("%1: entry %2 is new:\n%3").arg(name, shown(key), QString::fromUtf8(value)));
            else
                problems.append(QStringLiteral("%1: entry %2 changed:\n%3")
                                    .arg(name, shown(key),
                                         QString::fromUtf8(testsupport::unifiedDiff(old.entries.value(key) + '\n',
                                                                                    now.entries.value(key) + '\n'))));
        }
    }
    problems += carriedProblems(s, before, after, split);
    if (!problems.isEmpty()) {
        QStringList touched = s.touchedNames.values();
        touched.sort();
        problems.append(QStringLiteral("(the operations touched: %1)")
                            .arg(touched.join(QStringLiteral(", ")).replace(testsupport::entrySeparator, u'/')));
    }
    return problems.join(u'\n');
}

/// The folders that hold IDs (pluralisation folders left out), in tree order.
QList<FolderNode*> containers(const Project* project)
{
    QList<FolderNode*> list;
    for (TreeNode* node : CollectNodesVisitor(project->folderNode()).nodes()) {
        auto* folder = dynamic_cast<FolderNode*>(node);
        if (!folder || folder->isRoot() || folder->isPluralizationFolderProperty()->value())
            continue;
        for (int i = 0; i < folder->children()->count(); ++i) {
            if (folder->children()->at(i)->isConcept()) {
                list.append(folder);
                break;
            }
        }
    }
    return list;
}

/// Folders the user may rename or move: neither packages nor files, nor pluralisation folders.
QList<FolderNode*> plainFolders(const Project* project)
{
    QList<FolderNode*> list;
    for (TreeNode* node : CollectNodesVisitor(project->folderNode()).nodes()) {
        auto* folder = dynamic_cast<FolderNode*>(node);
        if (folder && !folder->isRoot() && !folder->isPackage() && !folder->isFile()
            && !folder->isPluralizationFolderProperty()->value())
            list.append(folder);
    }
    return list;
}

ConceptNode* firstIdOf(FolderNode* folder)
{
    for (int i = 0; i < folder->children()->count(); ++i) {
        if (auto* id = dynamic_cast<ConceptNode*>(folder->children()->at(i)))
            return id;
    }
    return nullptr;
}

/// The first ID of the second folder that holds IDs (of the first, where only one does).
ConceptNode* chosenId(const Project* project)
{
    const QList<FolderNode*> list = containers(project);
    return list.isEmpty() ? nullptr : firstIdOf(list.value(1, list.first()));
}

/// Another folder of the same unit to move or copy the node into: the first other folder
/// holding IDs there, else the unit itself; else, for an ID where IDs nest, a new folder beside
/// it, and for a copy where they do not, the ID's own folder. Empty when there is none.
QStringList targetInSameUnit(const Project* project, TreeNode* node, bool copy)
{
    TreeNode* unit = unitOf(project, node);
    const QStringList own = node->parentFolder()->treePath();
    const QStringList nodePath = node->treePath();
    for (FolderNode* folder : containers(project)) {
        const QStringList path = folder->treePath();
        if (path != own && unitOf(project, folder) == unit && path.mid(0, nodePath.size()) != nodePath)
            return path;
    }
    if (unit && unit->treePath() != own)
        return unit->treePath();
    if (node->isConcept() && projectHasNestedKeys(project))
        return own + QStringList{QStringLiteral("moved")};
    if (copy)
        return own;
    return {};
}

/// A folder of another unit; empty when the project has one unit.
QStringList targetInOtherUnit(const Project* project, TreeNode* node)
{
    TreeNode* unit = unitOf(project, node);
    for (FolderNode* folder : containers(project)) {
        if (unitOf(project, folder) != unit)
            return folder->treePath();
    }
    return {};
}

/// The language an edit goes to: the first with files that is not the source, else the first.
QString editLanguage(const Project* project)
{
    const QStringList codes = project->languageCodes(LanguageSet::WithFiles);
    for (const QString& code : codes) {
        if (!project->isPrimaryLanguage(code))
            return code;
    }
    return codes.value(0);
}

StepResult notApplicable(const QString& why)
{
    return {StepResult::NotApplicable, why};
}

/// Where the controller refused an operation on IDs because the files give them: not this
/// fixture's operation.
StepResult refusedOrFailed(Session& s, const QString& what)
{
    if (!projectAllowsIdEditing(s.project.data()))
        return notApplicable(QStringLiteral("the project's files give its IDs"));
    return {StepResult::Failed, what + QStringLiteral(" failed: ") + s.reporter.describe()};
}

/// The text an edit goes to: the first ID's with a text in the edit language (the first ID's,
/// where none has one) set to the text made of its old one, undoably, as the editor sets it.
StepResult editingWith(Session& s, const std::function<QString(const QString&)>& text)
{
    const QString language = editLanguage(s.project.data());
    Translation* chosen = nullptr;
    ConceptNode* node = nullptr;
    const QList<ConceptNode*> ids = CollectNodesVisitor(s.project->folderNode()).conceptNodes();
    for (bool needText : {true, false}) {
        for (ConceptNode* id : ids) {
            Translation* t = id->findTranslation(language, QString());
            if (t && (t->hasText() || !needText)) {
                chosen = t;
                node = id;
                break;
            }
        }
        if (chosen)
            break;
    }
    if (!chosen)
        return notApplicable(QStringLiteral("no ID has a text in ") + language);
    s.oldText = chosen->text();
    s.newText = text(s.oldText);
    s.editedFile = s.relative(s.project->translationFilePath(language, unitOf(s.project.data(), node)));
    touch(s, node, language);
    s.touchedPaths.append(node->treePath());
    if (auto* parent = dynamic_cast<FolderNode*>(node->parentFolder());
        parent && parent->isPluralizationFolderProperty()->value())
        s.touchedPaths.append(parent->treePath());
    noteEdited(s, node->treePath(), s.oldText, s.newText);
    chosen->setText(s.newText, QStringLiteral("edit translation"));
    return {};
}

StepResult editing(Session& s)
{
    return editingWith(
        s, [](const QString& old) -> QString { return QStringLiteral("geändert: ") + old.section(u'\n', 0, 0); });
}

/// A text of the typed-text table typed after the text an edit chooses, in the XLIFF and RESX
/// fixtures (their texts are XML content): it comes back as typed, the text before it keeps its
/// bytes, and the file keeps to its schema.
Step typing(const typedtexts::Row& row)
{
    const QString typed = row.typed;
    return [typed](Session& s) -> StepResult {
        const QString framework = s.project->frameworkProperty()->value();
        if (!framework.contains(QLatin1String("xliff")) && framework != QLatin1String("resx"))
            return notApplicable(QStringLiteral("the texts of its files are no XML content"));
        return editingWith(s, [&](const QString& old) -> QString { return old.section(u'\n', 0, 0) + u' ' + typed; });
    };
}

/// The source text of the ID a copy or move takes, typed anew (where the source is embedded,
/// the text of every file's source).
StepResult editingSourceOfChosen(Session& s)
{
    const QString source = s.project->primaryLanguageProperty()->value();
    ConceptNode* id = chosenId(s.project.data());
    if (source.isEmpty() || !id)
        return notApplicable(QStringLiteral("no source language, or no ID"));
    // A PO entry's msgid is its ID: a source text typed anew is refused there, and says so.
    if (s.project->frameworkProperty()->value() == QLatin1String("gettext"))
        return notApplicable(QStringLiteral("the source text is the entry's ID"));
    Translation* t = id->findTranslation(source, QString());
    if (!t)
        return {StepResult::Failed, QStringLiteral("the ID has no translation in ") + source};
    touch(s, id);
    s.touchedPaths.append(id->treePath());
    const QString text = QStringLiteral("Neu: ") + t->text().section(u'\n', 0, 0);
    noteEdited(s, id->treePath(), t->text(), text);
    t->setText(text, QStringLiteral("edit translation"));
    return {};
}

StepResult renamingId(Session& s)
{
    ConceptNode* id = chosenId(s.project.data());
    if (!id)
        return notApplicable(QStringLiteral("no ID"));
    touch(s, id);
    Carried going = leaving(s, id->treePath());
    const QString name = id->name() + QStringLiteral("Renamed");
    noteLeftBehind(s, going, s.controller->notesLeftBehindByRename(id, name));
    const LexonError error = s.controller->renameNode(id, name);
    if (error.isSet())
        return refusedOrFailed(s, QStringLiteral("rename: ") + error.text());
    touch(s, id);
    carry(s, going, going.from.mid(0, going.from.size() - 1) + QStringList{name}, false);
    return {};
}

/// Where a move or copy goes: another folder of the ID's unit, a folder of another unit, or a
/// new file of its package (a new namespace, in frameworks with one folder per language).
enum class MoveTarget { SameUnit, OtherUnit, NewFile };

Step movingOrCopying(bool copy, MoveTarget where)
{
    return [=](Session& s) -> StepResult {
        ConceptNode* id = chosenId(s.project.data());
        if (!id)
            return notApplicable(QStringLiteral("no ID"));
        QStringList target;
        QString none;
        switch (where) {
        case MoveTarget::SameUnit:
            target = targetInSameUnit(s.project.data(), id, copy);
            none = QStringLiteral("no other folder to move to");
            break;
        case MoveTarget::OtherUnit:
            target = targetInOtherUnit(s.project.data(), id);
            none = QStringLiteral("one file per language only");
            break;
        case MoveTarget::NewFile:
            if (isLanguageDir(s.project.data()))
                target = QStringList{id->treePath().first(), QStringLiteral("newNamespace")};
            none = QStringLiteral("one file per language");
            break;
        }
        if (target.isEmpty())
            return notApplicable(none);
        touch(s, id);
        Carried going = leaving(s, id->treePath());
        const QSet<QStringList> before = conceptPaths(s.project.data());
        s.controller->selectionModel()->setSelection({id});
        // What the window asks the user to accept before the move.
        noteLeftBehind(s, going, s.controller->notesLeftBehindByMove(target, copy));
        TreeNode* folder = s.controller->copyOrMoveSelectedIds(target, copy);
        if (!folder)
            return refusedOrFailed(s, copy ? QStringLiteral("copy") : QStringLiteral("move"));
        touch(s, folder);
        carry(s, going, newIdPath(s.project.data(), before, going.from.last()), copy);
        return {};
    };
}

/// The chosen ID copied to the clipboard and pasted into another folder of its unit, as the
/// tree's Copy and Paste do.
StepResult pasting(Session& s)
{
    // The tree offers no paste where the files give the IDs.
    if (!projectAllowsIdEditing(s.project.data()))
        return notApplicable(QStringLiteral("the project's files give its IDs"));
    ConceptNode* id = chosenId(s.project.data());
    if (!id)
        return notApplicable(QStringLiteral("no ID"));
    TreeNode* target = s.project->findNode(targetInSameUnit(s.project.data(), id, true));
    if (!target)
        return notApplicable(QStringLiteral("no folder to paste into"));
    touch(s, id);
    const Carried going = leaving(s, id->treePath());
    const QSet<QStringList> before = conceptPaths(s.project.data());
    TreeNodeClipboard clipboard;
    clipboard.setProject(s.project);
    clipboard.copyNodesWithIds({id});
    const TreeNodeClipboard::PasteResult pasted = clipboard.paste(target);
    if (!pasted.folder || pasted.error.isSet())
        return refusedOrFailed(s, QStringLiteral("paste (%1)").arg(pasted.error.text()));
    touch(s, pasted.folder);
    carry(s, going, newIdPath(s.project.data(), before, going.from.last()), true);
    return {};
}

/// Deletes the IDs, each file of their units touched.
StepResult deletingIds(Session& s, const QList<ConceptNode*>& ids)
{
    if (ids.isEmpty())
        return notApplicable(QStringLiteral("no ID"));
    QList<TreeNode*> nodes;
    for (ConceptNode* id : ids) {
        touch(s, id);
        nodes.append(id);
    }
    const QStringList path = ids.first()->treePath();
    if (qEnvironmentVariableIntValue("LX_SAVE_PROPERTY_VERBOSE") != 0)
        qInfo("deleting %lld IDs, the first %s", static_cast<long long>(ids.size()), qPrintable(path.join(u'/')));
    s.controller->selectionModel()->setSelection(nodes);
    s.controller->removeSelectedIds();
    if (s.project->findNode(path))
        return refusedOrFailed(s, QStringLiteral("delete"));
    return {};
}

StepResult deleting(Session& s)
{
    ConceptNode* id = chosenId(s.project.data());
    return deletingIds(s, id ? QList<ConceptNode*>{id} : QList<ConceptNode*>());
}

/// The last plural form of a gettext message emptied in a language whose file fills every
/// form: the message keeps texts for some forms only, as a pre-translation that answered one
/// form leaves it.
StepResult emptyingPluralForm(Session& s)
{
    const IFrameworkInfo* info = s.project->frameworkInfo();
    if (!info || !info->isGettext())
        return notApplicable(QStringLiteral("no gettext project"));
    const QString language = editLanguage(s.project.data());
    for (ConceptNode* id : CollectNodesVisitor(s.project->folderNode()).conceptNodes()) {
        const QList<Translation*> forms = id->translationsForLanguage(language);
        if (forms.size() < 2
            || std::any_of(forms.cbegin(), forms.cend(), [](const Translation* t) { return !t->hasText(); }))
            continue;
        touch(s, id, language);
        s.touchedPaths.append(id->treePath());
        noteEdited(s, id->treePath(), forms.last()->text(), QString());
        forms.last()->setText(QString(), QStringLiteral("edit translation"));
        return {};
    }
    return notApplicable(QStringLiteral("no plural with every form filled in ") + language);
}

/// An ID of the name added to the first folder of IDs, with a text (by its language's code) in
/// each of the languages.
StepResult addingId(Session& s, const QString& name, const QStringList& languages,
                    const std::function<QString(const QString&)>& text)
{
    const QList<FolderNode*> list = containers(s.project.data());
    if (list.isEmpty())
        return notApplicable(QStringLiteral("no folder of IDs"));
    // Where the files give each ID its message as its source text, an ID is added by its
    // message as the controller adds it, though the files give the IDs they hold.
    if (!projectAllowsIdEditing(s.project.data()) && !sourceTextsAreMessages(s.project.data()))
        return notApplicable(QStringLiteral("the project's files give its IDs"));
    const QStringList path = list.first()->treePath() + QStringList{name};
    ConceptNode* id = s.controller->addTranslationId(path);
    if (!id)
        return {StepResult::Failed, QStringLiteral("add failed: ") + s.reporter.describe()};
    for (const QString& code : languages) {
        Translation* t = id->findTranslation(code, QString());
        if (!t)
            return {StepResult::Failed, QStringLiteral("the added ID has no translation in ") + code};
        t->setText(text(code), QStringLiteral("edit translation"));
    }
    touch(s, id);
    return {};
}

StepResult adding(Session& s)
{
    return addingId(s, QStringLiteral("addedId"), s.project->languageCodes(LanguageSet::WithFiles),
                    [](const QString& code) { return QStringLiteral("Added ") + code; });
}

/// An ID added with a text in the source language only (where the source is embedded, the text
/// of every file's source).
StepResult addingSourceOnly(Session& s)
{
    const QString source = s.project->primaryLanguageProperty()->value();
    if (source.isEmpty())
        return notApplicable(QStringLiteral("no source language"));
    if (sourceTextsAreMessages(s.project.data()))
        return notApplicable(QStringLiteral("an ID's source text is its message"));
    return addingId(s, QStringLiteral("addedSource"), {source},
                    [](const QString&) { return QStringLiteral("Added source"); });
}

/// Every ID of the last folder that holds IDs deleted: an object whose texts all go, beside
/// the values the project does not show (numbers, lists, booleans) where the file has them.
StepResult deletingFolderTexts(Session& s)
{
    const QList<FolderNode*> list = containers(s.project.data());
    if (list.isEmpty())
        return notApplicable(QStringLiteral("no folder of IDs"));
    QList<ConceptNode*> ids;
    FolderNode* folder = list.last();
    for (int i = 0; i < folder->children()->count(); ++i) {
        if (auto* id = dynamic_cast<ConceptNode*>(folder->children()->at(i)))
            ids.append(id);
    }
    return deletingIds(s, ids);
}

/// Every ID of the unit (file, or package) of the last folder that holds IDs deleted.
StepResult deletingFileTexts(Session& s)
{
    const QList<FolderNode*> list = containers(s.project.data());
    if (list.isEmpty())
        return notApplicable(QStringLiteral("no folder of IDs"));
    TreeNode* unit = unitOf(s.project.data(), list.last());
    if (!unit)
        return notApplicable(QStringLiteral("no unit"));
    return deletingIds(s, CollectNodesVisitor(unit).conceptNodes());
}

/// The language the open left out of the project (leaveLanguageOut) bound again as the
/// dialog's Add language does: the language added, then each of its files, one after another.
StepResult bindingLater(Session& s)
{
    if (s.laterLanguage.isEmpty())
        return notApplicable(QStringLiteral("no language to leave out and bind again"));
    if (!s.project->findLanguage(s.laterLanguage) && !s.controller->addLanguage(s.laterLanguage))
        return {StepResult::Failed, QStringLiteral("add language failed: ") + s.reporter.describe()};
    for (const auto& [package, path] : std::as_const(s.laterFiles)) {
        if (!s.controller->addLanguageFiles(package, {s.laterLanguage}, {path}))
            return {StepResult::Failed, QStringLiteral("binding %1 failed: %2").arg(path, s.reporter.describe())};
    }
    // A file whose IDs clash with the tree's turns the tree into flat IDs, which the window
    // announces as an error; the binding itself went through.
    s.reporter.errors.removeIf(
        [](const LexonError& error) { return error.text().startsWith(QLatin1String("Tree view has been disabled")); });
    return {};
}

/// Takes the last language with files other than the source out of the project file (the
/// language and its bindings), before the open, for bindingLater; false where the file does
/// not have them as this reads them.
bool leaveLanguageOut(Session& s)
{
    // A fixture may name a file on disk that its project file does not bind instead.
    if (!s.laterFiles.isEmpty())
        return true;
    QFile file(s.projectFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    static const QRegularExpression primaryTag(QStringLiteral("<primary_language>([^<]*)</primary_language>"));
    static const QRegularExpression packageTag(
        QStringLiteral("<translation_package>\\s*<name>([^<]*)</name>(.*?)</translation_package>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression urlTag(QStringLiteral(
        "\\s*<translation_url>\\s*<path>([^<]*)</path>\\s*<language>([^<]*)</language>\\s*</translation_url>"));
    const QString primary = primaryTag.match(text).captured(1);
    QString code;
    for (auto it = urlTag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2) != primary)
            code = m.captured(2);
    }
    if (code.isEmpty())
        return false;
    const QDir folder = QFileInfo(s.projectFile).dir();
    for (auto it = packageTag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (auto u = urlTag.globalMatch(m.captured(2)); u.hasNext();) {
            const QRegularExpressionMatch url = u.next();
            if (url.captured(2) == code)
                s.laterFiles.append({m.captured(1), folder.absoluteFilePath(url.captured(1))});
        }
    }
    QString kept;
    qsizetype from = 0;
    for (auto it = urlTag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2) != code)
            continue;
        kept += text.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
    }
    text = kept + text.mid(from);
    text.remove(QRegularExpression(
        QStringLiteral("\\s*<language>\\s*<code>%1</code>\\s*</language>").arg(QRegularExpression::escape(code))));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        return false;
    file.close();
    s.laterLanguage = code;
    return true;
}

/// A text typed in the language the last addingLanguage added, for the first ID chosen.
StepResult typingInNewLanguage(Session& s)
{
    ConceptNode* id = chosenId(s.project.data());
    if (!id || s.addedLanguage.isEmpty())
        return notApplicable(QStringLiteral("no ID, or no language added"));
    Translation* t = id->findTranslation(s.addedLanguage, QString());
    if (!t)
        return {StepResult::Failed, QStringLiteral("the ID has no translation in ") + s.addedLanguage};
    t->setText(QStringLiteral("Neu ") + s.addedLanguage, QStringLiteral("edit translation"));
    return {};
}

/// Every plural form of a gettext message typed in the added language, as the session shows
/// them before any save: each form the new file's plural rule gives.
StepResult typingPluralInNewLanguage(Session& s)
{
    const IFrameworkInfo* info = s.project->frameworkInfo();
    if (!info || !info->isGettext() || s.addedLanguage.isEmpty())
        return notApplicable(QStringLiteral("no gettext project, or no language added"));
    const QString source = s.project->primaryLanguageProperty()->value();
    for (ConceptNode* id : CollectNodesVisitor(s.project->folderNode()).conceptNodes()) {
        if (!id->findTranslation(source, QStringLiteral("plural")))
            continue;
        const QList<Translation*> forms = id->translationsForLanguage(s.addedLanguage);
        if (forms.size() < 2)
            return {StepResult::Failed,
                    QStringLiteral("%1 shows %2 form(s) in the added language %3")
                        .arg(id->treePath().join(u'/'), QString::number(forms.size()), s.addedLanguage)};
        for (Translation* form : forms)
            form->setText(QStringLiteral("Neu %1 [%2]").arg(s.addedLanguage, form->pluralForm()),
                          QStringLiteral("edit translation"));
        return {};
    }
    return notApplicable(QStringLiteral("no plural message"));
}

/// A text typed in the language the open left out and bindingLater bound, for the first ID chosen.
StepResult typingInLaterLanguage(Session& s)
{
    ConceptNode* id = chosenId(s.project.data());
    if (!id || s.laterLanguage.isEmpty())
        return notApplicable(QStringLiteral("no ID, or no language bound later"));
    Translation* t = id->findTranslation(s.laterLanguage, QString());
    if (!t)
        return {StepResult::Failed, QStringLiteral("the ID has no translation in ") + s.laterLanguage};
    touch(s, id, s.laterLanguage);
    s.touchedPaths.append(id->treePath());
    noteEdited(s, id->treePath(), t->text(), QStringLiteral("Neu ") + s.laterLanguage);
    t->setText(QStringLiteral("Neu ") + s.laterLanguage, QStringLiteral("edit translation"));
    return {};
}

StepResult savingBetween(Session& s);
QString saveAnswerProblem(const Session& s, bool saved);

/// A save that keeps the bytes of the files the operations made.
StepResult savingMadeFiles(Session& s)
{
    const StepResult saved = savingBetween(s);
    if (saved.kind != StepResult::Done)
        return saved;
    s.madeBytes.clear();
    for (const QString& name : std::as_const(s.madeFiles))
        s.madeBytes.insert(name, readAll(QDir(s.dir->path()).filePath(name)));
    return {};
}

/// A save after which the files the operations made have the bytes savingMadeFiles kept.
StepResult savingMadeFilesAgain(Session& s)
{
    const StepResult saved = savingBetween(s);
    if (saved.kind != StepResult::Done)
        return saved;
    QMap<QString, QByteArray> now;
    for (auto it = s.madeBytes.cbegin(); it != s.madeBytes.cend(); ++it)
        now.insert(it.key(), readAll(QDir(s.dir->path()).filePath(it.key())));
    const QString difference = differingFiles(s.madeBytes, now);
    if (!difference.isEmpty())
        return {StepResult::Failed,
                QStringLiteral("a new file lost the bytes it had before the text undone:\n") + difference};
    return {};
}

/// The second folder the user may rename (the first, where only one is).
FolderNode* chosenFolder(const Project* project)
{
    const QList<FolderNode*> list = plainFolders(project);
    return list.isEmpty() ? nullptr : list.value(1, list.first());
}

/// The folder (or file node) renamed, with all below it touched; what names it in a failure.
StepResult renamingFolderNode(Session& s, FolderNode* folder, const QString& what)
{
    if (!folder)
        return notApplicable(QStringLiteral("no ") + what);
    touch(s, folder);
    s.touchedPaths.append(folder->treePath());
    const QStringList path = folder->treePath();
    const QString name = folder->name() + QStringLiteral("Renamed");
    QList<Carried> going = leavingBelow(s, folder);
    const QList<NoteLeftBehind> notes = s.controller->notesLeftBehindByRename(folder, name);
    const LexonError error = s.controller->renameNode(folder, name);
    if (error.isSet())
        return refusedOrFailed(s, what + QStringLiteral(" rename: ") + error.text());
    touch(s, folder);
    s.touchedPaths.append(folder->treePath());
    carryBelow(s, going, notes, path, path.mid(0, path.size() - 1) + QStringList{name});
    return {};
}

StepResult renamingFolder(Session& s)
{
    return renamingFolderNode(s, chosenFolder(s.project.data()), QStringLiteral("folder"));
}

StepResult movingFolder(Session& s)
{
    FolderNode* folder = chosenFolder(s.project.data());
    if (!folder)
        return notApplicable(QStringLiteral("no folder"));
    const QStringList target = targetInSameUnit(s.project.data(), folder, false);
    if (target.isEmpty())
        return notApplicable(QStringLiteral("no other folder to move to"));
    touch(s, folder);
    s.touchedPaths.append(folder->treePath());
    const QString name = folder->name();
    const QStringList path = folder->treePath();
    QList<Carried> going = leavingBelow(s, folder);
    s.controller->selectionModel()->setSelection({folder});
    const QList<NoteLeftBehind> notes = s.controller->notesLeftBehindByMove(target, false);
    TreeNode* moved = s.controller->copyOrMoveSelectedIds(target, false);
    if (!moved)
        return refusedOrFailed(s, QStringLiteral("folder move"));
    touch(s, moved);
    s.touchedPaths.append(moved->treePath() + QStringList{name});
    carryBelow(s, going, notes, path, moved->treePath() + QStringList{name});
    return {};
}

/// The first language with files that is not the source; empty where there is none.
QString otherThanSource(const Session& s)
{
    const QString source = s.project->primaryLanguageProperty()->value();
    for (const QString& code : s.project->languageCodes(LanguageSet::WithFiles)) {
        if (code != source)
            return code;
    }
    return QString();
}

/// The source language switched to another language with files (Languages, Source language),
/// the embedded texts not taken; where it was, and whether embedded, kept for the way back.
StepResult switchingSource(Session& s)
{
    const QString source = s.project->primaryLanguageProperty()->value();
    const QString other = otherThanSource(s);
    if (source.isEmpty() || other.isEmpty())
        return notApplicable(QStringLiteral("no source language, or no other language"));
    s.switchedFrom = source;
    s.switchedFromEmbedded = s.project->hasEmbeddedSourceTexts();
    s.controller->changeSourceLanguage(other, false);
    if (s.project->primaryLanguageProperty()->value() != other)
        return {StepResult::Failed, QStringLiteral("the source language did not change: ") + s.reporter.describe()};
    return {};
}

/// The source language switched back to the one switchingSource left.
StepResult switchingSourceBack(Session& s)
{
    s.controller->changeSourceLanguage(s.switchedFrom, s.switchedFromEmbedded);
    if (s.project->primaryLanguageProperty()->value() != s.switchedFrom)
        return {StepResult::Failed, QStringLiteral("the source language did not come back: ") + s.reporter.describe()};
    return {};
}

/// The source language switched back to the one switchingSource left, or refused: a refusal
/// names why and leaves the project as it was (source, languages and texts).
StepResult switchingSourceBackOrRefused(Session& s)
{
    const QString switched = s.project->primaryLanguageProperty()->value();
    const QStringList tree = loadedTree(s.project.data());
    const QStringList languages = s.project->languageCodes(LanguageSet::All);
    s.controller->changeSourceLanguage(s.switchedFrom, s.switchedFromEmbedded);
    if (s.project->primaryLanguageProperty()->value() == s.switchedFrom)
        return {};
    if (s.reporter.errors.isEmpty())
        return {StepResult::Failed, QStringLiteral("the switch back neither went through nor said why")};
    if (s.project->primaryLanguageProperty()->value() != switched
        || s.project->languageCodes(LanguageSet::All) != languages)
        return {StepResult::Failed,
                QStringLiteral("the refused switch back changed the languages: ") + s.reporter.describe()};
    const QStringList now = loadedTree(s.project.data());
    if (now != tree)
        return {StepResult::Failed,
                QStringLiteral("the refused switch back changed the texts (%1):\n%2")
                    .arg(s.reporter.describe(), dumpDifference(tree, now))};
    qInfo("the switch back was refused: %s", qPrintable(s.reporter.describe()));
    s.reporter.clear();
    return {};
}

/// Every ID's texts in one language, by tree path and plural form.
QStringList textsIn(const Project* project, const QString& language)
{
    QStringList lines;
    for (const ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        for (const Translation* t : id->translationsForLanguage(language))
            lines << QStringLiteral("%1[%2] %3").arg(id->treePath().join(u'/'), t->pluralForm(), t->text());
    }
    return lines;
}

/// The language the last addingLanguage added made the source language (not embedded). Its
/// texts are what its file holds as its translations: the switch gives it none it did not have
/// (the source texts of the other files are no texts of its own).
StepResult switchingSourceToAdded(Session& s)
{
    if (s.addedLanguage.isEmpty())
        return notApplicable(QStringLiteral("no language added"));
    s.switchedFrom = s.project->primaryLanguageProperty()->value();
    s.switchedFromEmbedded = s.project->hasEmbeddedSourceTexts();
    const QStringList before = textsIn(s.project.data(), s.addedLanguage);
    s.controller->changeSourceLanguage(s.addedLanguage, false);
    if (s.project->primaryLanguageProperty()->value() != s.addedLanguage)
        return {StepResult::Failed, QStringLiteral("the source language did not change: ") + s.reporter.describe()};
    const QStringList after = textsIn(s.project.data(), s.addedLanguage);
    if (after != before)
        return {StepResult::Failed,
                QStringLiteral("the switch changed the texts of %1:\n%2")
                    .arg(s.addedLanguage, dumpDifference(before, after))};
    return {};
}

/// The embedded source language removed (Languages, Remove language with the source's code).
StepResult removingEmbeddedSource(Session& s)
{
    const QString source = s.project->primaryLanguageProperty()->value();
    if (!s.project->hasEmbeddedSourceTexts() || source.isEmpty())
        return notApplicable(QStringLiteral("no embedded source language"));
    s.switchedFrom = source;
    s.switchedFromEmbedded = true;
    s.controller->removeLanguage(source);
    if (!s.project->primaryLanguageProperty()->value().isEmpty())
        return {StepResult::Failed, QStringLiteral("the source language stayed: ") + s.reporter.describe()};
    return {};
}

/// A save in the middle of an operation, as the user makes one.
StepResult savingBetween(Session& s)
{
    s.reporter.clear();
    const QString problem = saveAnswerProblem(s, s.controller->saveProject(s.projectFile));
    if (!problem.isEmpty())
        return {StepResult::Failed, QStringLiteral("the save between: ") + problem};
    return {};
}

/// The last step undone.
StepResult undoingOne(Session& s)
{
    s.project->undoStack()->undo();
    return {};
}

/// The source language switched to another language with files, and back.
StepResult switchingSourceAndBack(Session& s)
{
    const StepResult switched = switchingSource(s);
    return switched.kind == StepResult::Done ? switchingSourceBack(s) : switched;
}

/// The name of a new language's file beside a bound one: its language's code in the name
/// replaced (the whole code, else its first subtag), else the code put before the extension.
QString newLanguagePath(const QString& path, const QString& code, const QString& newCode)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    for (const QString& old : {code, code.section(u'-', 0, 0)}) {
        const qsizetype at = name.lastIndexOf(old);
        if (at >= 0) {
            name.replace(at, old.size(), old == code ? newCode : newCode.section(u'-', 0, 0));
            return info.dir().filePath(name);
        }
    }
    const QString base = info.completeBaseName();
    return info.dir().filePath(base + u'.' + newCode.section(u'-', 0, 0) + u'.' + info.suffix());
}

/// Every package's file of the language bound as a new file beside the package's others.
StepResult bindingNewFiles(Session& s, const QString& code)
{
    const PropertyListT<TranslationPackage>* packages = s.project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const TranslationPackage* package = packages->at(i);
        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        // A file named after its language, else the first.
        const TranslationUrl* model = urls->count() ? urls->at(0) : nullptr;
        for (int j = 0; j < urls->count(); ++j) {
            const QString name = QFileInfo(urls->at(j)->path()).fileName();
            if (name.contains(urls->at(j)->language().section(u'-', 0, 0))) {
                model = urls->at(j);
                break;
            }
        }
        if (!model)
            continue;
        const QString bound = QFileInfo(s.projectFile).dir().absoluteFilePath(model->path());
        const QString path = newLanguagePath(bound, model->language(), code);
        if (!s.controller->setNewFile(package->name(), code, path))
            return {StepResult::Failed, QStringLiteral("binding the new file failed: ") + s.reporter.describe()};
        s.madeFiles.insert(s.relative(path));
    }
    return {};
}

StepResult addingLanguage(Session& s)
{
    // A language the project lacks, spelled as its codes are (with a region or without).
    const QStringList codes = s.project->languageCodes(LanguageSet::All);
    const bool regions = std::any_of(codes.cbegin(), codes.cend(), [](const QString& c) { return c.contains(u'-'); });
    QString code;
    for (const char* candidate : {"fr-FR", "it-IT", "nl-NL", "pt-PT", "sv-SE"}) {
        const QString full = QLatin1String(candidate);
        const QString spelled = regions ? full : full.section(u'-', 0, 0);
        if (!s.project->findLanguage(spelled)) {
            code = spelled;
            break;
        }
    }
    if (code.isEmpty())
        return notApplicable(QStringLiteral("the project has every language this adds"));
    if (!s.controller->addLanguage(code))
        return {StepResult::Failed, QStringLiteral("add language failed: ") + s.reporter.describe()};
    s.addedLanguage = code;
    return bindingNewFiles(s, code);
}

/// The embedded source language made one with files of its own (Languages, Add language with
/// the source's code), each package's bound as a new file.
StepResult addingSourceWithFiles(Session& s)
{
    const QString source = s.project->primaryLanguageProperty()->value();
    if (!s.project->hasEmbeddedSourceTexts() || source.isEmpty())
        return notApplicable(QStringLiteral("no embedded source language"));
    if (!s.controller->addLanguage(source))
        return {StepResult::Failed, QStringLiteral("add language failed: ") + s.reporter.describe()};
    if (s.project->hasEmbeddedSourceTexts() || s.project->primaryLanguageProperty()->value() != source)
        return {StepResult::Failed, QStringLiteral("the source language is not one with files")};
    return bindingNewFiles(s, source);
}

/// The first file of the first package, in frameworks with one folder per language.
FolderNode* firstFileNode(const Project* project)
{
    if (!isLanguageDir(project))
        return nullptr;
    for (TreeNode* node : CollectNodesVisitor(project->folderNode()).nodes()) {
        if (node->isFile())
            return dynamic_cast<FolderNode*>(node);
    }
    return nullptr;
}

/// A file of a framework with one folder per language renamed (a namespace, in every
/// language's folder): each language's file of the new name is made by the save.
StepResult renamingFile(Session& s)
{
    return renamingFolderNode(s, firstFileNode(s.project.data()), QStringLiteral("file node"));
}

/// Every file the next save would create in the last language with files (not the source) stands blocked by
/// a folder of its name: the save fails for that language there, while it writes the others
/// (a folder of the language made read-only; as root a folder's rights stop no write).
StepResult blockingNewFiles(Session& s)
{
    const QStringList codes = s.project->languageCodes(LanguageSet::WithFiles);
    if (codes.size() < 2)
        return notApplicable(QStringLiteral("one language with files"));
    // The last that is not the source, as a translator's folder would be.
    QString language = codes.last();
    for (const QString& code : codes) {
        if (!s.project->isPrimaryLanguage(code))
            language = code;
    }
    for (TreeNode* unit : CollectNodesVisitor(s.project->folderNode()).nodes()) {
        if (unitOf(s.project.data(), unit) != unit)
            continue;
        const QString path = s.project->translationFilePath(language, unit);
        if (path.isEmpty() || QFileInfo::exists(path))
            continue;
        if (!QDir().mkpath(path + QStringLiteral("/blocked")))
            return {StepResult::Failed, QStringLiteral("cannot block ") + path};
        s.blockedPaths.append(path);
    }
    if (s.blockedPaths.isEmpty())
        return notApplicable(QStringLiteral("the save makes no new file"));
    return {};
}

/// The last file of the last language with files other than the source and the edited one (or,
/// where there is none, of the source language) holds what no reader of the format takes, and
/// the project is opened again: the open names the file and goes on with the others, as it
/// does with a file another program broke. The saves then fail for that file in the middle of
/// writing the others, and must leave it as it is.
StepResult refusingOneFile(Session& s)
{
    const QString edited = editLanguage(s.project.data());
    const QStringList codes = s.project->languageCodes(LanguageSet::WithFiles);
    QString language;
    for (const QString& code : codes) {
        if (!s.project->isPrimaryLanguage(code) && code != edited)
            language = code;
    }
    for (const QString& code : codes) {
        if (language.isEmpty() && s.project->isPrimaryLanguage(code) && code != edited)
            language = code;
    }
    if (language.isEmpty())
        return notApplicable(QStringLiteral("no language besides the edited one"));
    QString path;
    for (TreeNode* unit : CollectNodesVisitor(s.project->folderNode()).nodes()) {
        const QString file =
            unitOf(s.project.data(), unit) == unit ? s.project->translationFilePath(language, unit) : QString();
        if (!file.isEmpty() && QFileInfo(file).isFile())
            path = file;
    }
    if (path.isEmpty())
        return notApplicable(QStringLiteral("no file of ") + language);
    s.project.reset();
    s.controller.reset();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("{\"broken\": [<\n\"\n") < 0)
        return {StepResult::Failed, QStringLiteral("cannot write ") + path};
    file.close();
    setOldTimes(s.dir->path());
    s.reporter.clear();
    s.controller = std::make_unique<ProjectController>(&s.reporter);
    s.project = s.controller->loadProject(s.projectFile);
    if (!s.project)
        return {StepResult::Failed,
                QStringLiteral("the project does not open beside a broken file: ") + s.reporter.describe()};
    if (s.reporter.errors.isEmpty())
        return notApplicable(QStringLiteral("the broken file is read all the same"));
    s.loadedTree = loadedTree(s.project.data());
    s.refusedFiles.append(path);
    s.reporter.clear();
    return {};
}

/// What is wrong with a save's answer and reports, or empty. Beside a file the program refused
/// to read, the file stays as it is: a save that answers false names what it left (the refused
/// file, where the work reached it, or the files that would hold its texts a second time), and
/// nothing else goes wrong.
QString saveAnswerProblem(const Session& s, bool saved)
{
    if (!s.refusedFiles.isEmpty()) {
        const bool named = std::any_of(s.reporter.warnings.cbegin(), s.reporter.warnings.cend(),
                                       [](const LexonError& warning) { return !warning.fileName().isEmpty(); });
        if ((!saved && !named) || !s.reporter.errors.isEmpty())
            return QStringLiteral("the save answered %1 beside the refused %2\n%3")
                .arg(saved)
                .arg(s.refusedFiles.join(QStringLiteral(", ")), s.reporter.describe());
        return QString();
    }
    if (!saved || !s.reporter.errors.isEmpty())
        return QStringLiteral("the save answered %1\n%2").arg(saved).arg(s.reporter.describe());
    // Every other fixture file is the project's to write: a save that answers true wrote them
    // all, and names none it did not.
    if (s.reporter.describe().contains(QLatin1String("Not saved")))
        return QStringLiteral("the save answered true, and named files it did not write\n") + s.reporter.describe();
    return QString();
}

/// Whether the report is about a file the open refused to read.
bool namesRefusedFile(const Session& s, const LexonError& report)
{
    return std::any_of(s.refusedFiles.cbegin(), s.refusedFiles.cend(), [&](const QString& path) {
        return report.text().contains(QDir::toNativeSeparators(path)) || report.text().contains(path)
            || QFileInfo(report.fileName()) == QFileInfo(path);
    });
}

/// The units (their tree paths, joined) of which the last save named a file of some language as
/// one it left: beside a file the program refused to read, what their files hold is the state
/// the save could not reach, judged by the undo after it.
QSet<QString> unitsLeftBySave(const Session& s, const Project* project)
{
    QStringList named;
    for (const LexonError& report : s.reporter.reports)
        named << report.text() << report.fileName();
    const auto isNamed = [&](const QString& file) {
        return std::any_of(named.cbegin(), named.cend(), [&](const QString& text) {
            return text.contains(QDir::toNativeSeparators(file)) || text.contains(file);
        });
    };
    QSet<QString> units;
    for (TreeNode* node : CollectNodesVisitor(project->folderNode()).nodes()) {
        if (unitOf(project, node) != node)
            continue;
        for (const QString& code : project->languageCodes(LanguageSet::WithFiles)) {
            const QString file = project->translationFilePath(code, node);
            if (!file.isEmpty() && isNamed(file))
                units.insert(node->treePath().join(u'/'));
        }
    }
    return units;
}

/// The dump of readBackTree without the IDs of the units given.
QStringList withoutUnits(const QStringList& tree, const QSet<QString>& units)
{
    QStringList kept;
    bool skipping = false;
    for (const QString& line : tree) {
        if (!line.startsWith(u' '))
            skipping = std::any_of(units.cbegin(), units.cend(),
                                   [&](const QString& unit) { return line.startsWith(unit + u'/'); });
        if (!skipping)
            kept.append(line);
    }
    return kept;
}

/// A save that must fail, for the files blockingNewFiles blocked; its errors are expected.
StepResult savingThatFails(Session& s)
{
    const QMap<QString, QByteArray> before = readFiles(s.dir->path());
    if (s.controller->saveProject(s.projectFile))
        return {StepResult::Failed,
                QStringLiteral("the save answered true, though it could not write ")
                    + s.blockedPaths.join(QStringLiteral(", "))};
    QStringList unnamed;
    for (const QString& path : std::as_const(s.blockedPaths)) {
        if (!s.reporter.describe().contains(QDir::toNativeSeparators(path)))
            unnamed.append(path);
    }
    if (!unnamed.isEmpty())
        return {StepResult::Failed,
                QStringLiteral("the failed save does not name ") + unnamed.join(QStringLiteral(", ")) + u'\n'
                    + s.reporter.describe()};
    // Nor does it make or remove whole files in the other languages' folders: a namespace in
    // some of them only would be read twice, or in part.
    const QMap<QString, QByteArray> after = readFiles(s.dir->path());
    QStringList whole;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            whole.append(it.key() + QStringLiteral(" is new"));
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            whole.append(it.key() + QStringLiteral(" is gone"));
    }
    if (!whole.isEmpty())
        return {StepResult::Failed, QStringLiteral("the failed save changed whole files: ") + whole.join(u'\n')};
    s.reporter.clear();
    return {};
}

/// The folders blockingNewFiles made are gone: the files can be written again.
StepResult unblocking(Session& s)
{
    for (const QString& path : std::as_const(s.blockedPaths)) {
        if (!QDir(path).removeRecursively())
            return {StepResult::Failed, QStringLiteral("cannot unblock ") + path};
    }
    s.blockedPaths.clear();
    return {};
}

/// "Set new file..." for the edited language of every package, ending at the file or folder the
/// language already has: the binding stays as it is.
StepResult settingNewFileToCurrent(Session& s)
{
    const QString language = editLanguage(s.project.data());
    const PropertyListT<TranslationPackage>* packages = s.project->translationPackages();
    bool any = false;
    for (int i = 0; i < packages->count(); ++i) {
        const TranslationPackage* package = packages->at(i);
        const TranslationUrl* url = package->findTranslationUrl(language);
        if (!url || url->path().isEmpty())
            continue;
        const QString path = QFileInfo(s.projectFile).dir().absoluteFilePath(url->path());
        if (!s.controller->setNewFile(package->name(), language, path))
            return {StepResult::Failed, QStringLiteral("set new file failed: ") + s.reporter.describe()};
        any = true;
    }
    if (!any)
        return notApplicable(QStringLiteral("no file bound for ") + language);
    return {};
}

QList<Operation> singleOperations()
{
    return {
        {QStringLiteral("edit"), {editing}},
        {QStringLiteral("rename"), {renamingId}},
        {QStringLiteral("move-within"), {movingOrCopying(false, MoveTarget::SameUnit)}},
        {QStringLiteral("move-across"), {movingOrCopying(false, MoveTarget::OtherUnit)}},
        {QStringLiteral("copy"), {movingOrCopying(true, MoveTarget::SameUnit)}},
        {QStringLiteral("copy-across"), {movingOrCopying(true, MoveTarget::OtherUnit)}},
        {QStringLiteral("delete"), {deleting}},
        {QStringLiteral("add"), {adding}},
        {QStringLiteral("folder-rename"), {renamingFolder}},
        {QStringLiteral("folder-move"), {movingFolder}},
        {QStringLiteral("source-switch-back"), {switchingSourceAndBack}},
        {QStringLiteral("language-add"), {addingLanguage}},
        {QStringLiteral("add-source-only"), {addingSourceOnly}},
        {QStringLiteral("delete-folder-texts"), {deletingFolderTexts}},
        {QStringLiteral("delete-file-texts"), {deletingFileTexts}},
        {QStringLiteral("language-bind"), {bindingLater}, true},
        {QStringLiteral("file-rename"), {renamingFile}},
        {QStringLiteral("new-file-current"), {settingNewFileToCurrent}},
        {QStringLiteral("plural-form-emptied"), {emptyingPluralForm}},
    };
}

/// An edit for each text of the typed-text table that comes back as typed ("typed: " and the
/// row's name).
QList<Operation> typingOperations()
{
    QList<Operation> list;
    for (const typedtexts::Row& row : typedtexts::rows()) {
        if (row.reopened.isNull())
            list.append({QStringLiteral("typed: ") + QLatin1String(row.name), {typing(row)}});
    }
    return list;
}

/// Characters that formats hold in their own ways (escaped, as references, raw), typed after the
/// first line of the text an edit chooses, in every fixture: they come back as typed ("typed
/// characters: " and the row's name).
QList<Operation> characterOperations()
{
    const struct
    {
        const char* name;
        QString typed;
    } rows[] = {
        {"CR LF", QStringLiteral("eins\r\nzwei")},
        {"a lone CR", QStringLiteral("eins\rzwei")},
        {"line and paragraph separators", QStringLiteral("eins\u2028zwei\u2029drei")},
        {"DEL and a C1 control", QStringLiteral("It\u0092s \u007Fopen")},
    };
    QList<Operation> list;
    for (const auto& row : rows) {
        const QString typed = row.typed;
        list.append({QStringLiteral("typed characters: ") + QLatin1String(row.name), {[typed](Session& s) {
                         return editingWith(
                             s, [&](const QString& old) -> QString { return old.section(u'\n', 0, 0) + u' ' + typed; });
                     }}});
    }
    return list;
}

/// Operations of several steps that only make sense together (the pairs of singles in long mode
/// do not make them).
QList<Operation> compoundOperations()
{
    return {
        {QStringLiteral("source-switch+edit"), {switchingSource, editing}},
        {QStringLiteral("source-switch+rename"), {switchingSource, renamingId}},
        {QStringLiteral("source-switch+delete"), {switchingSource, deleting}},
        {QStringLiteral("source-switch+edit+save+switch-back"),
         {switchingSource, editing, savingBetween, switchingSourceBack}},
        {QStringLiteral("source-switch+rename+save+undo"), {switchingSource, renamingId, savingBetween, undoingOne}},
        {QStringLiteral("source-switch+delete+save+undo"), {switchingSource, deleting, savingBetween, undoingOne}},
        {QStringLiteral("source-switch+edit+save+undo"), {switchingSource, editing, savingBetween, undoingOne}},
        {QStringLiteral("source-switch+move-within+save+undo"),
         {switchingSource, movingOrCopying(false, MoveTarget::SameUnit), savingBetween, undoingOne}},
        {QStringLiteral("source-switch+move-across+save+undo"),
         {switchingSource, movingOrCopying(false, MoveTarget::OtherUnit), savingBetween, undoingOne}},
        {QStringLiteral("source-switch+folder-rename+save+undo"),
         {switchingSource, renamingFolder, savingBetween, undoingOne}},
        {QStringLiteral("source-switch+folder-move+save+undo"),
         {switchingSource, movingFolder, savingBetween, undoingOne}},
        {QStringLiteral("source-switch+delete-file-texts+save+undo"),
         {switchingSource, deletingFileTexts, savingBetween, undoingOne}},
        {QStringLiteral("source-with-files"), {addingSourceWithFiles}},
        {QStringLiteral("source-with-files+edit"), {addingSourceWithFiles, editing}},
        {QStringLiteral("source-edit+copy"), {editingSourceOfChosen, movingOrCopying(true, MoveTarget::SameUnit)}},
        {QStringLiteral("source-edit+copy+language-add"),
         {editingSourceOfChosen, movingOrCopying(true, MoveTarget::SameUnit), addingLanguage}},
        {QStringLiteral("language-add+plural-text"), {addingLanguage, typingPluralInNewLanguage}},
        {QStringLiteral("language-add+text+undo"),
         {addingLanguage, savingMadeFiles, typingInNewLanguage, savingBetween, undoingOne, savingMadeFilesAgain}},
        {QStringLiteral("language-add+source-switch+text+undo"),
         {addingLanguage, savingMadeFiles, switchingSource, savingMadeFilesAgain, typingInNewLanguage, savingBetween,
          undoingOne, savingMadeFilesAgain}},
        {QStringLiteral("new-file-current+edit"), {settingNewFileToCurrent, editing}},
        // A new language's folder keeps a file for each namespace, however the saves since
        // made and removed them.
        {QStringLiteral("language-add+save+file-rename"), {addingLanguage, savingMadeFiles, renamingFile}},
        {QStringLiteral("file-rename+failed-save+undo"),
         {renamingFile, blockingNewFiles, savingThatFails, unblocking, undoingOne}},
        {QStringLiteral("move-to-new-file+failed-save+undo"),
         {movingOrCopying(false, MoveTarget::NewFile), blockingNewFiles, savingThatFails, unblocking, undoingOne}},
        {QStringLiteral("copy-to-new-file+failed-save+undo"),
         {movingOrCopying(true, MoveTarget::NewFile), blockingNewFiles, savingThatFails, unblocking, undoingOne}},
        {QStringLiteral("move-to-new-file"), {movingOrCopying(false, MoveTarget::NewFile)}},
        // Undone as far as the undo goes: across the add, where it goes so far.
        {QStringLiteral("language-add+save+text"), {addingLanguage, savingMadeFiles, typingInNewLanguage}},
        {QStringLiteral("source-switch+language-add+save+text"),
         {switchingSource, addingLanguage, savingMadeFiles, typingInNewLanguage}},
        {QStringLiteral("source-switch+language-add+save+switch-back"),
         {switchingSource, addingLanguage, savingMadeFiles, switchingSourceBackOrRefused}},
        {QStringLiteral("source-switch+language-add+save+switch-back+edit"),
         {switchingSource, addingLanguage, savingMadeFiles, switchingSourceBackOrRefused, editing}},
        {QStringLiteral("source-switch+language-add+save+edit+switch-back"),
         {switchingSource, addingLanguage, savingMadeFiles, editing, switchingSourceBackOrRefused}},
        // A text edited, not saved, and its language made the source.
        {QStringLiteral("edit+source-switch"), {editing, switchingSource}},
        {QStringLiteral("language-add+save+source-to-new"), {addingLanguage, savingMadeFiles, switchingSourceToAdded}},
        {QStringLiteral("language-add+save+source-to-new+edit"),
         {addingLanguage, savingMadeFiles, switchingSourceToAdded, editing}},
        {QStringLiteral("language-add+save+source-to-new+text"),
         {addingLanguage, savingMadeFiles, switchingSourceToAdded, typingInNewLanguage}},
        {QStringLiteral("source-switch+move-within+edit"),
         {switchingSource, movingOrCopying(false, MoveTarget::SameUnit), editing}},
        {QStringLiteral("source-switch+move-across+edit"),
         {switchingSource, movingOrCopying(false, MoveTarget::OtherUnit), editing}},
        {QStringLiteral("source-switch+copy+edit"),
         {switchingSource, movingOrCopying(true, MoveTarget::SameUnit), editing}},
        {QStringLiteral("paste"), {pasting}},
        {QStringLiteral("source-switch+paste+edit"), {switchingSource, pasting, editing}},
        {QStringLiteral("source-remove+source-set+add+save+undo"),
         {removingEmbeddedSource, switchingSourceBack, adding, savingBetween, undoingOne}},
        // The language the open left out bound inside the steps undone, and a text typed in it.
        {QStringLiteral("language-bind+text"), {bindingLater, typingInLaterLanguage}, true, false, true},
    };
}

Operation pair(const Operation& first, const Operation& second)
{
    return {first.name + u'+' + second.name, first.steps + second.steps,
            first.languageLeftOut || second.languageLeftOut};
}

QList<Operation> operations(bool longMode)
{
    const QList<Operation> singles = singleOperations();
    QList<Operation> list{{QStringLiteral("none"), {}}};
    list += singles;
    const auto named = [&](const char* name) {
        for (const Operation& op : singles) {
            if (op.name == QLatin1String(name))
                return op;
        }
        return Operation();
    };
    // No action and each single operation also with "save empty translations" flipped.
    list += withSaveEmptyFlipped(list.first());
    for (const Operation& op : singles)
        list += withSaveEmptyFlipped(op);
    list += compoundOperations();
    // Beside a file the program refused to read, a save fails in the middle; undone and saved,
    // every other file has its bytes again.
    for (const char* name : {"edit", "move-across", "file-rename", "delete-file-texts"})
        list += withRefusedFile(named(name));
    list += withRefusedFile({QStringLiteral("move-to-new-file"), {movingOrCopying(false, MoveTarget::NewFile)}});
    list += typingOperations();
    list += characterOperations();
    if (!longMode) {
        list += pair(named("rename"), named("edit"));
        list += pair(named("move-across"), named("edit"));
        list += pair(named("copy"), named("delete"));
        list += pair(named("delete"), named("add"));
        list += pair(named("language-bind"), named("edit"));
        list += pair(named("language-bind"), named("rename"));
        list += pair(named("language-add"), named("file-rename"));
        list += pair(named("language-add"), named("delete-file-texts"));
        // A later operation on what an earlier one renamed, copied or moved: the entries judged
        // through both; after a delete, the ID chosen is another (a text of one space, a tagged
        // YAML text).
        list += pair(named("rename"), named("move-across"));
        list += pair(named("copy"), named("rename"));
        list += pair(named("delete"), named("move-within"));
        list += pair(named("delete"), named("copy"));
        return list;
    }
    for (const Operation& first : singles) {
        for (const Operation& second : singles) {
            // A language bound after the open is part of the row's start (see runOperation):
            // the binding goes first or not at all.
            if (!second.languageLeftOut)
                list += pair(first, second);
        }
    }
    return list;
}

/// LX_SAVE_PROPERTY_SHARD=k/n runs every n-th row from the k-th: the test runs in parts
/// side by side.
bool inShard(int row)
{
    const QStringList shard = qEnvironmentVariable("LX_SAVE_PROPERTY_SHARD").split(u'/');
    const int part = shard.size() == 2 ? shard.at(0).toInt() : 1;
    const int parts = shard.size() == 2 ? std::max(1, shard.at(1).toInt()) : 1;
    return row % parts == part - 1;
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class tst_SaveProperty : public QObject
{
    Q_OBJECT

private:
    QString m_fixture;
    QString m_operation;
    /// The listed checks this run came to, and the rows it ran through without a failure: a
    /// listed check such a row never came to is a line the table keeps for nothing.
    QSet<QString> m_listedReached;
    QSet<QString> m_rowsPassed;

    QString rowKey() const { return m_fixture + u'\t' + m_operation; }

    /// Notes the row as run through, where nothing failed in it.
    void notePassed()
    {
        if (!QTest::currentTestFailed())
            m_rowsPassed.insert(rowKey());
    }

    /// One check of the row: passes, or fails with the problem; a check the table lists is
    /// expected to fail. False when the row cannot go on.
    bool check(const char* name, const QString& problem, const char* file, int line)
    {
        const QString key = rowKey() + u'\t' + QLatin1String(name);
        const auto reason = expectedFailures().reasons.constFind(key);
        if (reason != expectedFailures().reasons.cend()) {
            m_listedReached.insert(key);
            // LX_SAVE_PROPERTY_VERBOSE=1 shows what an expected failure found, for the one who mends it.
            if (!problem.isEmpty() && qEnvironmentVariableIntValue("LX_SAVE_PROPERTY_VERBOSE") != 0)
                qInfo("%s: %s", name, qPrintable(problem));
            if (!QTest::qExpectFail("", reason.value().toUtf8().constData(), QTest::Continue, file, line))
                return false;
            // The row stops at its first expected failure: what follows it is the mend's to see.
            const QByteArray message = QByteArray(name) + ": " + problem.toUtf8();
            return QTest::qVerify(problem.isEmpty(), name, message.constData(), file, line) && problem.isEmpty();
        }
        const QByteArray message = QByteArray(name) + ": " + problem.toUtf8();
        return QTest::qVerify(problem.isEmpty(), name, message.constData(), file, line);
    }

    /// Saves as the window does, and keeps the files it leaves; the problem, or empty.
    QString save(Session& s)
    {
        s.reporter.clear();
        const bool saved = s.controller->saveProject(s.projectFile);
        s.saves.append(
            {QStringLiteral("save %1 (at undo index %2)").arg(s.saves.size() + 1).arg(s.project->undoStack()->index()),
             readFiles(s.dir->path())});
        return saveAnswerProblem(s, saved);
    }

    /// After an undo and a save: every file has the bytes it had at the point undone to. A file
    /// an operation made may stay (its language is bound there), but only with the bytes a save
    /// gave it before any text was typed there (savingMadeFiles), or gone.
    static QString undoProblem(const Session& s, const QMap<QString, QByteArray>& then)
    {
        const QMap<QString, QByteArray> now = readFiles(s.dir->path());
        QStringList problems;
        const QString difference = differingFiles(then, now, s.madeFiles.isEmpty());
        if (!difference.isEmpty())
            problems.append(difference);
        for (auto it = s.madeBytes.cbegin(); it != s.madeBytes.cend(); ++it) {
            if (!then.contains(it.key()) && now.contains(it.key()) && now.value(it.key()) != it.value())
                problems.append(it.key() + QStringLiteral(" holds what the tree no longer shows:\n")
                                + QString::fromUtf8(testsupport::unifiedDiff(it.value(), now.value(it.key()))));
        }
        return problems.join(u'\n');
    }

    /// The files read back by a new controller give the tree as it was saved.
    static QString rereadProblem(const Session& s)
    {
        RecordingErrorReporter reporter;
        ProjectController other(&reporter);
        const QSharedPointer<Project> again = other.loadProject(s.projectFile);
        if (!again)
            return QStringLiteral("the saved project does not open: ") + reporter.describe();
        // A file refused at the open is refused again.
        reporter.errors.removeIf([&](const LexonError& error) { return namesRefusedFile(s, error); });
        if (!reporter.errors.isEmpty())
            return QStringLiteral("the saved files give errors: ") + reporter.describe();
        QStringList saved = testsupport::readBackTree(s.project.data());
        QStringList read = testsupport::readBackTree(again.data());
        if (!s.refusedFiles.isEmpty()) {
            // What a refused file holds, and what the save left beside it, is not read back.
            const QSet<QString> left = unitsLeftBySave(s, s.project.data()) + unitsLeftBySave(s, again.data());
            saved = withoutUnits(saved, left);
            read = withoutUnits(read, left);
        }
        return saved == read ? QString() : QStringLiteral("read back:\n") + dumpDifference(saved, read);
    }

    /// Files that were written although no operation reached them (bytes or time changed).
    static QString reachProblem(const Session& s, const QMap<QString, QByteArray>& before,
                                const QMap<QString, QByteArray>& after)
    {
        QStringList problems;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (s.touched.contains(it.key()))
                continue;
            const QString path = QDir(s.dir->path()).filePath(it.key());
            if (after.value(it.key()) != it.value())
                problems.append(it.key() + QStringLiteral(" changed:\n")
                                + QString::fromUtf8(testsupport::unifiedDiff(it.value(), after.value(it.key()))));
            else if (QFileInfo(path).lastModified() != oldTime)
                problems.append(it.key() + QStringLiteral(" was written with its own bytes"));
        }
        return problems.join(u'\n');
    }

    /// The edit changed the lines of its entry only: one stretch, no longer than the text's
    /// lines and a few of its entry's.
    static QString diffProblem(const Session& s, const QMap<QString, QByteArray>& before,
                               const QMap<QString, QByteArray>& after)
    {
        const QByteArray& old = before.value(s.editedFile);
        const QByteArray& now = after.value(s.editedFile);
        if (old == now)
            return s.editedFile + QStringLiteral(" was not changed");
        const QList<QByteArray> a = old.split('\n');
        const QList<QByteArray> b = now.split('\n');
        qsizetype head = 0;
        while (head < a.size() && head < b.size() && a.at(head) == b.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < a.size() - head && tail < b.size() - head
               && a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
            ++tail;
        const qsizetype removed = a.size() - head - tail;
        const qsizetype added = b.size() - head - tail;
        const qsizetype oldLines = s.oldText.count(u'\n') + 1;
        const qsizetype newLines = s.newText.count(u'\n') + 1;
        if (removed <= oldLines + 2 && added <= newLines + 3)
            return QString();
        return QStringLiteral("%1: lines %2 to %3 changed (%4 removed, %5 added) for one text:\n%6")
            .arg(s.editedFile)
            .arg(head + 1)
            .arg(head + removed)
            .arg(removed)
            .arg(added)
            .arg(QString::fromUtf8(testsupport::unifiedDiff(old, now)));
    }

    /// The lines of a tool's complaint about the file at path, with the path and the line
    /// numbers taken out: the same fault gives the same line wherever it stands.
    static QStringList complaintLines(const QString& complaint, const QString& path)
    {
        static const QRegularExpression lineNumber(QStringLiteral("<file>:\\d+:"));
        QStringList lines;
        for (QString line : complaint.split(u'\n', Qt::SkipEmptyParts)) {
            line.replace(path, QStringLiteral("<file>"));
            line.replace(lineNumber, QStringLiteral("<file>:"));
            lines.append(line);
        }
        return lines;
    }

    /// What the format's tool says against each file the save wrote, less what it says against
    /// the file as the fixture holds it: a fault the file had before is not the save's, but
    /// each fault more of a kind is.
    static QString toolProblem(const Session& s, const QMap<QString, QByteArray>& before,
                               const QMap<QString, QByteArray>& after)
    {
        QStringList problems;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) == it.value() && before.contains(it.key()))
                continue;
            const QString path = QDir(s.dir->path()).filePath(it.key());
            const QString complaint = fileToolComplaint(path);
            if (complaint.isEmpty())
                continue;
            QStringList added = complaintLines(complaint, path);
            if (before.contains(it.key())) {
                QTemporaryDir old;
                const QString oldPath = old.filePath(QFileInfo(it.key()).fileName());
                QFile file(oldPath);
                if (!file.open(QIODevice::WriteOnly) || file.write(before.value(it.key())) < 0)
                    return QStringLiteral("cannot write the file as it was to ") + oldPath;
                file.close();
                for (const QString& line : complaintLines(fileToolComplaint(oldPath), oldPath))
                    added.removeOne(line);
            }
            if (added.isEmpty())
                continue;
            const QString head = QString::fromUtf8(it.value().left(600));
            problems.append(it.key() + QStringLiteral(": ") + complaint
                            + QStringLiteral("\nWhat the file as it was does not give:\n") + added.join(u'\n')
                            + QStringLiteral("\nThe file begins:\n") + head);
        }
        return problems.join(u'\n');
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        // An entry the files held is found through its node's origin alone: a lookup by the
        // tree path would hide an undo that brings an ID back without it.
        TranslationIdOrigins::setPathLookup(false);
        expectedFailures().read(dataFolder + QStringLiteral("/expected-failures.tsv"));
        QVERIFY2(expectedFailures().problems.isEmpty(), qPrintable(expectedFailures().problems.join(u'\n')));
        for (const QString& program :
             {QStringLiteral("msgfmt"), QStringLiteral("xmllint"), QStringLiteral("python3"), QStringLiteral("php")}) {
            if (!missingProgram({program}).isEmpty())
                qInfo("%s is not installed: the files it reads are not checked by it", qPrintable(program));
        }
    }

    /// Every fixture and operation of the table exists (a renamed one would leave stale lines).
    void tableNamesExist()
    {
        QSet<QString> names;
        for (const Fixture& f : fixtures())
            names.insert(f.name);
        QSet<QString> ops;
        for (const Operation& op : operations(true))
            ops.insert(op.name);
        for (const QString& name : std::as_const(expectedFailures().fixtures))
            QVERIFY2(names.contains(name), qPrintable(QStringLiteral("no fixture ") + name));
        for (const QString& name : std::as_const(expectedFailures().operations))
            QVERIFY2(ops.contains(name), qPrintable(QStringLiteral("no operation ") + name));
    }

    void operationSaveUndoSave_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<Operation>("operation");
        const bool longMode = qEnvironmentVariableIntValue("LX_SAVE_PROPERTY_LONG") != 0;
        const QList<Fixture> list = fixtures();
        QVERIFY(!list.isEmpty());
        int row = 0;
        for (const Fixture& f : list) {
            for (const Operation& op : operations(longMode)) {
                if (inShard(row++))
                    QTest::addRow("%s %s", qPrintable(f.name), qPrintable(op.name)) << f.name << f.folder << op;
            }
        }
    }
    void operationSaveUndoSave()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, folder);
        QFETCH(Operation, operation);
        m_fixture = fixture;
        m_operation = operation.name;
        onEachRoad([&](Session& s) { runOperation(s, folder, operation); });
        notePassed();
    }

    /// Some fixture of a framework with the program's road is in its reach, at the open and
    /// at the save of an edit: the comparison of the roads is made on it.
    void programRoadIsTaken()
    {
        if (!inShard(0))
            QSKIP("checked by the first part");
        m_operation = QStringLiteral("edit");
        bool read = false;
        bool saved = false;
        for (const Fixture& f : fixtures()) {
            if (read && saved)
                break;
            m_fixture = f.name;
            Session s;
            const FileLoader::ProgramRoads before = FileLoader::programRoadsTaken();
            if (!open(s, f.folder) || !hasProgramRoad(s))
                continue;
            read = read || FileLoader::programRoadsTaken().reads > before.reads;
            if (runStep(s, editing).kind != StepResult::Done || !save(s).isEmpty())
                continue;
            saved = saved || FileLoader::programRoadsTaken().saves > before.saves;
        }
        QVERIFY2(read, "no fixture is read on the program's road");
        QVERIFY2(saved, "no fixture's edit is saved on the program's road");
    }

    /// Random sequences of operations with saves between them (long mode only): after all
    /// are undone, a save gives every file its bytes again.
    void randomSequences_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<quint32>("seed");
        if (qEnvironmentVariableIntValue("LX_SAVE_PROPERTY_LONG") == 0)
            QSKIP("only with LX_SAVE_PROPERTY_LONG=1");
        const quint32 first = std::max(1, qEnvironmentVariableIntValue("LX_SAVE_PROPERTY_SEED"));
        int row = 0;
        for (const Fixture& f : fixtures()) {
            for (quint32 seed = first; seed < first + 8; ++seed) {
                if (inShard(row++))
                    QTest::addRow("%s random-%u", qPrintable(f.name), seed) << f.name << f.folder << seed;
            }
        }
    }
    void randomSequences()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, folder);
        QFETCH(quint32, seed);
        m_fixture = fixture;
        m_operation = QStringLiteral("random-%1").arg(seed);
        onEachRoad([&](Session& s) { runSequence(s, folder, seed); });
        notePassed();
    }

    /// Every listed check of a row that ran here was come to: a row that stops before it (at
    /// another listed check, or where the operation does not apply to the fixture) would keep
    /// the line without its check, and a mend could never show.
    void cleanupTestCase()
    {
        QStringList stale;
        for (auto it = expectedFailures().reasons.cbegin(); it != expectedFailures().reasons.cend(); ++it) {
            if (m_rowsPassed.contains(it.key().section(u'\t', 0, 1)) && !m_listedReached.contains(it.key()))
                stale.append(QString(it.key()).replace(u'\t', u' '));
        }
        stale.sort();
        QVERIFY2(
            stale.isEmpty(),
            qPrintable(QStringLiteral("listed checks the rows never came to: ") + stale.join(QStringLiteral(", "))));
    }

private:
    /// Runs the row on the program's road and, where it took it, again on the script's, which
    /// must give the same tree and bytes.
    void onEachRoad(const std::function<void(Session&)>& run)
    {
        Session program;
        const FileLoader::ProgramRoads before = FileLoader::programRoadsTaken();
        run(program);
        const FileLoader::ProgramRoads after = FileLoader::programRoadsTaken();
        if (!program.project || !hasProgramRoad(program) || QTest::currentTestFailed()
            || (after.reads == before.reads && after.saves == before.saves))
            return;
        if (qEnvironmentVariableIntValue("LX_SAVE_PROPERTY_VERBOSE") != 0)
            qInfo("the program's road read %llu files and saved %llu: again on the script's",
                  static_cast<unsigned long long>(after.reads - before.reads),
                  static_cast<unsigned long long>(after.saves - before.saves));
        Session script;
        FileLoader::forceScriptRoad(true);
        {
            const auto restore = qScopeGuard([] { FileLoader::forceScriptRoad(false); });
            run(script);
        }
        const FileLoader::ProgramRoads forced = FileLoader::programRoadsTaken();
        QVERIFY2(forced.reads == after.reads && forced.saves == after.saves,
                 "the program's road was taken where it was declined");
        if (!QTest::currentTestFailed())
            check("roads", roadsProblem(program, script), __FILE__, __LINE__);
    }

    void runSequence(Session& s, const QString& folder, quint32 seed)
    {
        QRandomGenerator random(seed);
        const QList<Operation> singles = singleOperations();
        if (!open(s, folder))
            return;
        const QMap<QString, QByteArray> original = readFiles(s.dir->path());
        int start = s.project->undoStack()->index();
        QMap<QString, QByteArray> floorFiles = original;
        const int count = 3 + int(random.bounded(4));
        for (int i = 0; i < count; ++i) {
            const Operation& op = singles.at(int(random.bounded(qsizetype(singles.size()))));
            if (qEnvironmentVariableIntValue("LX_SAVE_PROPERTY_VERBOSE") != 0)
                qInfo("operation %d: %s", i + 1, qPrintable(op.name));
            const QSet<QStringList> pathsBefore = idPaths(s.project.data());
            for (const Step& step : op.steps) {
                const StepResult result = runStep(s, step);
                if (result.kind == StepResult::Failed && !check("op", op.name + u' ' + result.why, __FILE__, __LINE__))
                    return;
            }
            noteTouched(s, pathsBefore);
            const bool floor = s.project->undoStack()->count() == 0;
            if (!check("save", save(s), __FILE__, __LINE__) || !check("reread", rereadProblem(s), __FILE__, __LINE__))
                return;
            if (floor) {
                // The operation ended the undo history: the undo goes back to here, to what
                // the save just gave the files.
                start = 0;
                floorFiles = readFiles(s.dir->path());
            }
            const QMap<QString, QByteArray> now = readFiles(s.dir->path());
            if (!check("reach", reachProblem(s, original, now), __FILE__, __LINE__)
                || !check("entries", entriesProblem(s, original, now), __FILE__, __LINE__))
                return;
        }
        s.project->undoStack()->setIndex(start);
        if (!check("save", save(s), __FILE__, __LINE__))
            return;
        check("undo", undoProblem(s, floorFiles), __FILE__, __LINE__);
    }

    /// Copies the fixture and opens it; false (after a failed check) when it does not open.
    bool open(Session& s, const QString& folder, bool languageLeftOut = false)
    {
        s.dir = std::make_unique<QTemporaryDir>();
        if (!check("load", s.dir->isValid() ? QString() : QStringLiteral("no temporary folder"), __FILE__, __LINE__))
            return false;
        copyFolder(folder, s.dir->path());
        // A fixture may take files of other tests: "path below tests/data<TAB>name in the fixture".
        const QString listed = QDir(s.dir->path()).filePath(QStringLiteral("files.txt"));
        for (const QByteArray& raw : readAll(listed).split('\n')) {
            const QStringList fields = QString::fromUtf8(raw).split(u'\t');
            if (fields.size() != 2 || fields.first().startsWith(u'#'))
                continue;
            const QString target = QDir(s.dir->path()).filePath(fields.at(1));
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(QStringLiteral(LX_TEST_DATA_DIR "/") + fields.at(0), target))
                return check("load", QStringLiteral("cannot copy ") + fields.at(0), __FILE__, __LINE__) && false;
        }
        QFile::remove(listed);
        // A fixture's bind-later.txt names files on disk its project file does not bind, for
        // the operations that bind a language after the open: "package<TAB>language<TAB>path".
        const QString later = QDir(s.dir->path()).filePath(QStringLiteral("bind-later.txt"));
        for (const QByteArray& raw : readAll(later).split('\n')) {
            const QStringList fields = QString::fromUtf8(raw).split(u'\t');
            if (fields.size() != 3 || fields.first().startsWith(u'#'))
                continue;
            s.laterLanguage = fields.at(1);
            s.laterFiles.append({fields.at(0), QDir(s.dir->path()).filePath(fields.at(2))});
        }
        QFile::remove(later);
        setOldTimes(s.dir->path());
        for (QDirIterator it(s.dir->path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".lexon")))
                s.projectFile = path;
        }
        if (!languageLeftOut) {
            s.laterLanguage.clear();
            s.laterFiles.clear();
        } else if (!leaveLanguageOut(s)) {
            s.laterLanguage.clear();
        }
        s.controller = std::make_unique<ProjectController>(&s.reporter);
        s.project = s.controller->loadProject(s.projectFile);
        if (s.project)
            s.loadedTree = loadedTree(s.project.data());
        QString problem;
        if (!s.project)
            problem = QStringLiteral("the fixture does not open: ") + s.reporter.describe();
        else if (!s.reporter.errors.isEmpty())
            problem = QStringLiteral("the fixture opens with errors: ") + s.reporter.describe();
        return check("load", problem, __FILE__, __LINE__) && s.project;
    }

    static StepResult runStep(Session& s, const Step& step)
    {
        s.reporter.clear();
        try {
            StepResult result = step(s);
            if (result.kind == StepResult::Done && !s.reporter.errors.isEmpty())
                return {StepResult::Failed, s.reporter.describe()};
            return result;
        } catch (const std::exception& e) {
            return {StepResult::Failed, QStringLiteral("threw: ") + QString::fromUtf8(e.what())};
        }
    }

    void runOperation(Session& s, const QString& folder, const Operation& operation)
    {
        const QList<Step>& steps = operation.steps;
        const bool noAction = steps.isEmpty();
        if (!open(s, folder, operation.languageLeftOut))
            return;
        if (operation.refusedFile) {
            const StepResult refused = runStep(s, refusingOneFile);
            if (refused.kind == StepResult::NotApplicable) {
                qInfo("not applicable to this fixture: %s", qPrintable(refused.why));
                return;
            }
            if (!check("load", refused.why, __FILE__, __LINE__))
                return;
        }
        const QMap<QString, QByteArray> original = readFiles(s.dir->path());
        if (operation.saveEmptyFlipped) {
            // As the project's settings dialog sets it; the undo back to the start keeps it.
            PropertyBool* saveEmpty = s.project->editorConfiguration()->saveEmptyTranslationsProperty();
            saveEmpty->setValue(!saveEmpty->value(), QStringLiteral("change save empty translations"));
            qInfo("save empty translations %s for this row", saveEmpty->value() ? "on" : "off");
        }

        if (noAction) {
            if (!check("save", save(s), __FILE__, __LINE__))
                return;
            // Nor is a file made: a language without a file of a namespace stays without it.
            const QMap<QString, QByteArray> now = readFiles(s.dir->path());
            QStringList made;
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                if (!original.contains(it.key()))
                    made.append(it.key() + QStringLiteral(" is new"));
            }
            const QString problem = (QStringList{reachProblem(s, original, now)} + made).join(u'\n').trimmed();
            if (!check("nowrite", problem, __FILE__, __LINE__))
                return;
            check("reread", rereadProblem(s), __FILE__, __LINE__);
            return;
        }

        GUndoStack* stack = s.project->undoStack();
        // A language bound after the open is part of the row's start: the binding reaches no
        // file, and the undo goes back to it.
        qsizetype first = 0;
        if (operation.languageLeftOut && !operation.bindUndone && !steps.isEmpty()) {
            const StepResult result = runStep(s, steps.first());
            if (result.kind == StepResult::NotApplicable) {
                qInfo("not applicable to this fixture: %s", qPrintable(result.why));
                return;
            }
            if (!check("op", result.why, __FILE__, __LINE__))
                return;
            first = 1;
        }
        int start = stack->index();
        // Where a step ends the undo history, the undo goes back to it: the files as they are then.
        QMap<QString, QByteArray> atStart = original;
        const QSet<QStringList> pathsBefore = idPaths(s.project.data());
        QString failed;
        for (const Step& step : steps.mid(first)) {
            const bool unsaved = s.controller->isModified();
            const StepResult result = runStep(s, step);
            if (result.kind == StepResult::NotApplicable) {
                qInfo("not applicable to this fixture: %s", qPrintable(result.why));
                return;
            }
            if (result.kind == StepResult::Failed) {
                failed = result.why;
                break;
            }
            if (stack->count() == 0) {
                // What the files hold at that point: what is on disk, or, after changes not
                // saved yet, what a save then gives them.
                start = 0;
                if (unsaved && !check("floor-save", save(s), __FILE__, __LINE__))
                    return;
                atStart = readFiles(s.dir->path());
            }
        }
        if (!check("op", failed, __FILE__, __LINE__))
            return;
        const int done = stack->index();
        noteTouched(s, pathsBefore);

        if (!check("save", save(s), __FILE__, __LINE__))
            return;
        const QMap<QString, QByteArray> afterOp = readFiles(s.dir->path());
        bool goOn = check("reach", reachProblem(s, original, afterOp), __FILE__, __LINE__);
        goOn = goOn && check("entries", entriesProblem(s, original, afterOp), __FILE__, __LINE__);
        if (goOn && !s.editedFile.isEmpty() && steps.size() == 1)
            goOn = check("diff", diffProblem(s, original, afterOp), __FILE__, __LINE__);
        goOn = goOn && check("reread", rereadProblem(s), __FILE__, __LINE__);
        goOn = goOn && check("tool", toolProblem(s, original, afterOp), __FILE__, __LINE__);
        if (!goOn)
            return;

        // Saved once more without a change: nothing is written.
        setOldTimes(s.dir->path());
        if (!check("again-save", save(s), __FILE__, __LINE__))
            return;
        {
            const QSet<QString> touched = std::exchange(s.touched, {});
            const bool same = check("again", reachProblem(s, afterOp, readFiles(s.dir->path())), __FILE__, __LINE__);
            s.touched = touched;
            if (!same)
                return;
        }

        // Undone and saved: every file as it was; again after a redo and a second undo.
        stack->setIndex(start);
        if (!check("undo-save", save(s), __FILE__, __LINE__))
            return;
        if (!check("undo", undoProblem(s, atStart), __FILE__, __LINE__))
            return;
        stack->setIndex(done);
        if (!check("redo-save", save(s), __FILE__, __LINE__))
            return;
        if (!check("redo", differingFiles(afterOp, readFiles(s.dir->path())), __FILE__, __LINE__))
            return;
        stack->setIndex(start);
        if (!check("undo-again-save", save(s), __FILE__, __LINE__))
            return;
        check("undo-again", undoProblem(s, atStart), __FILE__, __LINE__);
    }
};

QTEST_GUILESS_MAIN(tst_SaveProperty)
#include "tst_saveproperty.moc"
