// The files of the script frameworks (properties, JSON, i18next, YAML, Laravel PHP, ARB) after
// an operation and its undo, through the controller as the window runs it: what the project
// does not show (comments, lists, numbers, anchors, "@key" metadata) stays, an undo gives the
// files their bytes back, a text is never written over a value the project does not show,
// and no file gains an entry the user gave no text. Every written file is read back by the
// parser of its runtime.

#include "core/clipboard.h"
#include "core/datadirectory.h"
#include "exchange/importercsv.h"
#include "loaders/scripts/fileloader.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treemanipulator.h"
#include "project/itemselectionmodel.h"
#include "project/nodetextcodec.h"
#include "project/projectcontroller.h"
#include "project/treenodeclipboard.h"
#include "properties/gundostack.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"
#include "support/treedump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// One file of a fixture. Its bytes serve twice: Opened::open() writes them to disk before the
// project loads, and filesAsBound() later compares the disk with them. A test that changes a file
// on purpose can therefore move the baseline by assigning new bytes, as
// reloadReplacesTheLoadedBytes() does.
struct FileSpec
{
    // May hold folders, as in "lang/de-DE/messages.php"; writeAll() creates them. For a framework
    // with language folders projectFile() binds the parent folder, so the file's own name stays
    // out of the project file and shows up as a part of the ID paths, as in
    // "main/messages/greeting".
    QString path; // below the project's folder
    // The code under which the project file lists the language and by which tests look up a
    // translation. Several files of a list may share it, as the namespaces of one language folder
    // do.
    QString language;
    // Compared byte for byte, so line endings, blanks and quoting are part of the expectation, not
    // just the texts.
    QByteArray bytes;
};
using Files = QList<FileSpec>;

using Operation = std::function<bool(ProjectController&, const QSharedPointer<Project>&)>;

// The macro has to expand to a string literal, because it is joined with the folder's literal at
// compile time. The name is read as Latin-1, which is enough for the ASCII names of the helper
// scripts passed in.
QString dataFile(const char* name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/project/scriptsaves/") + QLatin1String(name);
}

using testsupport::bytesOrMissing;

// Creates the missing folders first, since opening a file for writing does not. A folder that
// could not be made shows up as a failed open. The file is opened without text mode, so "\r\n" and
// "\n" in a fixture reach the disk as given on any platform, and a short write counts as a
// failure.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    // The path of the file's folder, not of the file: mkpath() on the full path would create a
    // folder where the file belongs.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// For these two frameworks a language is bound by its folder and the files inside are found by the
// program; for the others in this test a language is bound by one file. projectFile() chooses the
// bound path by this answer.
bool languageDir(const QString& framework)
{
    return framework == QLatin1String("i18next") || framework == QLatin1String("laravel");
}

/// A project file binding the files, each to its language (language folders bind the folder).
QByteArray projectFile(const QString& framework, const Files& files, const QString& primary,
                       const QString& encoding = QString())
{
    // The codes in the order of their first file. They serve both to skip repeats in the loop and
    // to write the language elements below.
    QStringList languages;
    QString urls;
    for (const FileSpec& file : files) {
        // A language gets one binding. With phpNamespaces() the four files give two, "lang/en-US"
        // and "lang/de-DE", and the second file of each language is reached through its folder. In
        // a framework without language folders a second file of the same language would stay
        // unbound, so such fixtures hold one file per language.
        if (languages.contains(file.language))
            continue;
        languages << file.language;
        // "lang/de-DE/messages.php" becomes "lang/de-DE" for Laravel, while "en.yaml" stays as it
        // is for YAML.
        const QString path = languageDir(framework) ? QFileInfo(file.path).path() : file.path;
        // Path and language go in with one arg() call, so a "%2" inside a path would not be taken
        // for the second place. The values enter the XML as they are, so a fixture's paths and
        // codes have to do without characters such as '&' and '<'.
        urls += QStringLiteral("<translation_url><path>%1</path><language>%2</language></translation_url>")
                    .arg(path, file.language);
    }
    // XLIFF files hold the source texts beside their targets.
    const bool embedded = framework == QLatin1String("xliff");
    // The XLIFF fixture has files for de-DE and fr-FR alone, while en-US lives in their source
    // elements. Here en-US is put in front, so the project lists en-US, de-DE, fr-FR and binds two
    // files. Without it the primary language named at the end would be missing from the list.
    if (embedded && !languages.contains(primary))
        languages.prepend(primary);
    // Built after the primary language was put in, so that the list in the project file includes
    // it.
    QString languageElements;
    for (const QString& language : languages)
        languageElements += QStringLiteral("<language><code>%1</code></language>").arg(language);
    // The project has one package called "main", which is why the ID paths in the tables begin
    // with "main/". The places are filled in one pass: %2 the languages, %3 the bindings, %5 the
    // flag for embedded sources, and %6 a configuration element that vanishes when no encoding is
    // given, which leaves the framework's default in force.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<lexonedit_project lx_version=\"5.7.0\" version=\"1.3\">"
                          "<framework>%1</framework><filename>project.lexon</filename>"
                          "<source_root_dir></source_root_dir>"
                          "<folder_node><name></name><children><package_node><name>main</name><children/>"
                          "</package_node></children></folder_node>"
                          "<embedded_source_texts>%5</embedded_source_texts>"
                          "<isTemplateProject>false</isTemplateProject>"
                          "<languages>%2</languages>"
                          "<translation_packages><translation_package><name>main</name>"
                          "<translation_urls>%3</translation_urls></translation_package></translation_packages>"
                          "%6<primary_language>%4</primary_language></lexonedit_project>\n")
        .arg(framework, languageElements, urls, primary, embedded ? u"true" : u"false",
             encoding.isEmpty()
                 ? QString()
                 : QStringLiteral("<configuration><encoding>%1</encoding></configuration>").arg(encoding))
        .toUtf8();
}

/// What the file's runtime reads of it ("key=value" lines, sorted), or a null array with the
/// reason in `problem` where it refuses the file. PHP, PO and XML files are only checked (`php -l`,
/// `msgfmt -c`, `xmllint`).
QByteArray runtimeReading(const QString& path, QString* problem)
{
    // The reader is chosen by the file's suffix. PHP, PO, XLIFF and RESX files get a syntax check,
    // properties files go through a small Java program, and what remains (JSON, YAML, ARB) goes
    // through a Python script. runtimeInstalled() picks the tool by the same suffixes, so a new
    // format has to be added in both.
    QProcess process;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("php"))
        process.start(QStringLiteral("php"), {QStringLiteral("-l"), path});
    else if (suffix == QLatin1String("po"))
        process.start(QStringLiteral("msgfmt"),
                      {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), path});
    else if (suffix == QLatin1String("xlf") || suffix == QLatin1String("resx"))
        process.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    else if (suffix == QLatin1String("properties"))
        process.start(QStringLiteral("java"), {dataFile("ReadProperties.java"), path});
    else
        process.start(QStringLiteral("python3"), {dataFile("readback.py"), path});
    // Waits up to a minute. A tool that does not start, hangs, crashes or exits with another code
    // than 0 ends in the same branch, and what it printed on both channels becomes the problem
    // text. Callers ask runtimeInstalled() first, so that a missing tool is not taken for a
    // refused file.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *problem = QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput());
        // The null array is the sign of refusal. Callers have to test isNull(), because an empty
        // but non-null array means that the tool accepted the file.
        return QByteArray();
    }
    // A check that passes may print nothing: an empty reading, not a refusal.
    const QByteArray reading = process.readAllStandardOutput();
    // Output that was never written can come back as a null array. Replacing it with "" keeps a
    // silent success, such as that of xmllint with --noout, apart from the null returned on
    // refusal.
    return reading.isNull() ? QByteArray("") : reading;
}

/// Whether the tool that reads such a file is installed here.
bool runtimeInstalled(const QString& path)
{
    // Mirrors the choice in runtimeReading(): "php" for .php, "java" for .properties, "msgfmt" for
    // .po, "xmllint" for .xlf and .resx, and "python3" for the rest. The choice has to agree with
    // the one there, or a test would ask for one tool and run another.
    const QString suffix = QFileInfo(path).suffix();
    const char* tool = suffix == QLatin1String("php")                       ? "php"
        : suffix == QLatin1String("properties")                             ? "java"
        : suffix == QLatin1String("po")                                     ? "msgfmt"
        : suffix == QLatin1String("xlf") || suffix == QLatin1String("resx") ? "xmllint"
                                                                            : "python3";
    // Looks for the executable on the search path and nothing more. Whether a script it would run
    // can load what it needs is not established here.
    return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty();
}

// Splits at '/', so "main/menu/open" asks for the names main, menu and open. A name that contains
// a slash cannot be addressed this way. Callers treat a null result as "no such node", and after a
// reload or an undo they look the node up again instead of keeping the pointer.
TreeNode* nodeAt(const QSharedPointer<Project>& project, const QString& path)
{
    return project->findNode(path.split(u'/'));
}

// Builds the operation but does not run it. The table functions call this before a project exists,
// so the paths are captured by value and turned into nodes when the test calls the operation. The
// action then works on the controller's selection, which is the way the window hands over what the
// user marked.
Operation selecting(const QStringList& paths, const std::function<bool(ProjectController&)>& action)
{
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        QList<TreeNode*> nodes;
        for (const QString& path : paths) {
            TreeNode* node = nodeAt(project, path);
            // A wrong path in a table would otherwise show up as a bare failed QVERIFY; the
            // warning names the path. The return comes before the selection is touched, so a list
            // with one bad path acts on none of its nodes.
            if (!node) {
                qWarning("no node at %s", qPrintable(path));
                return false;
            }
            nodes << node;
        }
        // Set once the whole list is resolved, because the controller's remove and move calls take
        // the nodes from the selection and not as arguments.
        controller.selectionModel()->setSelection(nodes);
        return action(controller);
    };
}

// Answers true once the node was found and the call made. Whether the deletion took effect is left
// to the caller, which looks at the undo stack or at the bytes after a save.
Operation removing(const QString& path)
{
    return selecting({path}, [](ProjectController& controller) {
        controller.removeSelectedIds();
        return true;
    });
}

/// Deletes the IDs one after the other, each its own step.
Operation removingAll(const QStringList& paths)
{
    // Differs from one deletion of several marked nodes: the nodes are looked up one at a time,
    // after the deletions before them. A path that an earlier deletion already took away therefore
    // makes the operation fail. The shop rows use it to empty a file step by step.
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        for (const QString& path : paths) {
            if (!removing(path)(controller, project))
                return false;
        }
        return true;
    };
}

// The target need not exist. "main/moved" in the tables is a folder the move creates. With copy
// set, the original stays and the same controller call makes a second node. A null result means
// that the controller placed nothing, and the operation answers false.
Operation moving(const QString& path, const QString& target, bool copy = false)
{
    return selecting({path}, [=](ProjectController& controller) {
        return controller.copyOrMoveSelectedIds(target.split(u'/'), copy) != nullptr;
    });
}

// Hands over the paths as one selection, so the file loses its last texts within a single call.
// The namespace tests need that: two separate moves would pass through a state in which the file
// still has texts.
Operation movingAll(const QStringList& paths, const QString& target)
{
    return selecting(paths, [=](ProjectController& controller) {
        return controller.copyOrMoveSelectedIds(target.split(u'/'), false) != nullptr;
    });
}

// The controller answers with an error object, and an unset one means success, hence the negation.
// A missing node gives false without a warning, unlike the operations built by selecting().
Operation renaming(const QString& path, const QString& name)
{
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        TreeNode* node = nodeAt(project, path);
        return node && !controller.renameNode(node, name).isSet();
    };
}

// Creates the ID and, if a language is given, sets its text afterwards. The two calls leave two
// steps on the undo stack, so a test that undoes an add has to count the steps and not assume one.
// Without a language the new ID keeps no text at all.
Operation adding(const QString& path, const QString& language = QString(), const QString& text = QString())
{
    return [=](ProjectController& controller, const QSharedPointer<Project>&) {
        ConceptNode* id = controller.addTranslationId(path.split(u'/'));
        if (!id)
            return false;
        // A language the project does not have yields no translation and makes the operation fail,
        // although the ID has been added by then. A table row with a mistyped code is thus
        // reported and not passed over.
        if (!language.isEmpty()) {
            Translation* translation = id->findTranslation(language, QString());
            if (!translation)
                return false;
            translation->setText(text, QStringLiteral("edit"));
        }
        return true;
    };
}

/// The operations in turn, as one operation.
Operation inTurn(const QList<Operation>& operations)
{
    // Stops at the first operation that fails. Steps made before it stay on the undo stack, which
    // does no harm here since the test that gets false ends.
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        for (const Operation& operation : operations) {
            if (!operation(controller, project))
                return false;
        }
        return true;
    };
}

/// "Save empty translations" off, as a setting of the project (no undo step).
Operation withoutEmptyTranslations()
{
    return [](ProjectController&, const QSharedPointer<Project>& project) {
        // As the change leaves no step, operationSaveUndoSave() does not count it among the steps
        // it takes back, and the setting stays off through its undo and redo rounds.
        project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        return true;
    };
}

/// Copy as the window's menu copies (for a cut, then Delete) and paste into the target folder.
Operation pasting(const QString& path, const QString& target, bool cut)
{
    // The order matters. The node is copied while it is still in the tree, then deleted if this is
    // a cut, and only then is the target folder looked up, so that the lookup sees the tree as the
    // deletion left it.
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        TreeNode* node = nodeAt(project, path);
        if (!node)
            return false;
        // A clipboard local to this call. It lives until the paste has read it, and two rows
        // cannot see each other's content.
        MemoryClipboard memory;
        TreeNodeClipboard clipboard(&memory);
        clipboard.setProject(project);
        clipboard.copyNodesWithIds({node});
        // A cut is a copy followed by the deletion the Delete key makes, so the removal and the
        // paste are separate changes to the project. If the paste is refused, the node stays
        // deleted until it is undone.
        if (cut) {
            controller.selectionModel()->setSelection({node});
            controller.removeSelectedIds();
        }
        return !clipboard.paste(nodeAt(project, target)).error.isSet();
    };
}

Operation cuttingAndPasting(const QString& path, const QString& target)
{
    return pasting(path, target, true);
}

/// Edit > Duplicate's road: the copy in the original's folder under a free name.
Operation duplicating(const QString& path)
{
    // Works through the tree manipulator on the project, not through the controller, and needs no
    // selection. The free name is the original's with a number: a copy of "total" appears as
    // "total2", which copyStartsFromTheOriginalsMetadata() relies on.
    return [=](ProjectController&, const QSharedPointer<Project>& project) {
        NodeTextCodec codec;
        TreeNode* node = nodeAt(project, path);
        return node && TreeManipulator(project).duplicate(node, codec) != nullptr;
    };
}

/// The comment of the ID at the path, as the window's comment field sets it.
Operation commenting(const QString& path, const QString& comment)
{
    return [=](ProjectController&, const QSharedPointer<Project>& project) {
        // The cast gives null both for a path that leads nowhere and for a folder, so one test
        // covers the two. Comments are set on IDs here.
        auto* id = dynamic_cast<ConceptNode*>(nodeAt(project, path));
        if (!id)
            return false;
        id->setComment(comment, QStringLiteral("comment"));
        return true;
    };
}

// Changes the text of an ID that exists already; adding() is the one that creates. An empty text
// is a valid value and stands for a text the user cleared, which the tests of empty translations
// use.
Operation editing(const QString& path, const QString& language, const QString& text)
{
    return [=](ProjectController&, const QSharedPointer<Project>& project) {
        auto* id = dynamic_cast<ConceptNode*>(nodeAt(project, path));
        // Guards the two ways to miss: no ID at the path, or no translation in this language.
        // Either makes the operation fail before anything is changed.
        Translation* translation = id ? id->findTranslation(language, QString()) : nullptr;
        if (!translation)
            return false;
        translation->setText(text, QStringLiteral("edit"));
        return true;
    };
}

/// The text of the ID at the path in the language, as Import reads it from a CSV table
/// (written as the export writes one) and applies it.
Operation importing(const QString& table, const QString& path, const QString& language, const QString& text)
{
    // Writes a table with one ID and one language to disk, reads it and applies it. That makes the
    // text pass through CSV quoting and the importer before it reaches the project, so characters
    // that this road could lose are tested along with the file format.
    return [=](ProjectController&, const QSharedPointer<Project>& project) {
        const TreeNode* id = nodeAt(project, path);
        if (!id)
            return false;
        const QString full = id->translationId(FullId);
        // The full ID carries the package in front of a colon. The part before it goes into the
        // Package column and the part after it into the Translation ID column, which together let
        // the importer find the ID again.
        const qsizetype colon = full.indexOf(u':');
        // The UTF-8 byte order mark, so that a table with umlauts or line separators is recognised
        // as UTF-8.
        QByteArray bytes("\xEF\xBB\xBF");
        // Two rows: the headings, with the language code as the name of the third column, and the
        // one row of data.
        for (const QStringList& row :
             {QStringList{QStringLiteral("Package"), QStringLiteral("Translation ID"), language},
              QStringList{full.left(colon), full.mid(colon + 1), text}}) {
            QStringList cells;
            // Taken by value because replace() changes the string in place and the row is
            // constant. Every cell is quoted and a quote inside it is doubled: say "hi" becomes
            // "say ""hi""". A semicolon, CR or LF within the text then stays part of the cell and
            // does not end it.
            for (QString cell : row)
                cells << u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
            bytes += cells.join(u';').toUtf8() + '\n';
        }
        if (!writeAll(table, bytes))
            return false;
        ImporterCSV importer;
        // Reading the table and applying it are separate calls. A table that cannot be read ends
        // here, before the project is touched.
        const LexonError read = importer.read(project, table);
        if (read.isSet()) {
            qWarning("%s", qPrintable(read.text()));
            return false;
        }
        const ImportResult result = importer.importFile({language}, false, false, Importer::KeepApproved);
        if (result.error.isSet())
            qWarning("%s", qPrintable(result.error.text()));
        // An import without an error is not enough: it must also report exactly one node. A table
        // whose ID matched nothing would otherwise pass as a success and leave the old text in
        // place.
        return !result.error.isSet() && result.nodes.size() == 1;
    };
}

// The fixtures: two languages each, with what the project does not show.
const QByteArray propertiesEn = "# Messages of the application\n"
                                "# the window's title\n"
                                "title=Overview\n"
                                "\n"
                                "# menu entries\n"
                                "menu.open=Open\n"
                                "menu.close=Close\n"
                                "! the last line\n"
                                "footer=Bye\n";
// Spells the same keys with "=", " = " and " : " and its umlauts as escapes, and has a comment
// before menu.close that the English file lacks. A save that rewrote lines in one style would
// change these bytes.
const QByteArray propertiesDe = "# Meldungen\n"
                                "title=\\u00DCbersicht\n"
                                "menu.open = \\u00D6ffnen\n"
                                "# schlie\\u00DFen\n"
                                "menu.close : Schlie\\u00DFen\n"
                                "footer=Tsch\\u00FCss\n";
// The object "order" holds a list and a number and no text, so the project shows no ID below it,
// and the same goes for "b". Moving checkout into order, or renaming "a" to "b", therefore meets
// something in the file that the tree does not know of.
const QByteArray i18nextEn = "{\n"
                             "  \"checkout\": {\n"
                             "    \"title\": \"Checkout\"\n"
                             "  },\n"
                             "  \"order\": {\n"
                             "    \"steps\": [\"Cart\", \"Pay\"],\n"
                             "    \"max\": 3\n"
                             "  },\n"
                             "  \"b\": [1, 2],\n"
                             "  \"a\": \"Alpha\"\n"
                             "}\n";
// The same keys on a single line, so the writer has to follow each file's own layout and cannot
// take the indentation from the English one. The text of "a" equals the English on purpose of the
// data alone: an edit of it still concerns one file.
const QByteArray i18nextDe = "{\"checkout\": {\"title\": \"Kasse\"}, \"order\": {\"steps\": [\"Korb\", \"Zahlen\"], "
                             "\"max\": 3}, \"b\": [1, 2], \"a\": \"Alpha\"}\n";
// Holds what a reader would lose by writing back plain values: comments at line ends, the anchor
// "&sizes" with its alias, a list in brackets and a number.
const QByteArray yamlEn = "# greetings\n"
                          "greeting: Hello  # says hi\n"
                          "sizes: &sizes [1, 2]\n"
                          "again: *sizes\n"
                          "menu:\n"
                          "  open: Open   # the verb\n"
                          "  close: Close\n"
                          "  count: 3\n";
// Indented by four blanks, with three blanks before one value and both kinds of quotes, and
// without the keys "again" and "count". A change has to keep the style of the line it touches, and
// the missing keys must not appear.
const QByteArray yamlDe = "greeting: Hallo # sagt hallo\n"
                          "sizes: [1, 2]\n"
                          "menu:\n"
                          "    open:   \"Öffnen\"\n"
                          "    close: 'Schließen'\n";
// The comments stand on lines of their own and behind an entry, and 'count' is a number the
// project does not show. Entries end with a comma, the last one too.
const QByteArray phpEn = "<?php\n"
                         "\n"
                         "// Messages of the application\n"
                         "return [\n"
                         "    // says hi\n"
                         "    'greeting' => 'Hello',\n"
                         "    'menu' => [\n"
                         "        'open' => 'Open', // the verb\n"
                         "        'close' => 'Close',\n"
                         "    ],\n"
                         "    'count' => 3,\n"
                         "];\n";
// Uses the long array() form, an arrow without blanks around it, two kinds of quotes and a nested
// array on one line. It holds no 'count', so its content is texts and a comment.
const QByteArray phpDe = "<?php\n"
                         "return array(\n"
                         "  'greeting'=>\"Hallo\", // sagt hallo\n"
                         "  'menu' => array('open' => 'Öffnen', 'close' => 'Schließen'),\n"
                         ");\n";
// The template of the ARB pair. Its "@" entries carry placeholders with types and formats, and
// "optionalParameters" sits on one line among indented members. That object tells whether a block
// was kept as written or built anew.
const QByteArray arbEn = "{\n"
                         "  \"@@locale\": \"en\",\n"
                         "  \"hello\": \"Hello {name}\",\n"
                         "  \"@hello\": {\n"
                         "    \"description\": \"Greets the user\",\n"
                         "    \"placeholders\": {\n"
                         "      \"name\": {\n"
                         "        \"type\": \"String\",\n"
                         "        \"example\": \"Bob\"\n"
                         "      }\n"
                         "    }\n"
                         "  },\n"
                         "  \"total\": \"{amount} in all\",\n"
                         "  \"@total\": {\n"
                         "    \"placeholders\": {\n"
                         "      \"amount\": {\n"
                         "        \"type\": \"double\",\n"
                         "        \"format\": \"currency\",\n"
                         "        \"optionalParameters\": {\"decimalDigits\": 2}\n"
                         "      }\n"
                         "    }\n"
                         "  },\n"
                         "  \"bye\": \"Bye\"\n"
                         "}\n";
// Its "@" entries hold descriptions and no placeholders, unlike the template's. "@total" has a
// description here and none in the English file, so a copy of metadata from one file to the other
// would be seen.
const QByteArray arbDe = "{\n"
                         "  \"@@locale\": \"de\",\n"
                         "  \"hello\": \"Hallo {name}\",\n"
                         "  \"@hello\": {\n"
                         "    \"description\": \"Begrüßt den Nutzer\"\n"
                         "  },\n"
                         "  \"total\": \"{amount} insgesamt\",\n"
                         "  \"@total\": {\n"
                         "    \"description\": \"Die Summe\"\n"
                         "  },\n"
                         "  \"bye\": \"Tschüss\"\n"
                         "}\n";

// ARB files with a section marker and the metadata of a message long gone.
const QByteArray arbSectionsEn = "{\n"
                                 "  \"@@locale\": \"en\",\n"
                                 "  \"@_PROFILE\": {},\n"
                                 "  \"a\": \"A\",\n"
                                 "  \"@a\": {\n"
                                 "    \"description\": \"The first\"\n"
                                 "  },\n"
                                 "  \"@oldKey\": {\n"
                                 "    \"description\": \"Went long ago\"\n"
                                 "  },\n"
                                 "  \"@_SETTINGS\": {},\n"
                                 "  \"b\": \"B\"\n"
                                 "}\n";
// Has the section markers but no "@oldKey", so a leftover of one file must not spread to the
// other. "b" is the last entry in both, which makes its deletion take the comma of the line before
// it as well.
const QByteArray arbSectionsDe = "{\n"
                                 "  \"@@locale\": \"de\",\n"
                                 "  \"@_PROFILE\": {},\n"
                                 "  \"a\": \"Ah\",\n"
                                 "  \"@_SETTINGS\": {},\n"
                                 "  \"b\": \"Be\"\n"
                                 "}\n";

// The source language comes first and German second, an order several tests count on when they
// take files.first() and files.last(). It also agrees with the en-US that Opened::open() uses as
// the primary language by default.
Files properties()
{
    return {{"messages_en.properties", "en-US", propertiesEn}, {"messages_de.properties", "de-DE", propertiesDe}};
}
// The file name without its suffix is a level of the tree, so the IDs begin with "main/common/".
Files i18next()
{
    return {{"locales/en-US/common.json", "en-US", i18nextEn}, {"locales/de-DE/common.json", "de-DE", i18nextDe}};
}
// One file per language, bound by its own path. The mappings of the file are the folders below
// "main".
Files yaml()
{
    return {{"en.yaml", "en-US", yamlEn}, {"de.yaml", "de-DE", yamlDe}};
}
// As with i18next, the file gives a level of the tree: 'greeting' is found at
// "main/messages/greeting".
Files php()
{
    return {{"lang/en-US/messages.php", "en-US", phpEn}, {"lang/de-DE/messages.php", "de-DE", phpDe}};
}
// Message names are flat, so the IDs stand directly below "main".
Files arb()
{
    return {{"app_en.arb", "en-US", arbEn}, {"app_de.arb", "de-DE", arbDe}};
}

// Files of one namespace beside those above, and ones that hold texts alone.
const QByteArray phpOtherEn = "<?php\n\nreturn [\n    'bye' => 'Bye',\n];\n";
// The second namespace gives the moves of the first one's texts a place to go to and shows that a
// file the operation did not concern stays.
const QByteArray phpOtherDe = "<?php\n\nreturn [\n    'bye' => 'Tschüss',\n];\n";
// Holds texts and nothing else, in contrast to phpDe with its comment and to phpEn with its number
// and comments. When its texts go, nothing is left that would justify keeping the file, so this is
// the fixture whose file disappears.
const QByteArray phpTextsDe = "<?php\n"
                              "\n"
                              "return [\n"
                              "    'greeting' => 'Hallo',\n"
                              "    'menu' => [\n"
                              "        'open' => 'Öffnen',\n"
                              "        'close' => 'Schließen',\n"
                              "    ],\n"
                              "];\n";
const QByteArray i18nextOtherEn = "{\n  \"bye\": \"Bye\"\n}\n";
// Has the key of its English partner alone, so a search for "'bye'" or "\"bye\"" is enough to see
// that the namespace was left in place.
const QByteArray i18nextOtherDe = "{\n  \"bye\": \"Tschüss\"\n}\n";
// The i18next counterpart of phpTextsDe: no list and no number, so the file is removed with its
// last text, while the English one stays for its list and number.
const QByteArray i18nextTextsDe = "{\n  \"checkout\": {\n    \"title\": \"Kasse\"\n  },\n  \"a\": \"Alpha\"\n}\n";

// The order is relied on by index. Position 0 is English messages, 1 German messages, 2 and 3 the
// files called other. fileWithoutTextsKeepsTheRest() lines up its expectations with it, and other
// tests take at(1) and last() for German files.
Files phpNamespaces()
{
    return {{"lang/en-US/messages.php", "en-US", phpEn},
            {"lang/de-DE/messages.php", "de-DE", phpTextsDe},
            {"lang/en-US/other.php", "en-US", phpOtherEn},
            {"lang/de-DE/other.php", "de-DE", phpOtherDe}};
}
// Same order as phpNamespaces(), so the tests can treat both lists alike: at(1) is the German file
// with texts alone and last() the German file of the second namespace.
Files i18nextNamespaces()
{
    return {{"locales/en-US/common.json", "en-US", i18nextEn},
            {"locales/de-DE/common.json", "de-DE", i18nextTextsDe},
            {"locales/en-US/other.json", "en-US", i18nextOtherEn},
            {"locales/de-DE/other.json", "de-DE", i18nextOtherDe}};
}

/// A table row's fixture: its name, framework and files, and an ID of them.
struct FixtureId
{
    // Goes into the name of the table row, so it has to differ between the entries of one table.
    const char* name;
    QString framework;
    Files files;
    // Has to name an ID with a text in the German file, since the tests type over it or move it.
    QString path;
};

/// A project over copies of the files, loaded through the controller.
struct Opened
{
    // Declared first and thus destroyed last, so the folder still exists while the project and the
    // controller are torn down. Each Opened has a folder of its own, which keeps rows from seeing
    // each other's files.
    QTemporaryDir dir;
    // Collects what the program would show the user. The controller keeps a pointer to it, so it
    // has to be declared before the controller and outlive it.
    RecordingErrorReporter reporter;
    ProjectController controller{&reporter};
    // Null until open() has loaded it. A test that loads the project again through the same
    // controller has to assign it anew, or undoTo() and the lookups would work on the old one.
    QSharedPointer<Project> project;
    // What filesAsBound() expects on disk. Set by open(), and replaced by tests that change a file
    // from outside or bind a language later.
    Files files;

    /// The project's encoding of its files, where not the framework's default.
    QString encoding;

    // Writes the files, then the project file that refers to them, then loads it through the
    // controller as the program does. The encoding member has to be set before the call, because
    // it goes into the project file. The folder is new, so a project file from an earlier run
    // cannot interfere.
    bool open(const QString& framework, const Files& bound, const QString& primary = QStringLiteral("en-US"),
              bool keepOriginalOrder = true)
    {
        files = bound;
        for (const FileSpec& file : files) {
            if (!writeAll(dir.filePath(file.path), file.bytes))
                return false;
        }
        if (!writeAll(projectPath(), projectFile(framework, files, primary, encoding)))
            return false;
        // The project is assigned before the errors are looked at. A load that names an unreadable
        // file can thus answer false and still leave a usable project, which
        // unreadableFileOfAFolderHidesOnlyItself() depends on.
        project = controller.loadProject(projectPath());
        if (!project)
            return false;
        // Sorting a file is an explicit edit; these saves keep each file's order.
        if (keepOriginalOrder)
            project->editorConfiguration()->setTranslationOrder(EditorConfiguration::KeepOriginal);
        // Errors make the answer false; warnings do not. A test for which a warning matters has to
        // look at the reporter itself.
        return reporter.errorTexts().isEmpty();
    }

    QString projectPath() const { return dir.filePath(QStringLiteral("project.lexon")); }
    /// Undoes every step after the undo stack's index `at`.
    void undoTo(int at)
    {
        // Goes by the index and not by a count, so it is right however many steps an operation
        // made. If the stack already stands at or below the given index nothing happens. It does
        // not save: the files change with the save that follows.
        while (project->undoStack()->index() > at)
            project->undoStack()->undo();
    }
    // Writes to the path the project was loaded from. Several tests call it with nothing changed,
    // to establish that a save alone leaves the bytes as they are.
    bool save() { return controller.saveProject(projectPath()); }
    // Gathers the errors since the start or the last clear() of the reporter. A test that looks at
    // one action by itself has to clear it first.
    QString errors() const { return reporter.errorTexts().join(u'\n'); }

    /// False after the first file whose bytes differ from the fixture's, with its diff.
    bool filesAsBound(int line) const
    {
        // A removed file counts as a difference as well, since its place is read by
        // bytesOrMissing(). The caller passes its own line, so that the report points at the check
        // in the test and not at this helper.
        for (const FileSpec& file : files) {
            if (!testsupport::compareText(bytesOrMissing(dir.filePath(file.path)), file.bytes, qPrintable(file.path),
                                          "the bound file", __FILE__, line))
                return false;
        }
        return true;
    }

    /// False where a file's runtime refuses it, with its words.
    bool runtimesReadFiles() const
    {
        // Goes through the bound files and asks the tool of each. Files that are gone are passed
        // over, since a save may rightly have removed them, and so are files whose tool is not
        // installed. Properties files are left to the tests that compare their reading, so a true
        // answer says nothing about those.
        for (const FileSpec& file : files) {
            const QString path = dir.filePath(file.path);
            if (!QFileInfo::exists(path) || !runtimeInstalled(path)
                || QFileInfo(path).suffix() == QLatin1String("properties"))
                continue;
            QString problem;
            // Tests for null and not for empty: a PHP or XML check that passes may have no output.
            if (runtimeReading(path, &problem).isNull()) {
                // Prints the tool's words together with the file's content, because the temporary
                // folder is gone once the test has ended.
                qWarning("%s: %s\n%s", qPrintable(file.path), qPrintable(problem), bytesOrMissing(path).constData());
                return false;
            }
        }
        return true;
    }
};

} // namespace

// Needed for QTest::addColumn() and QFETCH, which carry the values as QVariant. The macro
// specialises a Qt template and has to stand at global scope, which is why the unnamed namespace
// is closed before it and opened again after it.
Q_DECLARE_METATYPE(Files)
Q_DECLARE_METATYPE(Operation)

namespace {

/// Rows of deleteKeepsWhatTheProjectDoesNotShow: the last text of an object moved to a
/// folder the move makes, and renamed in place.
void addMoveRows()
{
    // "support" holds one text, "array", among a boolean, a number and a list. Once that text
    // leaves, the object has no ID in the tree, and the tests ask whether it still stays in the
    // file with its three other members.
    const QByteArray json = "{\n"
                            "  \"app\": {\n"
                            "    \"title\": \"Shop\"\n"
                            "  },\n"
                            "  \"support\": {\n"
                            "    \"array\": \"Array\",\n"
                            "    \"enabled\": true,\n"
                            "    \"max\": 3,\n"
                            "    \"list\": [1, 2]\n"
                            "  }\n"
                            "}\n";
    // The text leaves "support" and a new object "moved" appears at the end. The comma behind
    // "support" is new as well, because the object is no longer the last one.
    const QByteArray jsonMoved = "{\n"
                                 "  \"app\": {\n"
                                 "    \"title\": \"Shop\"\n"
                                 "  },\n"
                                 "  \"support\": {\n"
                                 "    \"enabled\": true,\n"
                                 "    \"max\": 3,\n"
                                 "    \"list\": [1, 2]\n"
                                 "  },\n"
                                 "  \"moved\": {\n"
                                 "    \"array\": \"Array\"\n"
                                 "  }\n"
                                 "}\n";
    // The pattern includes the quotes and is case-sensitive, so the key "array" is replaced and
    // the text "Array" is not. The new name is "list2" because "list" is already taken by the
    // value the project does not show.
    const QByteArray jsonRenamed = QByteArray(json).replace("\"array\"", "\"list2\"");
    // The quoted "Array" is the text and the key in small letters stays, so both files have the
    // same keys and different texts.
    const QByteArray jsonDe = QByteArray(json).replace("Shop", "Laden").replace("\"Array\"", "\"Feld\"");
    // Adds a move row and a rename row for one JSON framework. The folder is the path in front of
    // the file's own keys: "main" where a language is one file, "main/common" where the namespace
    // file is a level of the tree. The expectation is for the first file, the English one.
    const auto rows = [&](const char* name, const char* framework, const QString& folder, const Files& files) {
        QTest::addRow("%s: move", name) << framework << files
                                        << moving(folder + QStringLiteral("/support/array"),
                                                  folder + QStringLiteral("/moved"))
                                        << jsonMoved;
        QTest::addRow("%s: rename", name)
            << framework << files << renaming(folder + QStringLiteral("/support/array"), QStringLiteral("list2"))
            << jsonRenamed;
    };
    // The three JSON frameworks get the same bytes and the same expectation, so a difference in
    // how one of them writes shows up as a failure of its rows alone.
    rows("generic json", "generic-json", QStringLiteral("main"),
         {{"en.json", "en-US", json}, {"de.json", "de-DE", jsonDe}});
    rows("vue", "vue-json", QStringLiteral("main"), {{"en.json", "en-US", json}, {"de.json", "de-DE", jsonDe}});
    rows("i18next", "i18next", QStringLiteral("main/common"),
         {{"locales/en-US/common.json", "en-US", json}, {"locales/de-DE/common.json", "de-DE", jsonDe}});

    // The PHP form of the same content: 'array' is the one text in 'support', beside true, a
    // number and a list.
    const QByteArray php = "<?php\n"
                           "\n"
                           "return [\n"
                           "    'app' => [\n"
                           "        'title' => 'Shop',\n"
                           "    ],\n"
                           "    'support' => [\n"
                           "        'array' => 'Array',\n"
                           "        'enabled' => true,\n"
                           "        'max' => 3,\n"
                           "        'list' => [1, 2],\n"
                           "    ],\n"
                           "];\n";
    // The new array 'moved' is written in the style of its neighbours, with eight blanks before
    // the entry and a comma after the last one.
    const QByteArray phpMoved = "<?php\n"
                                "\n"
                                "return [\n"
                                "    'app' => [\n"
                                "        'title' => 'Shop',\n"
                                "    ],\n"
                                "    'support' => [\n"
                                "        'enabled' => true,\n"
                                "        'max' => 3,\n"
                                "        'list' => [1, 2],\n"
                                "    ],\n"
                                "    'moved' => [\n"
                                "        'array' => 'Array',\n"
                                "    ],\n"
                                "];\n";
    // The German file differs in the one text that is moved; 'Shop' is left the same. The pattern
    // with the capital letter leaves the key 'array' alone.
    const Files phpFiles{{"lang/en-US/messages.php", "en-US", php},
                         {"lang/de-DE/messages.php", "de-DE", QByteArray(php).replace("'Array'", "'Feld'")}};
    QTest::newRow("php: move") << "laravel" << phpFiles
                               << moving(QStringLiteral("main/messages/support/array"),
                                         QStringLiteral("main/messages/moved"))
                               << phpMoved;
    // The text 'Array' keeps its place and its value, and the key before it changes. The pattern
    // in small letters does not match the text.
    QTest::newRow("php: rename") << "laravel" << phpFiles
                                 << renaming(QStringLiteral("main/messages/support/array"), QStringLiteral("list2"))
                                 << QByteArray(php).replace("'array'", "'list2'");

    // A YAML folder whose only text is tagged, as Rails locale files hold it.
    const QByteArray yamlSupport = "  support:\n"
                                   "    array:\n"
                                   "      words_connector: ! ', '\n"
                                   "      skip_last_comma: false\n"
                                   "      limit: 3\n"
                                   "      locales: [de, en]\n";
    // What must remain once the tagged text has gone: the mapping "array" with its boolean, number
    // and list, although no ID is left below it.
    const QByteArray yamlLeft = "  support:\n"
                                "    array:\n"
                                "      skip_last_comma: false\n"
                                "      limit: 3\n"
                                "      locales: [de, en]\n";
    // Written with two blanks in front, as it stands below the language key of a Rails file. The
    // generic YAML rows use the same text without that level.
    const QByteArray yamlBody = "  title: Shop\n" + yamlSupport;
    // The tag "!" and the quotes go along with the text: the moved line reads "words_connector: !
    // ', '" as before, merely with another indentation.
    const QByteArray yamlMoved = "  title: Shop\n" + yamlLeft + "  moved:\n    words_connector: ! ', '\n";
    // Takes one level of indentation off. The two blanks after each line break go through
    // replace(), and those of the first line, which has no break before it, through mid(2). "
    // title: Shop\n  support:" becomes "title: Shop\nsupport:", and deeper lines keep the rest of
    // their blanks.
    const auto unindented = [](QByteArray text) { return text.replace("\n  ", "\n").mid(2); };
    QTest::newRow("yaml: move") << "generic-yaml"
                                << Files{{"en.yaml", "en-US", unindented(yamlBody)},
                                         {"de.yaml", "de-DE",
                                          unindented(QByteArray(yamlBody).replace("Shop", "Laden"))}}
                                << moving(QStringLiteral("main/support/array/words_connector"),
                                          QStringLiteral("main/moved"))
                                << unindented(yamlMoved);
    // The same move below a language key. The IDs are the same as in the generic row, because the
    // key "en" or "de" is not a level of the tree.
    QTest::newRow("rails: move") << "rails-yaml"
                                 << Files{{"en.yml", "en-US", "en:\n" + yamlBody},
                                          {"de.yml", "de-DE", "de:\n" + QByteArray(yamlBody).replace("Shop", "Laden")}}
                                 << moving(QStringLiteral("main/support/array/words_connector"),
                                           QStringLiteral("main/moved"))
                                 << "en:\n" + yamlMoved;

    // A folder moved into a mapping the file writes on one line joins that line, as written.
    const QByteArray flow = "buttons: {save: Save, cancel: \"Cancel\"}  # bottom\n"
                            "confirm:\n"
                            "  \"yes\": \"Yes\"\n"
                            "  'no': No\n"
                            "status: Ready\n";
    // The block mapping of two lines becomes "{\"yes\": \"Yes\", 'no': No}" within the line of
    // buttons. The quotes of its keys stay as they were, and the comment "# bottom" remains at the
    // end of the line, behind the closing bracket.
    QTest::newRow("yaml: a folder moved into a flow mapping")
        << "generic-yaml"
        << Files{{"en.yaml", "en-US", flow}, {"de.yaml", "de-DE", QByteArray(flow).replace("Ready", "Bereit")}}
        << moving(QStringLiteral("main/confirm"), QStringLiteral("main/buttons"))
        << QByteArray("buttons: {save: Save, cancel: \"Cancel\", confirm: {\"yes\": \"Yes\", 'no': No}}  # bottom\n"
                      "status: Ready\n");
}

} // namespace

// Qt Test calls each private slot once per row of the function with the same name and "_data". The
// slots share no state: a row builds its own Opened. A typical body opens the project, applies the
// row's operation, saves, compares the files, undoes, saves again and compares with the fixture.
// The helper they share is declared outside the slots sections, so that it is not run as a test.
class tst_ScriptFileSaves : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first row. The data directory and the default prototypes are
    // process-wide, so they have to be in place before a controller loads a project.
    void initTestCase()
    {
        // The script engine's compiler notes on the bundled packages are no finding here.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        // Set ahead of the prototypes, so that whatever looks for the bundled data from here on
        // finds the build's copy.
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void operationSaveUndoSave_data()
    {
        // The columns have to be declared in the order in which the rows stream their values, and
        // the names have to be those QFETCH asks for. The streamed types must match the columns
        // too, which is why the tables hold Operation and Files values.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        QTest::addColumn<Operation>("operation");

        // Dots in a properties key are levels of the tree, so "menu.open" is addressed as
        // "main/menu/open".
        QTest::newRow("properties: delete") << "prop-files" << properties() << removing("main/menu/open");
        QTest::newRow("properties: rename") << "prop-files" << properties() << renaming("main/title", "heading");
        QTest::newRow("properties: move a folder") << "prop-files" << properties() << moving("main/menu", "main/moved");
        QTest::newRow("properties: copy") << "prop-files" << properties() << moving("main/footer", "main/menu", true);
        // The key is new in both languages but gets a text in German alone, so the undo has to
        // take the entry out of whichever files the save put it in.
        QTest::newRow("properties: add") << "prop-files" << properties() << adding("main/extra", "de-DE", "Neu");
        QTest::newRow("properties: edit") << "prop-files" << properties() << editing("main/menu/close", "de-DE", "Zu");

        // "a" is the last entry of its object, behind a list the project does not show, so its
        // deletion and its return both concern the comma before it.
        QTest::newRow("i18next: delete") << "i18next" << i18next() << removing("main/common/a");
        QTest::newRow("i18next: rename") << "i18next" << i18next() << renaming("main/common/checkout/title", "heading");
        // The target object exists in the file but holds no text. The move has to add to it
        // without disturbing its list and its number, and the undo has to restore the place that
        // checkout had.
        QTest::newRow("i18next: move a folder")
            << "i18next" << i18next() << moving("main/common/checkout", "main/common/order");
        QTest::newRow("i18next: copy") << "i18next" << i18next()
                                       << moving("main/common/a", "main/common/checkout", true);
        QTest::newRow("i18next: edit") << "i18next" << i18next() << editing("main/common/a", "de-DE", "Beta");

        // The deleted line has a comment above it and one at its end in English, and one at its
        // end in German. The undo has to bring them back too, though the project shows neither.
        QTest::newRow("yaml: delete") << "generic-yaml" << yaml() << removing("main/greeting");
        QTest::newRow("yaml: rename") << "generic-yaml" << yaml() << renaming("main/menu/open", "start");
        QTest::newRow("yaml: move a folder") << "generic-yaml" << yaml() << moving("main/menu", "main/moved");
        QTest::newRow("yaml: copy") << "generic-yaml" << yaml() << moving("main/greeting", "main/menu", true);
        QTest::newRow("yaml: edit") << "generic-yaml" << yaml() << editing("main/menu/open", "de-DE", "Auf");

        // The English array has comments above and behind entries and the German one is written
        // with array(). Both layouts go through the same five operations.
        QTest::newRow("php: delete") << "laravel" << php() << removing("main/messages/greeting");
        QTest::newRow("php: rename") << "laravel" << php() << renaming("main/messages/menu/open", "start");
        QTest::newRow("php: move a folder")
            << "laravel" << php() << moving("main/messages/menu", "main/messages/moved");
        QTest::newRow("php: copy") << "laravel" << php()
                                   << moving("main/messages/greeting", "main/messages/menu", true);
        QTest::newRow("php: edit") << "laravel" << php() << editing("main/messages/menu/open", "de-DE", "Auf");

        // Deleting a message also concerns its "@hello" block, whose placeholders and example are
        // not among the texts. They have to be there again, in the same layout, after the undo.
        QTest::newRow("arb: delete") << "arb" << arb() << removing("main/hello");
        QTest::newRow("arb: rename") << "arb" << arb() << renaming("main/hello", "greet");
        // A copy into the folder the message is already in, so the copy needs a free name of its
        // own.
        QTest::newRow("arb: copy") << "arb" << arb() << moving("main/hello", "main", true);
        QTest::newRow("arb: add") << "arb" << arb() << adding("main/extra", "en-US", "Extra");
        QTest::newRow("arb: edit") << "arb" << arb() << editing("main/total", "de-DE", "{amount} gesamt");
        // The ID is cut while its source text is empty and empty texts are not saved. Its metadata
        // therefore has no text of the template to go with, and the undo has to restore both
        // across several steps.
        QTest::newRow("arb: source text emptied, cut and pasted")
            << "arb" << arb()
            << inTurn({withoutEmptyTranslations(), editing("main/hello", "en-US", ""),
                       cuttingAndPasting("main/hello", "main")});
    }
    /// Op, save, undo, save gives every file its bound bytes again; so do several saves
    /// between them, and redo, save, undo, save. Each file the op's save wrote is read by its
    /// runtime.
    void operationSaveUndoSave()
    {
        // The loop of operation, save, undo and save is made twice, the second time through redo.
        // That finds a writer whose idea of the file has drifted after the first round although
        // the bytes were right.
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(Operation, operation);

        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        // A save right after loading. If it changed a byte, later differences could not be put
        // down to the operation.
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        // No action: no write.
        QVERIFY(opened.filesAsBound(__LINE__));

        GUndoStack* undo = opened.project->undoStack();
        // The number of steps on the stack, not the index. Nothing has been undone yet, so the
        // difference below is the number of steps that the operation added.
        const int steps = undo->count();
        QVERIFY(operation(opened.controller, opened.project));
        // An add and its text are two steps.
        const int made = undo->count() - steps;
        // Guards the test itself. An operation that did nothing would give the files their bytes
        // back trivially and pass the rest.
        QVERIFY(made > 0);
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.runtimesReadFiles());
        // A second save without a change in between. It starts from what the first one wrote and
        // not from the loaded file, so the later undo has to work over two saves.
        QVERIFY2(opened.save(), qPrintable(opened.errors()));

        for (int i = 0; i < made; ++i)
            undo->undo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));

        // Brings the operation back step by step, so the save below writes it a second time, now
        // over files that an undo restored.
        for (int i = 0; i < made; ++i)
            undo->redo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.runtimesReadFiles());
        for (int i = 0; i < made; ++i)
            undo->undo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    // With the alphabetical order these frameworks start with, a new ID takes its sorted place
    // among its siblings in its folder's object, whatever stands before that object.
    void newIdTakesItsPlaceAmongItsSiblings_data()
    {
        // One row per framework that starts with the alphabetical order. The table holds the
        // file's name as well, since the same check runs on JSON and on YAML.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray json = "{\n  \"zeta\": \"Z\",\n  \"menu\": {\n    \"bravo\": \"B\",\n"
                                "    \"delta\": \"D\"\n  }\n}\n";
        // "charlie" belongs between "bravo" and "delta" inside menu. The line is inserted behind
        // the text "B", with the indentation of its siblings.
        const QByteArray jsonAdded = QByteArray(json).replace("\"B\",\n", "\"B\",\n    \"charlie\": \"Neu\",\n");
        for (const char* framework : {"ngx-translate", "ember-json", "angular-transloco"})
            QTest::newRow(framework) << framework << "de.json" << json << jsonAdded;
        const QByteArray yaml = "zeta: Z\nmenu:\n  bravo: B\n  delta: D\n";
        // The pattern "B\n" occurs once, at the end of the bravo line, so the new line lands
        // between bravo and delta.
        QTest::newRow("ember-yaml") << "ember-yaml"
                                    << "de.yaml" << yaml << QByteArray(yaml).replace("B\n", "B\n  charlie: Neu\n");
    }
    void newIdTakesItsPlaceAmongItsSiblings()
    {
        QFETCH(QString, framework);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        Opened opened;
        // One German file that is also the source language. The last argument leaves the order
        // alone, whereas the other tests switch to the file's own order.
        QVERIFY2(opened.open(framework, {{file, "de-DE", bytes}}, QStringLiteral("de-DE"), false),
                 qPrintable(opened.errors()));
        // States the assumption of the test. If a framework began with another order, the
        // comparison below would be about something else.
        QCOMPARE(opened.project->editorConfiguration()->translationOrder(), int(EditorConfiguration::Alphabetically));
        QVERIFY(adding("main/menu/charlie", "de-DE", "Neu")(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        // "zeta" stands before "menu" in the fixture and still does in the expectation: the new
        // key is placed in order, but the entries already there are not sorted.
        LX_COMPARE_TEXT(bytesOrMissing(opened.dir.filePath(file)), expected);
    }

    /// A file loaded again (another program changed it) is the base of the saves from then
    /// on: an undo gives it the bytes of that load.
    void reloadReplacesTheLoadedBytes()
    {
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("prop-files"), properties()), qPrintable(opened.errors()));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        // A comment changes, not a text. The tree looks the same after the reload, so the new
        // bytes can come back only if the program took the reloaded file as its base.
        QByteArray changed = propertiesEn;
        changed.replace("# menu entries\n", "# menu entries, changed elsewhere\n");
        QVERIFY(writeAll(opened.dir.filePath(opened.files.first().path), changed));
        QVERIFY(opened.controller.reloadTranslationFiles());
        // Moves the baseline to the new bytes, so the last check compares the English file with
        // what was reloaded and the German one with the fixture.
        opened.files.first().bytes = changed;
        GUndoStack* undo = opened.project->undoStack();
        // Taken after the reload, so that the undo below goes back to this point and not further.
        const int at = undo->index();
        QVERIFY(removing(QStringLiteral("main/footer"))(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        // Makes sure that the deletion reached the disk. Without it the final comparison would
        // also hold if no save had written anything.
        QVERIFY(!bytesOrMissing(opened.dir.filePath(opened.files.first().path)).contains("footer"));
        while (undo->index() > at)
            undo->undo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    void fileWithoutTextsKeepsTheRest_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        QTest::addColumn<Operation>("operation");
        // One entry per file, in the order of the files column. An entry is a piece of text to
        // look for and not the whole content, apart from the empty one, which asks for the absence
        // of the file.
        QTest::addColumn<QList<QByteArray>>("left");

        // For each file, what it must still hold once the save took its texts; empty: it is gone.
        const QList<QByteArray> php = {
            "// Messages of the application\nreturn [\n    'count' => 3,\n];", {}, "'bye'", "'bye'"};
        // Taking away the namespace leaves the English file with its number and comment, removes
        // the German one, which held texts alone, and leaves both files called other as they were.
        QTest::newRow("php: a file deleted") << "laravel" << phpNamespaces() << removing("main/messages") << php;
        QTest::newRow("php: the last texts moved to another file")
            << "laravel" << phpNamespaces() << movingAll({"main/messages/greeting", "main/messages/menu"}, "main/other")
            << php;
        QTest::newRow("php: a file renamed")
            << "laravel" << phpNamespaces() << renaming("main/messages", "renamed") << php;
        // A file that returns array(...) goes as one that returns [...] does.
        Files phpArrays = phpNamespaces();
        // Replaces the German files by position: 1 is messages, 3 is other. Both keep their texts
        // and change merely the way the array is written, so the expectations of the rows before
        // can be used again.
        phpArrays[1].bytes = "<?php\n\nreturn array(\n    'greeting' => 'Hallo',\n"
                             "    'menu' => array('open' => 'Öffnen', 'close' => 'Schließen'),\n);\n";
        phpArrays[3].bytes = "<?php\nreturn array('bye' => 'Tschüss');\n";
        QTest::newRow("php: a file of array() deleted") << "laravel" << phpArrays << removing("main/messages") << php;
        QTest::newRow("php: the last texts of a file of array() moved to another file")
            << "laravel" << phpArrays << movingAll({"main/messages/greeting", "main/messages/menu"}, "main/other")
            << php;
        // The English file is recognised by its "steps" list. The German one held texts alone and
        // is gone, and the two others still have their key.
        const QList<QByteArray> json = {"\"steps\"", {}, "\"bye\"", "\"bye\""};
        QTest::newRow("i18next: a file deleted") << "i18next" << i18nextNamespaces() << removing("main/common") << json;
        QTest::newRow("i18next: the last texts moved to another file")
            << "i18next" << i18nextNamespaces() << movingAll({"main/common/checkout", "main/common/a"}, "main/other")
            << json;
    }
    /// A save that takes the last texts out of a file keeps the file where it holds what the
    /// tree does not show (numbers, lists, comments), and removes it only where nothing of the
    /// sort is left; an undo and a save give every file its bytes again, also the removed one.
    void fileWithoutTextsKeepsTheRest()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(Operation, operation);
        QFETCH(QList<QByteArray>, left);

        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        GUndoStack* undo = opened.project->undoStack();
        // Neither this test's open nor its load is followed by a save, so the first write of the
        // files is the one that takes the texts out.
        const int at = undo->index();
        QVERIFY(operation(opened.controller, opened.project));
        // Counted from the index once the operation is done, so that the redo at the end of a
        // round repeats the right number of steps.
        const int made = undo->index() - at;
        // The second round starts from files that an undo and a save brought back, one of them
        // created anew after it was removed. Removing it again has to work just as it did the
        // first time.
        for (int round = 0; round < 2; ++round) {
            QVERIFY2(opened.save(), qPrintable(opened.errors()));
            for (qsizetype i = 0; i < files.size(); ++i) {
                const QString path = opened.dir.filePath(files.at(i).path);
                // An empty expectation means that the file must be gone. If it is still there, its
                // content is printed, since that tells what the save thought worth keeping.
                if (left.at(i).isEmpty()) {
                    QVERIFY2(!QFileInfo::exists(path),
                             qPrintable(files.at(i).path + u'\n' + QString::fromUtf8(bytesOrMissing(path))));
                } else {
                    QVERIFY2(bytesOrMissing(path).contains(left.at(i)),
                             qPrintable(files.at(i).path + u'\n' + QString::fromUtf8(bytesOrMissing(path))));
                }
            }
            QVERIFY(opened.runtimesReadFiles());
            while (undo->index() > at)
                undo->undo();
            QVERIFY2(opened.save(), qPrintable(opened.errors()));
            QVERIFY(opened.filesAsBound(__LINE__));
            // A file that the program removed and wrote again itself must not be taken for one
            // that another program changed, which would be reported as a warning.
            QVERIFY2(opened.reporter.warningTexts().isEmpty(), qPrintable(opened.reporter.warningTexts().join(u'\n')));
            // Puts the operation back for the next round. After the second round it has no further
            // effect, since the test ends.
            for (int i = 0; i < made; ++i)
                undo->redo();
        }
    }

    /// A file whose texts went, which another program changed since it was read, stays as
    /// that program left it: the save says so and answers false.
    void fileWithoutTextsChangedElsewhereStays()
    {
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("laravel"), phpNamespaces()), qPrintable(opened.errors()));
        QVERIFY(removing(QStringLiteral("main/messages"))(opened.controller, opened.project));
        // Position 1 is the German file with texts alone, the one that the save would otherwise
        // remove.
        const QString path = opened.dir.filePath(opened.files.at(1).path);
        const QByteArray elsewhere = "<?php\n\nreturn [\n    'greeting' => 'Servus',\n];\n";
        // Written between the deletion in the tree and the save, so the save meets a file that is
        // no longer what the program read. The text differs from the one loaded, which makes the
        // loss visible if the file were removed or overwritten.
        QVERIFY(writeAll(path, elsewhere));
        // The answer is false although the other files can be saved: the caller has to learn that
        // one file was not treated as asked.
        QVERIFY(!opened.save());
        QCOMPARE(bytesOrMissing(path), elsewhere);
        QVERIFY2(opened.reporter.warningTexts().join(u'\n').contains(QStringLiteral("another program changed it")),
                 qPrintable(opened.reporter.warningTexts().join(u'\n')));
    }

    void refusesTextOverValueNotShown_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("key");

        // The key column is the key that the message must quote. It names the place in the file
        // where the hidden value stands.
        QTest::newRow("rename onto a list") << renaming("main/common/a", "b") << "\"b\"";
        QTest::newRow("move onto a list")
            << moving("main/common/checkout/steps", "main/common/order") << "\"order.steps\"";
        // "order.max" is 3 in the file and no ID in the tree, so the add succeeds in the tree and
        // the collision comes to light at the save.
        QTest::newRow("add onto a number") << adding("main/common/order/max", "en-US", "Most") << "\"order.max\"";
        // The new ID would be b.c, but "b" is a list and cannot hold a key. The message names "b",
        // the value in the way, and not the ID.
        QTest::newRow("add through a list") << adding("main/common/b/c", "en-US", "Sea") << "\"b\"";
    }
    /// A rename, move or add whose key holds a value the project does not show is refused,
    /// naming the file and the key; the file keeps its bytes.
    void refusesTextOverValueNotShown()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, key);

        // A copy that is changed before it is bound. The texts under checkout are renamed from
        // "title" to "steps" in both files, so the move row collides with the list order.steps,
        // and filesAsBound() compares with the changed bytes.
        Files files = i18next();
        // checkout.steps moves into order, where "steps" holds a list.
        for (FileSpec& file : files)
            file.bytes.replace("\"title\"", "\"steps\"");
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("i18next"), files), qPrintable(opened.errors()));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        // Succeeds on purpose: the tree has no ID at that place and sees no conflict. Refusing is
        // the task of the save, which knows the file.
        QVERIFY(operation(opened.controller, opened.project));
        QVERIFY(!opened.save());
        const QString errors = opened.errors();
        // The message has to let the user find the spot, so it is checked for the file, the key
        // and the reason, each by itself.
        QVERIFY2(errors.contains(QStringLiteral("common.json")), qPrintable(errors));
        QVERIFY2(errors.contains(key), qPrintable(errors));
        QVERIFY2(errors.contains(QStringLiteral("does not show")), qPrintable(errors));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    /// A YAML file whose lines the writer cannot follow entry by entry (a mapping of texts over
    /// two lines) is not written from its values when a text of it changes: the save fails,
    /// naming the file and the line, and the file keeps its bytes; a tagged text beside it in a
    /// file the writer follows keeps its tag and the other lines their bytes.
    void yamlFileTheWriterCannotFollow()
    {
        const QByteArray en = "# English\ntitle: ! 'Title'  # top\nmenu: {open: Open,\n  quit: Quit}\n";
        const QByteArray de = "# Deutsch\ntitle: ! 'Titel'  # oben\nmenu:\n  open: !!str Öffnen\n  quit: Beenden\n";
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("generic-yaml"), {{"en.yaml", "en-US", en}, {"de.yaml", "de-DE", de}}),
                 qPrintable(opened.errors()));
        QVERIFY(editing("main/title", "en-US", "Heading")(opened.controller, opened.project));
        QVERIFY(editing("main/menu/open", "de-DE", "Auf")(opened.controller, opened.project));
        QVERIFY(!opened.save());
        // One error for two changed files: the German one was written without complaint.
        QCOMPARE(opened.reporter.errors.size(), 1);
        const LexonError error = opened.reporter.errors.first();
        QVERIFY2(error.text().contains(QStringLiteral("en.yaml")), qPrintable(opened.errors()));
        QVERIFY2(error.text().contains(QStringLiteral("entry by entry")), qPrintable(opened.errors()));
        QCOMPARE(error.lineNumber(), 3);
        // The refused file is untouched, while the German one below was still written. One file
        // that fails does not hold up the others.
        QCOMPARE(bytesOrMissing(opened.dir.filePath(QStringLiteral("en.yaml"))), en);
        QCOMPARE(bytesOrMissing(opened.dir.filePath(QStringLiteral("de.yaml"))),
                 QByteArray(de).replace("!!str Öffnen", "!!str Auf"));
    }

    void sourceFileGainsNoEmptyEntry_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        QTest::addColumn<Operation>("operation");
        // The whole reading is compared and not searched, so an entry with an empty value, such as
        // "farewell=", would be a difference.
        QTest::addColumn<QByteArray>("reading"); // of the source language's file, by its runtime

        // The German file has two keys more than the English one. The tree therefore shows IDs
        // without an English text, and the rename makes sure that the English file is written. It
        // must come out with the renamed key alone.
        QTest::newRow("properties") << "prop-files"
                                    << Files{{"messages_en.properties", "en-US", "title=Hello\n"},
                                             {"messages_de.properties", "de-DE",
                                              "farewell=Tsch\\u00FCss\ngreeting=Hallo\ntitle=Hallo\n"}}
                                    << renaming("main/title", "heading") << QByteArray("heading=Hello\n");
        QTest::newRow("json") << "vue-json"
                              << Files{{"en.json", "en-US", "{\n  \"title\": \"Hello\"\n}\n"},
                                       {"de.json", "de-DE",
                                        "{\n  \"farewell\": \"Tschüss\",\n  \"greeting\": \"Hallo\",\n"
                                        "  \"title\": \"Hallo\"\n}\n"}}
                              << renaming("main/title", "heading") << QByteArray("heading=Hello\n");
        // An Operation without a target stands for "no change": the row checks that a plain save
        // adds nothing either. The language key is part of what the runtime reads, hence
        // "en.title".
        QTest::newRow("yaml") << "rails-yaml"
                              << Files{{"en.yml", "en-US", "en:\n  title: Hello\n"},
                                       {"de.yml", "de-DE",
                                        "de:\n  farewell: Tschüss\n  greeting: Hallo\n  title: Hallo\n"}}
                              << Operation() << QByteArray("en.title=Hello\n");
    }
    /// With empty translations not saved, the source language's file gains no entry the
    /// user gave no text: the runtime reads the other keys from the other files.
    void sourceFileGainsNoEmptyEntry()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(Operation, operation);
        QFETCH(QByteArray, reading);

        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        opened.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        // An empty std::function converts to false, and calling it would throw, so this row skips
        // the step.
        if (operation)
            QVERIFY(operation(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QString source = opened.dir.filePath(files.first().path);
        // The skip ends the row, so the check of the bytes below is not reached on a machine
        // without the tool.
        if (!runtimeInstalled(source))
            QSKIP("the runtime's reader is not installed");
        QString problem;
        QCOMPARE(runtimeReading(source, &problem), reading);
        // Where nothing was changed, both files must have kept their bytes, which says more than
        // the reading does.
        if (!operation)
            QVERIFY(opened.filesAsBound(__LINE__));
    }

    void emptiedTextRemovesItsKey_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("language"); // whose text of "m" is emptied
        QTest::addColumn<QByteArray>("written"); // its file after the save

        // Two texts in each file, so the file still has one when "m" is emptied. What happens to a
        // file that loses its last text is a matter for other tests.
        const QByteArray jsonEn = "{\n  \"m\": \"Hello\",\n  \"n\": \"Next\"\n}\n";
        const QByteArray jsonDe = "{\n  \"m\": \"Hallo\",\n  \"n\": \"Weiter\"\n}\n";
        const QByteArray jsonLeft = "{\n  \"n\": \"Weiter\"\n}\n";
        QTest::newRow("generic json") << "generic-json"
                                      << Files{{"en.json", "en-US", jsonEn}, {"de.json", "de-DE", jsonDe}} << "de-DE"
                                      << jsonLeft;
        // The German file comes first, and the test makes the first file's language the primary
        // one. The same edit now concerns the source language, whose file must lose the key as
        // well.
        QTest::newRow("generic json, the source language")
            << "generic-json" << Files{{"de.json", "de-DE", jsonDe}, {"en.json", "en-US", jsonEn}} << "de-DE"
            << jsonLeft;
        QTest::newRow("properties") << "prop-files"
                                    << Files{{"messages_en.properties", "en-US", "m=Hello\nn=Next\n"},
                                             {"messages_de.properties", "de-DE", "m=Hallo\nn=Weiter\n"}}
                                    << "de-DE" << QByteArray("n=Weiter\n");
        // The language key stays with the remaining text. Only the line of "m" goes.
        QTest::newRow("rails") << "rails-yaml"
                               << Files{{"en.yml", "en-US", "en:\n  m: Hello\n  n: Next\n"},
                                        {"de.yml", "de-DE", "de:\n  m: Hallo\n  n: Weiter\n"}}
                               << "de-DE" << QByteArray("de:\n  n: Weiter\n");
        QTest::newRow("arb") << "arb" << Files{{"app_en.arb", "en-US", jsonEn}, {"app_de.arb", "de-DE", jsonDe}}
                             << "de-DE" << jsonLeft;
    }
    /// With empty translations not saved, a text the user empties leaves its file: the
    /// runtime then falls back to another file's text.
    void emptiedTextRemovesItsKey()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(QString, language);
        QFETCH(QByteArray, written);

        Opened opened;
        // The primary language comes from the first file, so the order within a row decides
        // whether the emptied language is the source.
        QVERIFY2(opened.open(framework, files, files.first().language), qPrintable(opened.errors()));
        opened.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        // Switching the setting off must not change a file by itself. With that settled, the later
        // difference comes from the emptied text.
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
        QVERIFY(editing(QStringLiteral("main/m"), language, QString())(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        // The edited language can stand first or last in the list, so the file is found by its
        // language and not by its place. The rows hold two files each.
        const FileSpec& file = files.first().language == language ? files.first() : files.last();
        const QString path = opened.dir.filePath(file.path);
        LX_COMPARE_TEXT(bytesOrMissing(path), written);
        QVERIFY(opened.runtimesReadFiles());
    }

    void commentsStayWithTheirKeys_data()
    {
        QTest::addColumn<QString>("framework");
        // The English file has the same keys and no comments. What the test compares is the German
        // file.
        QTest::addColumn<QByteArray>("source"); // the en-US file
        QTest::addColumn<QByteArray>("german"); // the de-DE file, the one looked at
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("written"); // the de-DE file after the save
        QTest::addColumn<QByteArray>("reading"); // of it, by its runtime

        // A comment right above a key is the key's: a key put before it goes above the
        // comment, and the comment goes where the key goes. A comment a blank line sets off
        // from the key below is the file's header, or belongs to what stands above it.
        const QByteArray header = "# Messages\n\n";
        QTest::newRow("properties: a new first key goes below the file's header")
            << "prop-files" << QByteArray("b=B\nc=C\n") << header + "# note b\nb=Be\nc=Ce\n"
            << adding("main/a", "de-DE", "Ah") << header + "a=Ah\n# note b\nb=Be\nc=Ce\n"
            << QByteArray("a=Ah\nb=Be\nc=Ce\n");
        // A comment blank lines set off on both sides is a heading of what follows it: a new key
        // after the one above goes before it.
        QTest::newRow("properties: a new key goes above a heading set off on both sides")
            << "prop-files" << QByteArray("a=A\nc=C\n") << QByteArray("a=Ah\n\n# section\n\n# note c\nc=Ce\n")
            << adding("main/b", "de-DE", "Be") << QByteArray("a=Ah\nb=Be\n\n# section\n\n# note c\nc=Ce\n")
            << QByteArray("a=Ah\nb=Be\nc=Ce\n");
        QTest::newRow("properties: a new key goes below a comment right below the key above")
            << "prop-files" << QByteArray("a=A\nc=C\n") << QByteArray("a=Ah\n# after a\n\n# section\n\nc=Ce\n")
            << adding("main/b", "de-DE", "Be") << QByteArray("a=Ah\n# after a\nb=Be\n\n# section\n\nc=Ce\n")
            << QByteArray("a=Ah\nb=Be\nc=Ce\n");
        // "c" was the last key, so the file now ends with the heading and a blank line. The
        // heading belongs to the section and not to the key that happened to be its only one.
        QTest::newRow("properties: the key below a heading deleted, the heading stays")
            << "prop-files" << QByteArray("a=A\nc=C\n") << QByteArray("a=Ah\n\n# section\n\nc=Ce\n")
            << removing("main/c") << QByteArray("a=Ah\n\n# section\n\n") << QByteArray("a=Ah\n");
        // "# note b" stands right above the deleted key and goes with it. The first line is set
        // off by a blank line, so it stays as the file's header.
        QTest::newRow("properties: the first key deleted, the header stays")
            << "prop-files" << QByteArray("b=B\nc=C\n") << header + "# note b\nb=Be\nc=Ce\n"
            << removing("main/b") << header + "c=Ce\n"
            << QByteArray("c=Ce\n");
        // Two comments near one deleted key are treated differently: the one right above "c" goes,
        // the one below it, behind a blank line, stays as the heading of "d".
        QTest::newRow("properties: a key deleted, the section comment below it stays")
            << "prop-files" << QByteArray("a=A\nc=C\nd=D\n")
            << QByteArray("a=Ah\n# note c\nc=Ce\n\n# section\n\nd=De\n") << removing("main/c")
            << QByteArray("a=Ah\n\n# section\n\nd=De\n") << QByteArray("a=Ah\nd=De\n");
        // In alphabetical order the new name "a" belongs before "b". The line moves up with the
        // comment right above it and comes to stand below the header, not above it.
        QTest::newRow("properties: a key renamed to the first place takes its comment along")
            << "prop-files" << QByteArray("b=B\nc=C\n") << header + "# note b\nb=Be\n# note c\nc=Ce\n"
            << renaming("main/c", "a") << header + "# note c\na=Ce\n# note b\nb=Be\n"
            << QByteArray("a=Ce\nb=Be\n");
        // "main/a" does not exist, so the folder z takes that name: the expected key is "a.c" and
        // not "a.z.c". It then sorts before "b" and brings its comment along.
        QTest::newRow("properties: a key moved to the first place takes its comment along")
            << "prop-files" << QByteArray("b=B\nz.c=C\n") << header + "# note b\nb=Be\n# note c\nz.c=Ce\n"
            << moving("main/z", "main/a") << header + "# note c\na.c=Ce\n# note b\nb=Be\n"
            << QByteArray("a.c=Ce\nb=Be\n");

        QTest::newRow("yaml: a new first key goes below the file's header")
            << "generic-yaml" << QByteArray("b: B\nc: C\n") << header + "# note b\nb: Be\nc: Ce\n"
            << adding("main/a", "de-DE", "Ah") << header + "a: Ah\n# note b\nb: Be\nc: Ce\n"
            << QByteArray("a=Ah\nb=Be\nc=Ce\n");
        // The comment on the first line has no blank line behind it, so it is the note of "b" and
        // not a header. The new key goes above it.
        QTest::newRow("yaml: a new first key goes above the first key's comment")
            << "generic-yaml" << QByteArray("b: B\n") << QByteArray("# note b\nb: Be\n")
            << adding("main/a", "de-DE", "Ah") << QByteArray("a: Ah\n# note b\nb: Be\n") << QByteArray("a=Ah\nb=Be\n");
        // Within a mapping the same rule holds one level down. "# the menu" is set off by a blank
        // line and stays at the top, "# note b" belongs to "b", and the new key goes between the
        // two.
        QTest::newRow("yaml: a new first key of a mapping goes below the comment under the mapping's key")
            << "generic-yaml" << QByteArray("menu:\n  b: B\n")
            << QByteArray("menu:\n  # the menu\n\n  # note b\n  b: Be\n") << adding("main/menu/a", "de-DE", "Ah")
            << QByteArray("menu:\n  # the menu\n\n  a: Ah\n  # note b\n  b: Be\n")
            << QByteArray("menu.a=Ah\nmenu.b=Be\n");
        QTest::newRow("yaml: the first key deleted, the header stays")
            << "generic-yaml" << QByteArray("b: B\nc: C\n") << header + "# note b\nb: Be\nc: Ce\n"
            << removing("main/b") << header + "c: Ce\n"
            << QByteArray("c=Ce\n");
        // The YAML form of the deletion with two comments, inside a mapping: "# note c" goes with
        // its key, and the indented heading stays above "d".
        QTest::newRow("yaml: a key deleted, the section comment below it stays")
            << "generic-yaml" << QByteArray("menu:\n  a: A\n  c: C\n  d: D\n")
            << QByteArray("menu:\n  a: Ah\n  # note c\n  c: Ce\n\n  # section\n\n  d: De\n") << removing("main/menu/c")
            << QByteArray("menu:\n  a: Ah\n\n  # section\n\n  d: De\n") << QByteArray("menu.a=Ah\nmenu.d=De\n");
        // The header stays first, and the renamed line passes "b" together with its note. The text
        // "Ce" is unchanged, so the key alone is what moved it.
        QTest::newRow("yaml: a key renamed to the first place takes its comment along")
            << "generic-yaml" << QByteArray("b: B\nc: C\n") << header + "# note b\nb: Be\n# note c\nc: Ce\n"
            << renaming("main/c", "a") << header + "# note c\na: Ce\n# note b\nb: Be\n"
            << QByteArray("a=Ce\nb=Be\n");
        QTest::newRow("yaml: a new key goes above a heading set off on both sides")
            << "generic-yaml" << QByteArray("menu:\n  a: A\n  c: C\n")
            << QByteArray("menu:\n  a: Ah\n\n  # section\n\n  c: Ce\n") << adding("main/menu/b", "de-DE", "Be")
            << QByteArray("menu:\n  a: Ah\n  b: Be\n\n  # section\n\n  c: Ce\n")
            << QByteArray("menu.a=Ah\nmenu.b=Be\nmenu.c=Ce\n");
        // A folder's own comments (above its key, on its line) go where the folder goes.
        QTest::newRow("yaml: a folder moved takes its comments along")
            << "generic-yaml" << QByteArray("menu:\n  a: A\ntop:\n  x: X\n")
            << QByteArray("# the menu\nmenu: # opens\n  a: Ae\ntop:\n  x: Xe\n") << moving("main/menu", "main/top")
            << QByteArray("top:\n  # the menu\n  menu: # opens\n    a: Ae\n  x: Xe\n")
            << QByteArray("top.menu.a=Ae\ntop.x=Xe\n");
        // The name changes in place. "list" sorts before "top" as "menu" did, so the line has no
        // reason to move, and its two comments stay where they are.
        QTest::newRow("yaml: a folder renamed keeps its comments")
            << "generic-yaml" << QByteArray("menu:\n  a: A\ntop:\n  x: X\n")
            << QByteArray("# the menu\nmenu: # opens\n  a: Ae\ntop:\n  x: Xe\n") << renaming("main/menu", "list")
            << QByteArray("# the menu\nlist: # opens\n  a: Ae\ntop:\n  x: Xe\n") << QByteArray("list.a=Ae\ntop.x=Xe\n");
        // The folder leaves "top" and stands before it, as "menu" sorts before "top". The comments
        // within the folder lose one level of indentation together with the keys.
        QTest::newRow("yaml: a folder moved up takes its comments along")
            << "generic-yaml" << QByteArray("top:\n  menu:\n    a: A\n  x: X\n")
            << QByteArray("top:\n  # the menu\n  menu: # opens\n    # note a\n    a: Ae\n  x: Xe\n")
            << moving("main/top/menu", "main")
            << QByteArray("# the menu\nmenu: # opens\n  # note a\n  a: Ae\ntop:\n  x: Xe\n")
            << QByteArray("menu.a=Ae\ntop.x=Xe\n");
        // "z" held this one text, so the mapping disappears from the file with it, and "# note a"
        // goes along to the new place and loses its indentation.
        QTest::newRow("yaml: a key moved to the first place takes its comment along")
            << "generic-yaml" << QByteArray("b: B\nz:\n  a: A\n")
            << header + "# note b\nb: Be\nz:\n  # note a\n  a: Ae\n"
            << moving("main/z/a", "main") << header + "# note a\na: Ae\n# note b\nb: Be\n"
            << QByteArray("a=Ae\nb=Be\n");
    }
    /// Where a save puts a key among the others (a new one where the order places it, one
    /// renamed or moved) or takes one out, every comment stays with what it belongs to, and
    /// the runtime reads the keys; an undo gives the file its bytes back.
    void commentsStayWithTheirKeys() { commentsStayWithTheirKeysIn(EditorConfiguration::Alphabetically); }

    void commentsStayWithTheirKeysInFileOrder_data()
    {
        // The same columns as in the table before, because both tests run the same body, which
        // fetches the values by these names.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("german");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("reading");

        // A key added after the last of a section goes there, above the next section's heading.
        QTest::newRow("properties: a new key at a section's end")
            << "prop-files" << QByteArray("a=A\nc=C\n") << QByteArray("a=Ah\n\n# Section two\n\nc=Ce\n")
            << adding("main/b", "de-DE", "Be") << QByteArray("a=Ah\nb=Be\n\n# Section two\n\nc=Ce\n")
            << QByteArray("a=Ah\nb=Be\nc=Ce\n");
        // "b" comes after "a" in the tree, so it is written right behind it and above the blank
        // line that sets off the second section.
        QTest::newRow("yaml: a new key at a section's end")
            << "generic-yaml" << QByteArray("menu:\n  a: A\n  c: C\n")
            << QByteArray("menu:\n  a: Ah\n\n  # Section two\n\n  c: Ce\n") << adding("main/menu/b", "de-DE", "Be")
            << QByteArray("menu:\n  a: Ah\n  b: Be\n\n  # Section two\n\n  c: Ce\n")
            << QByteArray("menu.a=Ah\nmenu.b=Be\nmenu.c=Ce\n");
        // In the tree "d" comes after "c", and in this file "c" stands first. The new key
        // therefore goes behind "c" and not to the end of the mapping, which would put it into the
        // second section.
        QTest::newRow("yaml: a new key at a section's end, the file unsorted")
            << "generic-yaml" << QByteArray("menu:\n  c: C\n  a: A\n")
            << QByteArray("menu:\n  c: Ce\n\n  # Section two\n\n  a: Ae\n") << adding("main/menu/d", "de-DE", "De")
            << QByteArray("menu:\n  c: Ce\n  d: De\n\n  # Section two\n\n  a: Ae\n")
            << QByteArray("menu.a=Ae\nmenu.c=Ce\nmenu.d=De\n");
    }
    /// In a file that keeps its order, a new key goes after the key before it in the tree.
    void commentsStayWithTheirKeysInFileOrder() { commentsStayWithTheirKeysIn(EditorConfiguration::KeepOriginal); }

private:
    // The body of both comment tests, which differ in the order alone. It can use QFETCH and
    // QVERIFY since it runs within the calling slot. A failed check returns from here, and because
    // the call is the last thing the slot does, nothing runs after it.
    void commentsStayWithTheirKeysIn(EditorConfiguration::TranslationOrder order)
    {
        QFETCH(QString, framework);
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, german);
        QFETCH(Operation, operation);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, reading);

        // The tables use two frameworks, so anything that is not prop-files is YAML. The suffix
        // also decides which runtime reads the file later.
        const QString suffix =
            framework == QLatin1String("prop-files") ? QStringLiteral(".properties") : QStringLiteral(".yaml");
        const Files files{{"en" + suffix, "en-US", source}, {"de" + suffix, "de-DE", german}};
        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        // Set after open(), which has already chosen the file's own order. The rows that expect
        // sorted places need it changed before the operation.
        opened.project->editorConfiguration()->setTranslationOrder(order);
        GUndoStack* undo = opened.project->undoStack();
        const int at = undo->index();
        QVERIFY(operation(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QString path = opened.dir.filePath(files.last().path);
        LX_COMPARE_TEXT(bytesOrMissing(path), written);
        // A condition and not a QSKIP, so that the undo and the last comparison still run on a
        // machine without the tool.
        if (runtimeInstalled(path)) {
            QString problem;
            QCOMPARE(runtimeReading(path, &problem), reading);
        }
        while (undo->index() > at)
            undo->undo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

private slots:
    void propertiesKeysAsJavaReadsThem_data()
    {
        QTest::addColumn<QByteArray>("german");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("reading"); // by Properties.load
        // A piece of the expected warning, or empty where the load must not warn at all. The test
        // treats the two cases differently.
        QTest::addColumn<QString>("warning"); // of the load

        // A key alone on its line is the key with an empty value; a text gets the separator.
        QTest::newRow("key without separator")
            << QByteArray("cheeses\nmilk=Milch\n") << editing("main/cheeses", "de-DE", "Käse")
            << QByteArray("cheeses=K\\u00E4se\nmilk=Milch\n") << QByteArray("cheeses=Käse\nmilk=Milch\n") << QString();
        QTest::newRow("key without separator, text after a blank")
            << QByteArray("cheeses\nmilk=Milch\n") << editing("main/cheeses", "de-DE", " (edited)")
            << QByteArray("cheeses=\\ (edited)\nmilk=Milch\n") << QByteArray("cheeses= (edited)\nmilk=Milch\n")
            << QString();
        // After a separator of blanks, a ':' or '=' a text starts with is no separator.
        QTest::newRow("blank separator, text starting with ':'")
            << QByteArray("cheeses K\\u00E4se\nmilk Milch\n") << editing("main/cheeses", "de-DE", ":-) Käse")
            << QByteArray("cheeses \\:-) K\\u00E4se\nmilk Milch\n") << QByteArray("cheeses=:-) Käse\nmilk=Milch\n")
            << QString();
        // Here "milk" and its value are parted by a blank. Without the backslash Java would take
        // blank and "=" together as the separator and the text would lose its first character.
        QTest::newRow("blank separator, text starting with '='")
            << QByteArray("cheeses K\\u00E4se\nmilk Milch\n") << editing("main/milk", "de-DE", "=Milch")
            << QByteArray("cheeses K\\u00E4se\nmilk \\=Milch\n") << QByteArray("cheeses=Käse\nmilk==Milch\n")
            << QString();
        // The key has no separator yet and gets a blank, as the other line of the file has one; in
        // the rows above, beside "milk=Milch", it got "=". After a blank the ':' has to be
        // escaped.
        QTest::newRow("key without separator, text starting with ':'")
            << QByteArray("milk Milch\ncheeses\n") << editing("main/cheeses", "de-DE", ":Käse")
            << QByteArray("milk Milch\ncheeses \\:K\\u00E4se\n") << QByteArray("cheeses=:Käse\nmilk=Milch\n")
            << QString();
        // The separator is already there, so a second "=" belongs to the value and needs no
        // escape.
        QTest::newRow("separator '=', text starting with '='")
            << QByteArray("cheeses=Kaese\nmilk=Milch\n") << editing("main/milk", "de-DE", "=Milch")
            << QByteArray("cheeses=Kaese\nmilk==Milch\n") << QByteArray("cheeses=Kaese\nmilk==Milch\n") << QString();
        // Java keeps the last of two lines of a key: that one is the text and takes the edit.
        QTest::newRow("key twice: edit") << QByteArray("cheeses=Kaese\nmilk=Milch\ncheeses = K\\u00E4se\n")
                                         << editing("main/cheeses", "de-DE", "Hartkäse")
                                         << QByteArray("cheeses=Kaese\nmilk=Milch\ncheeses = Hartk\\u00E4se\n")
                                         << QByteArray("cheeses=Hartkäse\nmilk=Milch\n")
                                         << QStringLiteral("first on line 1, again on line 3");
        // Both lines have to go. If the last one alone were removed, Java would read the first
        // one, and the deleted key would come back with the text "Kaese".
        QTest::newRow("key twice: delete")
            << QByteArray("cheeses=Kaese\nmilk=Milch\ncheeses = K\\u00E4se\n") << removing("main/cheeses")
            << QByteArray("milk=Milch\n") << QByteArray("milk=Milch\n")
            << QStringLiteral("first on line 1, again on line 3");
        // The last line carries the text, so it gets the new name at its place. The first one is
        // removed, as it would otherwise bring the old key back to life.
        QTest::newRow("key twice: rename")
            << QByteArray("cheeses=Kaese\nmilk=Milch\ncheeses = K\\u00E4se\n") << renaming("main/cheeses", "cheese")
            << QByteArray("milk=Milch\ncheese = K\\u00E4se\n") << QByteArray("cheese=Käse\nmilk=Milch\n")
            << QStringLiteral("first on line 1, again on line 3");
    }
    /// A properties file is read as Java reads it, and an edit is written where Java reads it.
    void propertiesKeysAsJavaReadsThem()
    {
        QFETCH(QByteArray, german);
        QFETCH(Operation, operation);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, reading);
        QFETCH(QString, warning);

        // The English file is the same for each row and has both keys, so the IDs exist whatever
        // the German file looks like.
        const Files files{{"messages_en.properties", "en-US", "cheeses=Cheeses\nmilk=Milk\n"},
                          {"messages_de.properties", "de-DE", german}};
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("prop-files"), files), qPrintable(opened.errors()));
        // Read right after the load and before a save, so these are the warnings of reading the
        // file.
        const QString warnings = opened.reporter.warningTexts().join(u'\n');
        // Where a warning is expected it has to name the key and both lines. Where none is, the
        // list has to be empty, so that an ordinary file is not complained about.
        if (warning.isEmpty())
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        else
            QVERIFY2(warnings.contains(warning) && warnings.contains(QStringLiteral("\"cheeses\"")),
                     qPrintable(warnings));
        // A save without a change, also for the files with a doubled key: the double line is
        // reported but not tidied away.
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
        QVERIFY(operation(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QString path = opened.dir.filePath(files.last().path);
        LX_COMPARE_TEXT(bytesOrMissing(path), written);
        if (!runtimeInstalled(path))
            QSKIP("the runtime's reader is not installed");
        QString problem;
        QCOMPARE(runtimeReading(path, &problem), reading);
    }

    void typedTextComesBack_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("path"); // of the ID whose German text is typed
        QTest::addColumn<QString>("text");
        // Decides between the two roads to the same result. The rows are made in pairs from this
        // value.
        QTest::addColumn<bool>("imported"); // the text arrives by a CSV import, not typed

        // The files end their lines with CR LF. A carriage return within a text must still be told
        // apart from those of the lines around it.
        const Files crlfPhp{{"lang/en-US/messages.php", "en-US", "<?php\r\nreturn [\r\n    'a' => 'A',\r\n];\r\n"},
                            {"lang/de-DE/messages.php", "de-DE", "<?php\r\nreturn [\r\n    'a' => 'Ah',\r\n];\r\n"}};
        // A blank parts key and value here, the case in which a text that starts with ':' or '='
        // can be mistaken for the separator.
        const Files props{{"messages_en.properties", "en-US", "title Overview\n"},
                          {"messages_de.properties", "de-DE", "title \\u00DCbersicht\n"}};
        // The files lie two folders deep and the German text is in single quotes, a form that
        // cannot express a control character by an escape, so the writer has to change it.
        const Files rails{{"config/locales/en.yml", "en-US", "en:\n  greeting: Hello\n"},
                          {"config/locales/de.yml", "de-DE", "de:\n  greeting: 'Hallo'\n"}};
        // Makes an XLIFF file with one unit, "greeting". The source text is the same in both files
        // and stands for English, for which there is no file of its own.
        const auto xliffFile = [](const char* language, const char* target) -> QByteArray {
            return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                              "  <file original=\"texts\" source-language=\"en-US\" target-language=\"")
                + language
                + "\" datatype=\"plaintext\">\n    <body>\n      <trans-unit id=\"greeting\">\n"
                  "        <source>Hello</source>\n        <target>"
                + target + "</target>\n      </trans-unit>\n    </body>\n  </file>\n</xliff>\n";
        };
        // German and French are bound, and the project file lists en-US in addition as the
        // language of the source texts.
        const Files xliff{{"texts.de.xlf", "de-DE", xliffFile("de-DE", "Hallo")},
                          {"texts.fr.xlf", "fr-FR", xliffFile("fr-FR", "Bonjour")}};
        // A minimal resource file with one entry. The value is put in as it is, so the argument
        // has to do without XML's special characters.
        const auto resxFile = [](const char* value) -> QByteArray {
            return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                              "  <resheader name=\"resmimetype\">\n    <value>text/microsoft-resx</value>\n"
                              "  </resheader>\n  <data name=\"greeting\" xml:space=\"preserve\">\n    <value>")
                + value + "</value>\n  </data>\n</root>\n";
        };
        const Files resx{{"Strings.resx", "en-US", resxFile("Hello")}, {"Strings.de.resx", "de-DE", resxFile("Hallo")}};
        // A header entry with the charset and the language, then one message whose msgid is the ID
        // and not the English text.
        const auto poFile = [](const char* language, const char* text) -> QByteArray {
            return QByteArray("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: ")
                + language + "\\n\"\n\nmsgid \"greeting\"\nmsgstr \"" + text + "\"\n";
        };
        // The language header takes the short code while the project binds the file to the long
        // one, so the two differ here.
        const Files po{{"en.po", "en-US", poFile("en", "Hello")}, {"de.po", "de-DE", poFile("de", "Hallo")}};
        // The texts are chosen so that a writer without the right escape would lose something:
        // lone carriage returns, which text readers like to turn into line feeds, quotes and a
        // dollar sign inside PHP strings, a trailing backslash, control characters and
        // noncharacters. The IDs have to exist in the German file of the row.
        const struct
        {
            const char* name;
            QString framework;
            Files files;
            QString path;
            QString text;
        } rows[] = {
            {"php, a carriage return", "laravel", php(), "main/messages/greeting", "Zeile\reins"},
            {"php, CR LF and a quote", "laravel", php(), "main/messages/greeting", "Zeile\r\nzwei 'und' \"$drei\" \\"},
            {"php, in a file of CR LF lines", "laravel", crlfPhp, "main/messages/a", "eins\rzwei"},
            {"properties, ':' after a blank separator", "prop-files", props, "main/title", ": \u00DCbersicht"},
            {"properties, '=' after a blank separator", "prop-files", props, "main/title", "= \u00DCbersicht"},
            // U+0092 is the apostrophe of a Windows text read as Latin-1.
            {"yaml, a C1 control and DEL", "generic-yaml", yaml(), "main/menu/open", "It\u0092s \u007Fopen"},
            {"yaml, the noncharacters U+FFFE and U+FFFF", "generic-yaml", yaml(), "main/greeting", "a\uFFFEb\uFFFF"},
            {"rails, a C1 control", "rails-yaml", rails, "main/greeting", "Don\u0092t"},
            {"xliff, CR LF and a lone CR", "xliff", xliff, "main/greeting", "Zeile\r\neins\rzwei"},
            {"resx, CR LF and a lone CR", "resx", resx, "main/greeting", "Zeile\r\neins\rzwei"},
            {"po, CR LF and a lone CR", "gettext", po, "main/greeting", "Zeile\r\neins\rzwei"},
        };
        // Line and paragraph separators, in every format.
        const QString separated = QStringLiteral("eins\u2028zwei\u2029drei");
        // U+2028 and U+2029 are treated as line breaks by some readers and as ordinary characters
        // by others, so they are tried in one ID of each of the eight formats.
        const FixtureId separators[] = {
            {"php", "laravel", php(), "main/messages/greeting"},
            {"yaml", "generic-yaml", yaml(), "main/greeting"},
            {"properties", "prop-files", props, "main/title"},
            {"arb", "arb", arb(), "main/hello"},
            {"i18next", "i18next", i18next(), "main/common/checkout/title"},
            {"xliff", "xliff", xliff, "main/greeting"},
            {"resx", "resx", resx, "main/greeting"},
            {"po", "gettext", po, "main/greeting"},
        };
        for (const auto& row : separators) {
            // Each entry gives two rows, typed and imported. A failure in one of them tells
            // whether the importer or the file's writer lost the character.
            for (const bool imported : {false, true}) {
                QTest::addRow("%s, line separators, %s", row.name, imported ? "imported" : "typed")
                    << row.framework << row.files << row.path << separated << imported;
            }
        }
        // Streams the values in the order of the columns above. The row names join the case with
        // the road and so stay distinct.
        for (const auto& row : rows) {
            for (const bool imported : {false, true}) {
                QTest::addRow("%s, %s", row.name, imported ? "imported" : "typed")
                    << row.framework << row.files << row.path << row.text << imported;
            }
        }
    }
    /// A text typed into a file, or imported from a CSV table, comes back from it as it was
    /// typed, at the next open, and the file the save wrote can be saved again.
    void typedTextComesBack()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(bool, imported);

        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        const QString language = QStringLiteral("de-DE");
        // The table lies in the project's temporary folder, which removes it with the rest. It is
        // not among the bound files, so the later checks do not see it.
        if (imported)
            QVERIFY(importing(opened.dir.filePath(QStringLiteral("table.csv")), path, language, text)(opened.controller,
                                                                                                      opened.project));
        else
            QVERIFY(editing(path, language, text)(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.runtimesReadFiles());
        {
            // A second controller with its own reporter loads the project from disk. Asking the
            // first one would return the text it still holds in memory and prove nothing about the
            // file.
            RecordingErrorReporter reporter;
            ProjectController controller(&reporter);
            const QSharedPointer<Project> again = controller.loadProject(opened.projectPath());
            QVERIFY2(again && reporter.errorTexts().isEmpty(), qPrintable(reporter.describe()));
            auto* id = dynamic_cast<ConceptNode*>(nodeAt(again, path));
            QVERIFY(id);
            const Translation* translation = id->findTranslation(language, QString());
            QVERIFY(translation);
            // Compared as a whole, including the kind of line break. A "\r\n" that came back as
            // "\n" would fail.
            QCOMPARE(translation->text(), text);
        }
        // Another edit in the first project, over the file that the first save wrote. The writer
        // has to find its own spelling of the special characters again to replace the text.
        QVERIFY(editing(path, language, text + QStringLiteral("!"))(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
    }

    void arbNamesAreIdentifiers_data()
    {
        // The names are put below "main" and tried both as a new name and as a new ID.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a dot") << "app.v2" << false;
        QTest::newRow("a dash") << "brand-new" << false;
        QTest::newRow("a blank") << "brand new" << false;
        QTest::newRow("a digit first") << "2fa" << false;
        // Capitals, digits behind the first character and an underscore are allowed. This row also
        // makes sure that the check does not refuse everything.
        QTest::newRow("an identifier") << "appV2_title" << true;
    }
    /// ARB message names become the methods flutter gen-l10n generates: Add ID and rename take
    /// identifiers only, and refuse another name with the reason.
    void arbNamesAreIdentifiers()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("arb"), arb()), qPrintable(opened.errors()));
        // Asks without renaming, so "hello" is still there afterwards and the add below starts
        // from an unchanged tree.
        const LexonError renamed =
            opened.controller.checkRename(nodeAt(opened.project, QStringLiteral("main/hello")), name);
        QCOMPARE(renamed.isSet(), !taken);
        if (!taken)
            QVERIFY2(renamed.text().contains(QStringLiteral("must be an identifier")), qPrintable(renamed.text()));
        // adding() answers false when the controller creates no ID, so its result can be compared
        // directly with the expectation.
        QCOMPARE(adding(QStringLiteral("main/") + name, QStringLiteral("en-US"),
                        QStringLiteral("New"))(opened.controller, opened.project),
                 taken);
    }

    void brokenFileAnywhereInTheFolder_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("broken"); // its path
        QTest::addColumn<QByteArray>("bytes"); // what it holds
        QTest::addColumn<QString>("edited"); // an ID of an intact file, edited in German
        // How the broken file comes to the program's notice: when the project opens, when the
        // language is bound later, or at a reload.
        QTest::addColumn<QString>("road");
        // What a merge leaves behind when it meets a conflict. The marker lines are not PHP, so
        // the file cannot be parsed, and its bytes are the ones that must be there at the end.
        const QByteArray conflict = "<?php\n\nreturn [\n<<<<<<< HEAD\n    'a' => 'A',\n=======\n    'a' => 'B',\n"
                                    ">>>>>>> other\n];\n";
        // The comma after the last member makes this invalid JSON.
        const QByteArray trailingComma = "{\n  \"x\": \"X\",\n}\n";
        for (const char* road : {"open", "bind", "reload"}) {
            // Chosen by their place in the alphabet: before, between and after the other two files
            // of the folder, such as messages and other. Reading that stopped at the broken file
            // would lose those that come after it, and one of the three names would show it.
            for (const char* name : {"a-first", "n-between", "z-last"}) {
                QTest::addRow("laravel, %s, %s", name, road)
                    << "laravel" << phpNamespaces() << QStringLiteral("lang/de-DE/%1.php").arg(QLatin1String(name))
                    << conflict << "main/messages/greeting" << QString::fromLatin1(road);
                QTest::addRow("i18next, %s, %s", name, road)
                    << "i18next" << i18nextNamespaces()
                    << QStringLiteral("locales/de-DE/%1.json").arg(QLatin1String(name)) << trailingComma
                    << "main/common/a" << QString::fromLatin1(road);
            }
        }
    }
    /// A broken file in a language's folder, whatever its name's place among the others: its
    /// files' texts are shown and saved, and the broken one is named and left alone.
    void brokenFileAnywhereInTheFolder()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(QString, broken);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, edited);
        QFETCH(QString, road);
        Opened opened;
        const QString language = QStringLiteral("de-DE");
        Files bound = files;
        // On this road the project starts without German, so that the folder can be bound later.
        // The German files are taken out of the list, and open() neither writes nor binds them.
        if (road == u"bind")
            bound.removeIf([&](const FileSpec& file) { return file.language == language; });
        // The broken file does not exist yet, so the project opens without an error and whatever
        // is reported later comes from the road under test.
        QVERIFY2(opened.open(framework, bound), qPrintable(opened.errors()));
        const QString folder = QFileInfo(files.at(1).path).path();
        // Puts the German files on disk. On the bind road they are missing so far; on the others
        // this writes the bytes that are there already.
        for (const FileSpec& file : files) {
            if (file.language == language)
                QVERIFY(writeAll(opened.dir.filePath(file.path), file.bytes));
        }
        QVERIFY(writeAll(opened.dir.filePath(broken), bytes));
        opened.files = files;
        // Drops what was said so far, so that the checks below see the messages of the one road.
        opened.reporter.clear();
        QSharedPointer<Project> project = opened.project;
        if (road == u"open") {
            project = opened.controller.loadProject(opened.projectPath());
        } else if (road == u"bind") {
            QVERIFY(opened.controller.addLanguage(language));
            // The bind names the broken file, and answers that not every file was added.
            opened.controller.addLanguageFiles(QStringLiteral("main"), {language}, {opened.dir.filePath(folder)});
        } else {
            // The reload names the broken file, and answers that not every file was read.
            opened.controller.reloadTranslationFiles();
        }
        // Guards the open road, where the second load could have answered with null. On the other
        // roads it is the project opened before.
        QVERIFY(project);
        // The second load on the open road gives the controller another project. The lookups and
        // edits below have to work on the one that the controller will save.
        opened.project = opened.controller.project();
        const QString told = opened.reporter.describe();
        QVERIFY2(told.contains(QFileInfo(broken).fileName()), qPrintable(told));
        // Naming an intact file would send the user to the wrong place, so the messages must not
        // contain the names of the others.
        for (const FileSpec& file : files) {
            if (file.language == language)
                QVERIFY2(!told.contains(QFileInfo(file.path).fileName()), qPrintable(told));
        }
        auto* id = dynamic_cast<ConceptNode*>(nodeAt(opened.project, edited));
        QVERIFY(id);
        Translation* german = id->findTranslation(language, QString());
        // The text comes from an intact file of the same folder. That it is there shows that the
        // broken one did not keep it from loading.
        QVERIFY(german && german->hasText());
        QVERIFY(editing(edited, language, german->text() + QStringLiteral("!"))(opened.controller, opened.project));
        // Cleared again, so that a failing save below prints its own messages and not those of the
        // load.
        opened.reporter.clear();
        QVERIFY2(opened.save(), qPrintable(opened.reporter.describe()));
        // The save wrote into the folder and left this file as it was, conflict markers included.
        QCOMPARE(bytesOrMissing(opened.dir.filePath(broken)), bytes);
    }

    void placingWhereTheTargetCannotHold_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("road");
        // Both frameworks bind folders, so the level below the package is made of files. An ID
        // placed directly in "main" would belong to no file.
        const FixtureId frameworks[] = {
            {"i18next", "i18next", i18next(), "main/common/checkout/title"},
            {"laravel", "laravel", php(), "main/messages/greeting"},
        };
        for (const auto& f : frameworks) {
            for (const char* road : {"paste", "cut and paste", "paste with nothing selected", "move", "copy"})
                QTest::addRow("%s, %s", f.name, road) << f.framework << f.files << f.path << QString::fromLatin1(road);
        }
    }
    /// An ID placed in a package of language folders, which holds files (namespaces) only: every
    /// road refuses with the reason, and nothing is left out in silence; undone, every file has
    /// its bytes.
    void placingWhereTheTargetCannotHold()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(QString, path);
        QFETCH(QString, road);
        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        const QString package = QStringLiteral("main");
        bool placed = false;
        QString message;
        // The first test catches "paste" and "paste with nothing selected"; the cut has to be
        // named since it begins differently. These roads go through the clipboard, the remaining
        // two through the controller's move.
        if (road.startsWith(u"paste") || road == u"cut and paste") {
            TreeNode* node = nodeAt(opened.project, path);
            QVERIFY(node);
            MemoryClipboard memory;
            TreeNodeClipboard clipboard(&memory);
            clipboard.setProject(opened.project);
            clipboard.copyNodesWithIds({node});
            // The deletion comes after the copy, so the clipboard already holds the ID when it
            // leaves the tree.
            if (road == u"cut and paste") {
                opened.controller.selectionModel()->setSelection({node});
                opened.controller.removeSelectedIds();
            }
            // Null stands for a paste with no node selected. The target the program then picks has
            // to be refused with the same words.
            const TreeNodeClipboard::PasteResult pasted =
                clipboard.paste(road == u"paste with nothing selected" ? nullptr : nodeAt(opened.project, package));
            // A paste counts as done only if it names a folder and reports no error, so a result
            // that has neither is taken as a refusal too.
            placed = pasted.folder && !pasted.error.isSet();
            message = pasted.error.text();
        } else {
            placed = moving(path, package, road == u"copy")(opened.controller, opened.project);
            // The move reports through the reporter, the paste in its result. From here on both
            // are checked alike.
            message = opened.errors();
        }
        QVERIFY(!placed);
        QVERIFY2(message.contains(QStringLiteral("cannot be placed there")) && message.contains(QStringLiteral("file")),
                 qPrintable(message));
        // After a cut the ID is gone although the paste was refused, since the deletion was a step
        // of its own. On the other roads the original must still be there.
        QVERIFY(nodeAt(opened.project, path) || road == u"cut and paste");
        // Index 0 is the state in which the project was opened, so this also takes back the
        // deletion of the cut road.
        opened.undoTo(0);
        QVERIFY(nodeAt(opened.project, path));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    /// A key holding a C1 control (U+0092, a Windows apostrophe read as Latin-1) in a UTF-8
    /// properties file is written escaped, as values are, and the next open reads both files.
    void propertiesKeyWithControlComesBack()
    {
        Opened opened;
        // Has to be set before open(), which writes it into the project file. With the default
        // encoding the key would be escaped anyway and the test would show nothing.
        opened.encoding = QStringLiteral("UTF-8");
        QVERIFY2(opened.open(QStringLiteral("prop-files"), properties()), qPrintable(opened.errors()));
        // Makes sure that the setting arrived, as the rest of the test depends on it.
        QCOMPARE(opened.project->encoding(), QStringLiteral("UTF-8"));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QString name = QStringLiteral("it\u0092s");
        QVERIFY(renaming(QStringLiteral("main/title"), name)(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        for (const FileSpec& file : properties())
            QVERIFY2(bytesOrMissing(opened.dir.filePath(file.path)).contains("it\\u0092s="),
                     bytesOrMissing(opened.dir.filePath(file.path)).constData());
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> again = controller.loadProject(opened.projectPath());
        // Warnings count here as well: a file that the program wrote itself should raise no doubts
        // about its encoding when it is read again.
        QVERIFY2(again && reporter.errorTexts().isEmpty() && reporter.warningTexts().isEmpty(),
                 qPrintable(reporter.describe()));
        // The lookup uses the real character, so it succeeds only if the escape in the key was
        // turned back into it.
        auto* id = dynamic_cast<ConceptNode*>(nodeAt(again, QStringLiteral("main/") + name));
        QVERIFY(id);
        QCOMPARE(id->findTranslation(QStringLiteral("en-US"), QString())->text(), QStringLiteral("Overview"));
    }

    /// A properties file in UTF-8 in a project of the default Latin-1: named at the open with
    /// what to do, and no save writes it, in Latin-1 beside its UTF-8 nor, after the encoding
    /// changed, in UTF-8 from the texts as Latin-1 read them.
    void utf8PropertiesInLatin1Project()
    {
        // The bytes C3 9C are a capital U umlaut in UTF-8. The literal is split behind them
        // because a hexadecimal escape takes in as many hex digits as follow, and the "be" of the
        // next word would be swallowed.
        const QByteArray german = "# Deutsch\ntitle=\xc3\x9c"
                                  "bersicht\nmenu=Men\xc3\xbc\n";
        const Files files{{"messages_en.properties", "en-US", "title=Overview\nmenu=Menu\n"},
                          {"messages_de.properties", "de-DE", german}};
        Opened opened;
        // Opens without an error: the mismatch is a warning, and the project can be used.
        QVERIFY2(opened.open(QStringLiteral("prop-files"), files), qPrintable(opened.errors()));
        const QString warnings = opened.reporter.describe();
        QVERIFY2(warnings.contains(QStringLiteral("'messages_de.properties' is written in UTF-8, but the project's "
                                                  "encoding is ISO-8859-1"))
                     && warnings.contains(QStringLiteral("Set the encoding to UTF-8 under Configuration")),
                 qPrintable(warnings));
        QCOMPARE(opened.reporter.warnings.size(), 1);
        QCOMPARE(opened.reporter.warnings.first().lineNumber(), 2);
        const QString path = opened.dir.filePath(QStringLiteral("messages_de.properties"));
        // An edit makes the save want to write the file, which is the moment at which the
        // encodings would be mixed.
        QVERIFY(editing(QStringLiteral("main/title"), QStringLiteral("de-DE"),
                        QStringLiteral("\u00dcbersicht!"))(opened.controller, opened.project));
        QVERIFY(!opened.save());
        QVERIFY2(opened.errors().contains(QStringLiteral("is written in UTF-8, but was read as ISO-8859-1")),
                 qPrintable(opened.errors()));
        LX_COMPARE_TEXT(bytesOrMissing(path), german);
        opened.reporter.clear();
        // Changes the setting but does not read the file again, so the project still holds the
        // texts as Latin-1 made them, with two characters for each umlaut. Writing those in UTF-8
        // would make the garbling permanent.
        opened.project->setFileEncoding(QStringLiteral("UTF-8"));
        // The refusal still names the encoding the file was read with and not the one set now.
        QVERIFY(!opened.save());
        QVERIFY2(opened.errors().contains(QStringLiteral("is written in UTF-8, but was read as ISO-8859-1")),
                 qPrintable(opened.errors()));
        LX_COMPARE_TEXT(bytesOrMissing(path), german);
    }

    void loneSurrogateIsRefused_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        // Its parts below the package also form the ID that the error message has to name.
        QTest::addColumn<QString>("path"); // of the ID whose German text is typed
        QTest::addColumn<QString>("encoding");
        QTest::newRow("php") << "laravel" << php() << "main/messages/greeting" << QString();
        QTest::newRow("yaml") << "generic-yaml" << yaml() << "main/greeting" << QString();
        // Non-ASCII characters raw, as a UTF-8 file holds them (one of escapes gets "\\ud800").
        const Files utf8{{"messages_en.properties", "en-US", "title=Overview\n"},
                         {"messages_de.properties", "de-DE",
                          "title=\xc3\x9c"
                          "bersicht\n"}};
        QTest::newRow("properties in UTF-8") << "prop-files" << utf8 << "main/title"
                                             << "UTF-8";
    }
    /// Half of a surrogate pair typed into a format whose writer leaves it raw: the save refuses
    /// the file naming the ID, and the file keeps its bytes (an encoder would write '?').
    void loneSurrogateIsRefused()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(QString, path);
        QFETCH(QString, encoding);
        Opened opened;
        // Taken from the row and set before the project file is written. Rows without one leave
        // the framework's default.
        opened.encoding = encoding;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        QCOMPARE(opened.project->encoding(), encoding.isEmpty() ? opened.project->encoding() : encoding);
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QString german = opened.dir.filePath(files.last().path);
        // Read after a first save, so that the later comparison is with what the program last left
        // on disk.
        const QByteArray before = bytesOrMissing(german);
        // U+D800 is the first half of a pair, and the letter behind it cannot complete it. A
        // letter on either side shows that position in the text does not matter.
        QVERIFY(editing(path, QStringLiteral("de-DE"),
                        QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))(opened.controller, opened.project));
        QVERIFY(!opened.save());
        // The message names the ID without the package and with dots: "main/messages/greeting"
        // becomes 'messages.greeting', in quotes. The code point is named as well, since the
        // character itself cannot be shown.
        QVERIFY2(opened.errors().contains(QStringLiteral("half of a surrogate pair (U+D800)"))
                     && opened.errors().contains(u'\'' + path.section(u'/', 1).replace(u'/', u'.') + u'\''),
                 qPrintable(opened.errors()));
        LX_COMPARE_TEXT(bytesOrMissing(german), before);
    }

    /// A Rails file that holds its language key alone ("de:", as a new file starts) has no
    /// texts; it keeps its bytes until a text goes into it, and Ruby's YAML reads what is
    /// written.
    void railsFileWithoutTexts()
    {
        // The German file consists of a comment and a key without a value. English has the title,
        // so the ID exists and German merely lacks its text.
        const Files files{{"en.yml", "en-US", "en:\n  title: Title\n"}, {"de.yml", "de-DE", "# German\nde:\n"}};
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("rails-yaml"), files), qPrintable(opened.errors()));
        // As a Rails project has it.
        opened.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        // With nothing changed the key alone is kept: it is not written as an empty mapping, and
        // the title is not added to it.
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
        QVERIFY(editing(QStringLiteral("main/title"), QStringLiteral("de-DE"),
                        QStringLiteral("Titel"))(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QString path = opened.dir.filePath(QStringLiteral("de.yml"));
        // The text goes below the key that was there, with the indentation of the English file,
        // and the comment stays on top.
        LX_COMPARE_TEXT(bytesOrMissing(path), QByteArray("# German\nde:\n  title: Titel\n"));
        if (!runtimeInstalled(path))
            QSKIP("the runtime's reader is not installed");
        QString problem;
        QCOMPARE(runtimeReading(path, &problem), QByteArray("de.title=Titel\n"));
    }

    /// A language added to a Rails project with a new file gets the language key its file's
    /// name gives, as the other files have theirs; the program reads the file again, empty
    /// and with a text.
    void railsLanguageAdded()
    {
        // Two conventions side by side: "de" is shorter than its language code de-DE, while
        // "pt-BR" equals it. The key for the new file can therefore not be taken from the code
        // alone.
        const Files files{{"de.yml", "de-DE", "de:\n  title: Titel\n"},
                          {"pt-BR.yml", "pt-BR", "pt-BR:\n  title: Título\n"}};
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("rails-yaml"), files, QStringLiteral("de-DE")),
                 qPrintable(opened.errors()));
        opened.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        QVERIFY(opened.controller.addLanguage(QStringLiteral("pl-PL")));
        const QString path = opened.dir.filePath(QStringLiteral("pl.yml"));
        // The file does not exist yet; the language is bound to its path. Its name gives the key
        // "pl", although the language is pl-PL.
        QVERIFY(opened.controller.setNewFile(QStringLiteral("main"), QStringLiteral("pl-PL"), path));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        // A file without texts is created with its language key and nothing below it, the form
        // that railsFileWithoutTexts() starts from.
        LX_COMPARE_TEXT(bytesOrMissing(path), QByteArray("pl:\n"));
        // Saves once more while the file has no texts yet, to see that the program accepts what it
        // has just created as its own base.
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(editing(QStringLiteral("main/title"), QStringLiteral("pl-PL"),
                        QStringLiteral("Tytuł"))(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        LX_COMPARE_TEXT(bytesOrMissing(path), QByteArray("pl:\n  title: Tytuł\n"));

        // A fresh controller opens the project file that the saves above wrote, so the new binding
        // is tested along with the new language file.
        RecordingErrorReporter reporter;
        ProjectController again(&reporter);
        const QSharedPointer<Project> project = again.loadProject(opened.projectPath());
        QVERIFY(project);
        QVERIFY2(reporter.errorTexts().isEmpty(), qPrintable(reporter.errorTexts().join(u'\n')));
        auto* title = dynamic_cast<ConceptNode*>(nodeAt(project, QStringLiteral("main/title")));
        QVERIFY(title);
        Translation* polish = title->findTranslation(QStringLiteral("pl-PL"), QString());
        QVERIFY(polish);
        QCOMPARE(polish->text(), QStringLiteral("Tytuł"));
        if (!runtimeInstalled(path))
            QSKIP("the runtime's reader is not installed");
        QString problem;
        QCOMPARE(runtimeReading(path, &problem), QByteArray("pl.title=Tytuł\n"));
    }

    void sharedTextsReadBackAsTheTree_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("reading"); // of the first file, by its runtime

        // "dialog" has no line for "cancel": it gets the text through the merge from "defaults".
        // The tree shows two IDs for what the file writes once.
        const QByteArray railsEn = "en:\n  defaults: &defaults\n    cancel: Cancel\n  dialog:\n    <<: *defaults\n";
        // The German dialog merges the defaults and also has a "cancel" of its own, which wins
        // over the merged one. The same rename therefore means something else in this file.
        const QByteArray railsDe = "de:\n  defaults: &defaults\n    cancel: Abbrechen\n  dialog:\n    <<: *defaults\n"
                                   "    cancel: Abbruch\n";
        const Files rails{{"en.yml", "en-US", railsEn}, {"de.yml", "de-DE", railsDe}};
        // Turned round because the reading is taken from the first file. The primary language
        // stays en-US, as open() is called without another one.
        const Files railsDeFirst{rails.at(1), rails.at(0)};
        // The merge would keep giving "cancel" to the dialog after the rename. The expectation has
        // "abort" there alone, so the merged text has to be written out under its new name, and
        // "defaults" keeps its own.
        QTest::newRow("rename of a merged key") << "rails-yaml" << rails << renaming("main/dialog/cancel", "abort")
                                                << QByteArray("en.defaults.cancel=Cancel\nen.dialog.abort=Cancel\n");
        // Renaming the dialog's own line is not enough, because the "cancel" of the defaults would
        // then come through the merge. The reading must show no de.dialog.cancel.
        QTest::newRow("rename of a key beside the merge that gives it too")
            << "rails-yaml" << railsDeFirst << renaming("main/dialog/cancel", "abort")
            << QByteArray("de.defaults.cancel=Abbrechen\nde.dialog.abort=Abbruch\n");
        // A key added below the anchor would be merged into the dialog as well. The tree has no
        // such ID there, so the reading must not have an en.dialog.ok.
        QTest::newRow("add into the anchor")
            << "rails-yaml" << rails << adding("main/defaults/ok", "en-US", "OK")
            << QByteArray("en.defaults.cancel=Cancel\nen.defaults.ok=OK\nen.dialog.cancel=Cancel\n");
        // The reverse: the text leaves "defaults" and the dialog, which had it from there, keeps
        // it as its own.
        QTest::newRow("delete in the anchor")
            << "rails-yaml" << rails << removing("main/defaults/cancel") << QByteArray("en.dialog.cancel=Cancel\n");

        // The alias gives "form.errors" the whole mapping of the anchor. The comment behind the
        // first text and the title beside the alias belong to one side each.
        const QByteArray aliasEn = "errors: &errors\n  blank: must not be blank   # under the field\n"
                                   "  taken: is taken\nform:\n  errors: *errors\n  title: Sign up\n";
        const QByteArray aliasDe = "errors: &errors\n  blank: darf nicht leer sein\n  taken: ist vergeben\n"
                                   "form:\n  errors: *errors\n  title: Anmelden\n";
        const Files alias{{"en.yaml", "en-US", aliasEn}, {"de.yaml", "de-DE", aliasDe}};
        // What the form reads whatever happens to the anchor. The rows put their own lines for
        // "errors" in front of it, which also is the sorted order.
        const QByteArray aliasTexts = "form.errors.blank=must not be blank\nform.errors.taken=is taken\n"
                                      "form.title=Sign up\n";
        // "blank" becomes "empty" below the anchor, while the form still reads "blank". The alias
        // cannot stand for both any more.
        QTest::newRow("rename below an anchor")
            << "generic-yaml" << alias << renaming("main/errors/blank", "empty")
            << "errors.empty=must not be blank\nerrors.taken=is taken\n" + aliasTexts;
        QTest::newRow("delete below an anchor")
            << "generic-yaml" << alias << removing("main/errors/blank") << "errors.taken=is taken\n" + aliasTexts;
        // Without its anchor the alias would refer to nothing, and the file could not be read. The
        // form has to get both texts written out.
        QTest::newRow("delete of the anchor's mapping")
            << "generic-yaml" << alias << removing("main/errors") << aliasTexts;
        // The form goes into the mapping that its own alias stands for. Kept as an alias it would
        // contain itself, so the expected reading has plain texts at errors.form.errors.
        QTest::newRow("the alias moved into its anchor")
            << "generic-yaml" << alias << moving("main/form", "main/errors")
            << QByteArray("errors.blank=must not be blank\nerrors.form.errors.blank=must not be blank\n"
                          "errors.form.errors.taken=is taken\nerrors.form.title=Sign up\nerrors.taken=is taken\n");
        // Here a single text is shared and not a mapping. The deleted line held the anchor "&t",
        // so "heading" has to take over the text "Welcome" itself. The German file repeats the
        // text without an anchor and has nothing to resolve.
        QTest::newRow("delete of an anchored text")
            << "generic-yaml"
            << Files{{"en.yaml", "en-US", "title: &t Welcome # the page\nheading: *t # as the page\nother: x\n"},
                     {"de.yaml", "de-DE", "title: Willkommen\nheading: Willkommen\nother: y\n"}}
            << removing("main/title") << QByteArray("heading=Welcome\nother=x\n");

        // "c" holds "b", and "b" holds "a", so the renamed text is read in three places. The
        // rename concerns the first, and "x" has to stay at b.inner and at c.inner.
        QTest::newRow("rename below an anchor that another anchor's alias holds")
            << "generic-yaml"
            << Files{{"en.yaml", "en-US", "a: &a\n  x: Ex\nb: &b\n  inner: *a\n  y: Why\nc: *b\n"},
                     {"de.yaml", "de-DE", "a: &a\n  x: X\nb: &b\n  inner: *a\n  y: Y\nc: *b\n"}}
            << renaming("main/a/x", "q") << QByteArray("a.q=Ex\nb.inner.x=Ex\nb.y=Why\nc.inner.x=Ex\nc.y=Why\n");

        // Not shared, but moved: a block text goes deeper with its key.
        QTest::newRow("a block text moved deeper")
            << "rails-yaml"
            << Files{{"en.yml", "en-US",
                      "en:\n  footer:\n    notice: |\n      All rights reserved.\n      Reprint only with permission.\n"
                      "  header:\n    title: Welcome\n"},
                     {"de.yml", "de-DE",
                      "de:\n  footer:\n    notice: Alle Rechte vorbehalten.\n  header:\n    title: Hallo\n"}}
            << moving("main/footer", "main/header")
            << QByteArray("en.header.footer.notice=All rights reserved.\nReprint only with permission.\n\n"
                          "en.header.title=Welcome\n");
    }
    /// Where a file shares texts through an anchor ("<<: *defaults", "errors: *errors", "*t")
    /// and the tree shows the shared keys as IDs of their own, a rename, move, add or delete
    /// on one side is written so that the runtime reads the tree back: the other side keeps
    /// its texts as texts of its own, and the save says so. An undo gives the bytes back.
    void sharedTextsReadBackAsTheTree()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(Operation, operation);
        QFETCH(QByteArray, reading);

        // The file is checked twice: the program reads it again and must find the tree it wrote,
        // and the runtime must find the expected lines. A mistake that the program's reader and
        // writer have in common would pass the first check and not the second.
        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        GUndoStack* undo = opened.project->undoStack();
        const int at = undo->index();
        QVERIFY(operation(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QString path = opened.dir.filePath(files.first().path);
        // Read back by the program: the same IDs and texts as the tree holds.
        {
            RecordingErrorReporter reporter;
            ProjectController other(&reporter);
            const QSharedPointer<Project> again = other.loadProject(opened.projectPath());
            QVERIFY2(again && reporter.errors.isEmpty(), qPrintable(reporter.describe()));
            // Compares the tree loaded from disk with the one in memory. Keys that come in through
            // an anchor or a merge again would appear as IDs that the tree in memory does not
            // have.
            QCOMPARE(testsupport::readBackTree(again.data()), testsupport::readBackTree(opened.project.data()));
        }
        if (runtimeInstalled(path)) {
            QString problem;
            QCOMPARE(runtimeReading(path, &problem), reading);
        }
        // Goes back before the operation. The save that follows has to restore the anchors and
        // aliases it resolved, not merely the texts.
        while (undo->index() > at)
            undo->undo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    void deleteKeepsWhatTheProjectDoesNotShow_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("written"); // the first file after the save

        // "cart" holds a number and one text, with the number first. When the text goes, the comma
        // behind the number has to go too.
        const QByteArray cartEn = "{\n  \"cart\": {\n    \"max\": 20,\n    \"title\": \"Cart\"\n  },\n"
                                  "  \"footer\": \"Footer\"\n}\n";
        const QByteArray cartDe = "{\n  \"cart\": {\n    \"max\": 20,\n    \"title\": \"Korb\"\n  },\n"
                                  "  \"footer\": \"Fuß\"\n}\n";
        const QByteArray cartLeft = "{\n  \"cart\": {\n    \"max\": 20\n  },\n  \"footer\": \"Footer\"\n}\n";
        // Three frameworks get the same files. Deleting the one text and deleting the folder that
        // holds it look different in the tree, and the file has to come out the same.
        for (const char* framework : {"generic-json", "ngx-translate", "vue-json"}) {
            const Files files{{"en.json", "en-US", cartEn}, {"de.json", "de-DE", cartDe}};
            QTest::addRow("%s: the last text of an object", framework)
                << framework << files << removing("main/cart/title") << cartLeft;
            QTest::addRow("%s: a folder", framework) << framework << files << removing("main/cart") << cartLeft;
        }
        // A file of texts alone, which the program's road writes, loses the object with its last text.
        const QByteArray textsEn = "{\n  \"cart\": {\n    \"title\": \"Cart\"\n  },\n  \"footer\": \"Footer\"\n}\n";
        const QByteArray textsDe = "{\n  \"cart\": {\n    \"title\": \"Korb\"\n  },\n  \"footer\": \"Fuß\"\n}\n";
        QTest::newRow("generic-json: the last text of an object in a file of texts alone")
            << "generic-json" << Files{{"en.json", "en-US", textsEn}, {"de.json", "de-DE", textsDe}}
            << removing("main/cart/title") << QByteArray("{\n  \"footer\": \"Footer\"\n}\n");
        // An empty object is put before the title. It is no text, and the project shows no ID for
        // it, so "cart" has to stay for its sake even when the folder is deleted.
        QByteArray emptyObjectEn = textsEn;
        emptyObjectEn.replace("\"title\"", "\"extra\": {},\n    \"title\"");
        QByteArray emptyObjectDe = textsDe;
        emptyObjectDe.replace("\"title\"", "\"extra\": {},\n    \"title\"");
        QTest::newRow("generic-json: the last text of an object that holds an empty one")
            << "generic-json" << Files{{"en.json", "en-US", emptyObjectEn}, {"de.json", "de-DE", emptyObjectDe}}
            << removing("main/cart")
            << QByteArray("{\n  \"cart\": {\n    \"extra\": {}\n  },\n  \"footer\": \"Footer\"\n}\n");
        // The same content as namespace files, for which the path has the level "common" in
        // addition.
        const Files i18nextCart{{"locales/en-US/common.json", "en-US", cartEn},
                                {"locales/de-DE/common.json", "de-DE", cartDe}};
        QTest::newRow("i18next: the last text of an object")
            << "i18next" << i18nextCart << removing("main/common/cart/title") << cartLeft;
        QTest::newRow("i18next: a folder") << "i18next" << i18nextCart << removing("main/common/cart") << cartLeft;
        // A namespace file whose every text goes keeps the values beside them.
        const QByteArray shopEn = "{\n  \"title\": \"Shop\",\n  \"maxItems\": 20,\n  \"sizes\": [1, 2],\n"
                                  "  \"open\": true,\n  \"menu\": {\n    \"home\": \"Home\"\n  }\n}\n";
        const QByteArray shopDe = "{\n  \"title\": \"Laden\",\n  \"maxItems\": 20,\n  \"sizes\": [1, 2],\n"
                                  "  \"open\": true,\n  \"menu\": {\n    \"home\": \"Start\"\n  }\n}\n";
        // "menu" held one text and nothing else, so the object goes with it, unlike "cart" above
        // with its number.
        const QByteArray shopLeft = "{\n  \"maxItems\": 20,\n  \"sizes\": [1, 2],\n  \"open\": true\n}\n";
        // A second namespace stands beside the shop, so the project still has texts when the
        // shop's are gone. The file looked at is the first one.
        const Files shop{{"locales/en-US/shop.json", "en-US", shopEn},
                         {"locales/de-DE/shop.json", "de-DE", shopDe},
                         {"locales/en-US/common.json", "en-US", i18nextOtherEn},
                         {"locales/de-DE/common.json", "de-DE", i18nextOtherDe}};
        // Two steps that empty the file bit by bit, against one step that deletes the whole
        // namespace in the row below. Both have the same expectation.
        QTest::newRow("i18next: every text of a namespace file, one by one")
            << "i18next" << shop << removingAll({"main/shop/title", "main/shop/menu"}) << shopLeft;
        QTest::newRow("i18next: a namespace file") << "i18next" << shop << removing("main/shop") << shopLeft;
        // The same steps in the other tree formats.
        const Files yamlCart{{"en.yaml", "en-US", "cart:\n  max: 20\n  title: Cart\nfooter: Footer\n"},
                             {"de.yaml", "de-DE", "cart:\n  max: 20\n  title: Korb\nfooter: Fuß\n"}};
        QTest::newRow("yaml: a folder") << "generic-yaml" << yamlCart << removing("main/cart")
                                        << QByteArray("cart:\n  max: 20\nfooter: Footer\n");
        // The number is written 'max' => 20 with the comma behind it, which in PHP may stay when
        // the entry becomes the last one.
        const Files phpCart{
            {"lang/en-US/shop.php", "en-US",
             "<?php\n\nreturn [\n    'cart' => [\n        'max' => 20,\n        'title' => 'Cart',\n    ],\n"
             "    'footer' => 'Footer',\n];\n"},
            {"lang/de-DE/shop.php", "de-DE",
             "<?php\n\nreturn [\n    'cart' => [\n        'max' => 20,\n        'title' => 'Korb',\n    ],\n"
             "    'footer' => 'Fuß',\n];\n"}};
        QTest::newRow("php: a folder") << "laravel" << phpCart << removing("main/shop/cart")
                                       << QByteArray("<?php\n\nreturn [\n    'cart' => [\n        'max' => 20,\n"
                                                     "    ],\n    'footer' => 'Footer',\n];\n");
        addMoveRows();
    }
    /// A delete removes the texts it deletes and nothing else, and a move or rename takes the
    /// texts it takes and nothing the tree does not show: the numbers, lists and booleans beside
    /// them stay, with the objects that hold them (a renamed key keeps its place among them), on
    /// the program's road and on the script's alike; an undo gives the files their bytes back.
    void deleteKeepsWhatTheProjectDoesNotShow()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(Operation, operation);
        QFETCH(QByteArray, written);

        // Where the program's road wrote no file, the script's wrote them all: once is enough.
        const quint64 programSaves = FileLoader::programRoadsTaken().saves;
        // The first pass leaves the choice of the writer to the program, the second one forces the
        // script. Both have to produce the same bytes.
        for (const bool scriptRoad : {false, true}) {
            if (scriptRoad && FileLoader::programRoadsTaken().saves == programSaves)
                break;
            // The switch is static and outlasts this row. It is set before the project is opened,
            // so that loading and saving take the same road.
            FileLoader::forceScriptRoad(scriptRoad);
            // A failed check leaves the function at once. The guard then switches back, so that
            // the rows after this one do not run on the script's road by accident.
            const auto restore = qScopeGuard([] { FileLoader::forceScriptRoad(false); });
            // Built within the loop, so the second pass starts with new files and an empty undo
            // stack.
            Opened opened;
            QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
            const int at = opened.project->undoStack()->index();
            QVERIFY(operation(opened.controller, opened.project));
            QVERIFY2(opened.save(), qPrintable(opened.errors()));
            LX_COMPARE_TEXT(bytesOrMissing(opened.dir.filePath(files.first().path)), written);
            QVERIFY(opened.runtimesReadFiles());
            opened.undoTo(at);
            QVERIFY2(opened.save(), qPrintable(opened.errors()));
            QVERIFY(opened.filesAsBound(__LINE__));
        }
    }

    void savedEmptyEntriesOnlyWhereGiven_data()
    {
        QTest::addColumn<QString>("framework");
        // The ID "b" has no German text and no entry in the German file. That gap is what the test
        // watches.
        QTest::addColumn<Files>("files"); // en-US with a and b, de-DE with a
        QTest::addColumn<QString>("folder"); // of the IDs
        QTest::addColumn<QByteArray>("edited"); // the de-DE file after an edit of a
        QTest::addColumn<QByteArray>("addedEn"); // the en-US file after c was added with a German text
        QTest::addColumn<QByteArray>("addedDe"); // the de-DE file then

        const QByteArray jsonEn = "{\n  \"a\": \"A\",\n  \"b\": \"B\"\n}\n";
        const QByteArray jsonDe = "{\n  \"a\": \"Ah\"\n}\n";
        const QByteArray jsonEdited = "{\n  \"a\": \"Neu\"\n}\n";
        // The added ID has no English text, so the English file gets an empty entry for it, as the
        // setting asks.
        const QByteArray jsonAddedEn = "{\n  \"a\": \"A\",\n  \"b\": \"B\",\n  \"c\": \"\"\n}\n";
        // "c" arrives with its text, while "b", which German never had, is still missing.
        const QByteArray jsonAddedDe = "{\n  \"a\": \"Ah\",\n  \"c\": \"Ce\"\n}\n";
        QTest::newRow("generic json") << "generic-json"
                                      << Files{{"en.json", "en-US", jsonEn}, {"de.json", "de-DE", jsonDe}} << "main"
                                      << jsonEdited << jsonAddedEn << jsonAddedDe;
        QTest::newRow("i18next") << "i18next"
                                 << Files{{"locales/en-US/common.json", "en-US", jsonEn},
                                          {"locales/de-DE/common.json", "de-DE", jsonDe}}
                                 << "main/common" << jsonEdited << jsonAddedEn << jsonAddedDe;
        QTest::newRow("arb")
            << "arb"
            << Files{{"app_en.arb", "en-US", "{\n  \"@@locale\": \"en\",\n  \"a\": \"A\",\n  \"b\": \"B\"\n}\n"},
                     {"app_de.arb", "de-DE", "{\n  \"@@locale\": \"de\",\n  \"a\": \"Ah\"\n}\n"}}
            << "main" << QByteArray("{\n  \"@@locale\": \"de\",\n  \"a\": \"Neu\"\n}\n")
            << QByteArray("{\n  \"@@locale\": \"en\",\n  \"a\": \"A\",\n  \"b\": \"B\",\n  \"c\": \"\"\n}\n")
            << QByteArray("{\n  \"@@locale\": \"de\",\n  \"a\": \"Ah\",\n  \"c\": \"Ce\"\n}\n");
        // An empty text is written as two quotes, since YAML reads a key without a value as null
        // and not as an empty text.
        QTest::newRow("yaml") << "generic-yaml"
                              << Files{{"en.yaml", "en-US", "a: A\nb: B\n"}, {"de.yaml", "de-DE", "a: Ah\n"}} << "main"
                              << QByteArray("a: Neu\n") << QByteArray("a: A\nb: B\nc: \"\"\n")
                              << QByteArray("a: Ah\nc: Ce\n");
        QTest::newRow("properties") << "prop-files"
                                    << Files{{"messages_en.properties", "en-US", "a=A\nb=B\n"},
                                             {"messages_de.properties", "de-DE", "a=Ah\n"}}
                                    << "main" << QByteArray("a=Neu\n") << QByteArray("a=A\nb=B\nc=\n")
                                    << QByteArray("a=Ah\nc=Ce\n");
        const QByteArray phpHead = "<?php\n\nreturn [\n";
        // PHP writes the empty text as '' and keeps the comma behind the last entry. The common
        // head is joined in front of each of the contents.
        QTest::newRow("php") << "laravel"
                             << Files{{"lang/en-US/messages.php", "en-US",
                                       phpHead + "    'a' => 'A',\n    'b' => 'B',\n];\n"},
                                      {"lang/de-DE/messages.php", "de-DE", phpHead + "    'a' => 'Ah',\n];\n"}}
                             << "main/messages" << phpHead + "    'a' => 'Neu',\n];\n"
                             << phpHead + "    'a' => 'A',\n    'b' => 'B',\n    'c' => '',\n];\n"
                             << phpHead + "    'a' => 'Ah',\n    'c' => 'Ce',\n];\n";
    }
    /// With empty translations saved, a file gets an empty entry only for an ID this session
    /// gave a translation in its language (an ID added), not for every ID another language's
    /// file holds: an edit writes the edit alone, and edit, save, undo, save gives the bytes back.
    void savedEmptyEntriesOnlyWhereGiven()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(QString, folder);
        QFETCH(QByteArray, edited);
        QFETCH(QByteArray, addedEn);
        QFETCH(QByteArray, addedDe);

        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        // Set explicitly, so that the result does not depend on the default a framework starts
        // with.
        opened.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(true);
        const QString en = opened.dir.filePath(files.first().path);
        const QString de = opened.dir.filePath(files.last().path);
        const int at = opened.project->undoStack()->index();
        // The edit concerns "a". A writer that went through the IDs of the project instead of the
        // file would add an empty "b" here, which the comparison below would show.
        QVERIFY(
            editing(folder + u"/a", QStringLiteral("de-DE"), QStringLiteral("Neu"))(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        LX_COMPARE_TEXT(bytesOrMissing(de), edited);
        // Back to the start before the second half, so that the add is measured against the
        // fixture and not against the edited file.
        opened.undoTo(at);
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));

        // The new ID has a translation in both languages, in German with a text and in English
        // without. The two files are compared one by one, since they must differ in this.
        QVERIFY(
            adding(folder + u"/c", QStringLiteral("de-DE"), QStringLiteral("Ce"))(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        LX_COMPARE_TEXT(bytesOrMissing(en), addedEn);
        LX_COMPARE_TEXT(bytesOrMissing(de), addedDe);
        QVERIFY(opened.runtimesReadFiles());
        opened.undoTo(at);
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    void heldEmptyTextsStay_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files"); // en-US and de-DE, each with a text and an empty one
        QTest::addColumn<QString>("folder"); // of the IDs

        // Both files hold "delim" with an empty text. It stands for a value that is empty on
        // purpose and that a runtime reads as it is.
        const auto json = [](const char* text) -> QByteArray {
            return QByteArray("{\n  \"a\": \"") + text + "\",\n  \"delim\": \"\"\n}\n";
        };
        QTest::newRow("generic json") << "generic-json"
                                      << Files{{"en.json", "en-US", json("A")}, {"de.json", "de-DE", json("Ah")}}
                                      << "main";
        QTest::newRow("vue") << "vue-json" << Files{{"en.json", "en-US", json("A")}, {"de.json", "de-DE", json("Ah")}}
                             << "main";
        QTest::newRow("react") << "react-json"
                               << Files{{"en.json", "en-US", json("A")}, {"de.json", "de-DE", json("Ah")}} << "main";
        QTest::newRow("i18next") << "i18next"
                                 << Files{{"locales/en-US/common.json", "en-US", json("A")},
                                          {"locales/de-DE/common.json", "de-DE", json("Ah")}}
                                 << "main/common";
        QTest::newRow("arb")
            << "arb"
            << Files{{"app_en.arb", "en-US", "{\n  \"@@locale\": \"en\",\n  \"a\": \"A\",\n  \"delim\": \"\"\n}\n"},
                     {"app_de.arb", "de-DE", "{\n  \"@@locale\": \"de\",\n  \"a\": \"Ah\",\n  \"delim\": \"\"\n}\n"}}
            << "main";
        QTest::newRow("properties") << "prop-files"
                                    << Files{{"messages_en.properties", "en-US", "a=A\ndelim=\n"},
                                             {"messages_de.properties", "de-DE", "a=Ah\ndelim=\n"}}
                                    << "main";
        // The two files write the empty text with different quotes, so a save that wrote the entry
        // again would be noticed in one of them.
        QTest::newRow("yaml") << "generic-yaml"
                              << Files{{"en.yaml", "en-US", "a: A\ndelim: \"\"\n"},
                                       {"de.yaml", "de-DE", "a: Ah\ndelim: ''\n"}}
                              << "main";
        QTest::newRow("rails") << "rails-yaml"
                               << Files{{"en.yml", "en-US", "en:\n  a: A\n  delim: \"\"\n"},
                                        {"de.yml", "de-DE", "de:\n  a: Ah\n  delim: \"\"\n"}}
                               << "main";
        const QByteArray phpHead = "<?php\n\nreturn [\n";
        // As in YAML the two files differ in their quotes around nothing, and both forms have to
        // be kept.
        QTest::newRow("php")
            << "laravel"
            << Files{{"lang/en-US/messages.php", "en-US", phpHead + "    'a' => 'A',\n    'delim' => '',\n];\n"},
                     {"lang/de-DE/messages.php", "de-DE", phpHead + "    'a' => 'Ah',\n    'delim' => \"\",\n];\n"}}
            << "main/messages";
    }
    /// With empty translations not saved, an empty text a file holds that nobody touched keeps
    /// its bytes (a runtime may read it as it stands: a number format's empty delimiter); the
    /// setting decides for the texts a session empties or adds, in every file alike: the empty
    /// entries a save wrote while they were saved leave the source language's file too once
    /// they are not.
    void heldEmptyTextsStay()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(QString, folder);

        // Goes through three settings of the same switch in one session: off with nothing changed,
        // on with an ID added, and off again. The file's own empty text has to survive them while
        // the one from the session goes.
        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        auto* saveEmpty = opened.project->editorConfiguration()->saveEmptyTranslationsProperty();
        saveEmpty->setValueWithoutUndo(false);
        const int at = opened.project->undoStack()->index();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));

        // On now, so that the add below leaves an empty entry in the English file.
        saveEmpty->setValueWithoutUndo(true);
        QVERIFY(
            adding(folder + u"/c", QStringLiteral("de-DE"), QStringLiteral("Ce"))(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QString en = opened.dir.filePath(files.first().path);
        // Makes sure that this entry was written. Otherwise the comparison after switching off
        // again would hold without proving anything.
        QVERIFY(bytesOrMissing(en) != files.first().bytes);
        saveEmpty->setValueWithoutUndo(false);
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        // The empty "c" is gone and the empty "delim" is still there, so the writer tells the two
        // apart by where they came from, not by their being empty. The German file still has "c"
        // with its text.
        LX_COMPARE_TEXT(bytesOrMissing(en), files.first().bytes);
        QVERIFY(opened.runtimesReadFiles());
        // Takes the added ID back, which now concerns the German file.
        opened.undoTo(at);
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    void fileWithoutTextsStaysWhenSettingsChange_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files"); // en-US with texts, de-DE without
        // The value of the setting before the operation, so that a row can switch it in either
        // direction.
        QTest::addColumn<bool>("saveEmpty");
        QTest::addColumn<Operation>("operation");

        // Changes how the writer places keys and touches no text. For a file without texts there
        // is nothing to place.
        const Operation sorting = [](ProjectController&, const QSharedPointer<Project>& project) {
            project->editorConfiguration()->setTranslationOrder(EditorConfiguration::Alphabetically);
            return true;
        };
        // Uses setValue() with a label, as a user's change would, whereas the test's preparation
        // uses the call without an undo step.
        const auto switching = [](bool on) -> Operation {
            return [on](ProjectController&, const QSharedPointer<Project>& project) {
                project->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(on,
                                                                                          QStringLiteral("save empty"));
                return true;
            };
        };
        // Adds three rows for a pair of files: the order changed, and the setting switched on and
        // off. The name of the row contains the German file's content with its line breaks turned
        // into blanks, so that the variants of one framework can be told apart.
        const auto rows = [&](const char* framework, const Files& files) {
            const QByteArray german = files.last().bytes;
            const QByteArray name =
                framework + QByteArray(": ") + (german.isEmpty() ? "empty" : german.trimmed().replace('\n', ' '));
            QTest::addRow("%s: the order changed", name.constData()) << framework << files << false << sorting;
            QTest::addRow("%s: empty entries saved", name.constData())
                << framework << files << false << switching(true);
            QTest::addRow("%s: empty entries no longer saved", name.constData())
                << framework << files << true << switching(false);
        };
        // The ways in which a YAML file can have no texts: no bytes, an empty mapping, a comment
        // alone, and a comment with a mapping that has a blank inside. That blank would be lost if
        // the mapping were written anew.
        for (const QByteArray& german :
             {QByteArray(), QByteArray("{}\n"), QByteArray("# Deutsch\n"), QByteArray("# Deutsch\n{ }\n")})
            rows("generic-yaml", {{"en.yaml", "en-US", "a: A\nb: B\n"}, {"de.yaml", "de-DE", german}});
        for (const QByteArray& german : {QByteArray(), QByteArray("{}\n"), QByteArray("{ }\n")})
            rows("generic-json", {{"en.json", "en-US", "{\n  \"a\": \"A\"\n}\n"}, {"de.json", "de-DE", german}});
        // The file has its locale entry, which is metadata and no text.
        rows("arb",
             {{"app_en.arb", "en-US", "{\n  \"@@locale\": \"en\",\n  \"a\": \"A\"\n}\n"},
              {"app_de.arb", "de-DE", "{\n  \"@@locale\": \"de\"\n}\n"}});
        for (const QByteArray& german : {QByteArray(), QByteArray("# Deutsch\n")})
            rows("prop-files",
                 {{"messages_en.properties", "en-US", "a=A\n"}, {"messages_de.properties", "de-DE", german}});
        // Three spellings of an empty PHP array, one with a comment above it. None may be turned
        // into another.
        for (const QByteArray& german : {QByteArray("<?php\n\n// Deutsch\nreturn array();\n"),
                                         QByteArray("<?php\n\nreturn array();\n"), QByteArray("<?php\nreturn [];\n")})
            rows("laravel",
                 {{"lang/en-US/messages.php", "en-US", "<?php\n\nreturn [\n    'a' => 'A',\n];\n"},
                  {"lang/de-DE/messages.php", "de-DE", german}});
    }
    /// A file that holds no texts (nothing, an empty object, comments) stays as it is when a
    /// setting the writer reads changes.
    void fileWithoutTextsStaysWhenSettingsChange()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(bool, saveEmpty);
        QFETCH(Operation, operation);

        Opened opened;
        QVERIFY2(opened.open(framework, files), qPrintable(opened.errors()));
        opened.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(saveEmpty);
        // First shows that the starting value of the setting leaves the files alone, so that a
        // later change can be put down to the switch.
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
        QVERIFY(operation(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    void copyStartsFromTheOriginalsMetadata_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("source");
        // The note given to the copy in the source language, or empty where the copy is left as it
        // was made.
        QTest::addColumn<QByteArray>("comment");

        const QString english = QStringLiteral("en-US");
        const QString german = QStringLiteral("de-DE");
        // Three roads to a copy with the same expected result: duplicate, copy within the folder,
        // and copy and paste.
        QTest::newRow("duplicate") << duplicating("main/total") << english << QByteArray();
        QTest::newRow("copy to the same folder") << moving("main/total", "main", true) << english << QByteArray();
        QTest::newRow("copy and paste") << pasting("main/total", "main", false) << english << QByteArray();
        // The template keeps its metadata when another language is the source: the copy too.
        QTest::newRow("duplicate, German the source") << duplicating("main/total") << german << QByteArray();
        // What the copy's notes change is written over the original's block, in the file of
        // the source language.
        QTest::newRow("duplicate, then a comment")
            << inTurn({duplicating("main/total"), commenting("main/total2", "The sum")}) << english
            << QByteArray("The sum");
        // With German as the source the note goes to the German file. There "@total" has a
        // description, which is replaced, whereas the English block has none and gets one added.
        QTest::newRow("duplicate, then a comment, German the source")
            << inTurn({duplicating("main/total"), commenting("main/total2", "Die Gesamtsumme")}) << german
            << QByteArray("Die Gesamtsumme");
    }
    /// A copy made this session gets, in each file, the original's text and "@key" under its
    /// own name as the file spells them (members and placeholder attributes in its order, its
    /// list on one line), and the original keeps its own.
    void copyStartsFromTheOriginalsMetadata()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, source);
        QFETCH(QByteArray, comment);

        Files files = arb();
        // The list is turned round so that the file of the source language comes first, as in the
        // fixture. The loop below goes by the language and works with either order.
        if (source != files.first().language)
            std::reverse(files.begin(), files.end());
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("arb"), files, source), qPrintable(opened.errors()));
        QVERIFY(operation(opened.controller, opened.project));
        // The name of the copy is part of the expectation: the text comparison below is built with
        // "total2".
        QVERIFY(nodeAt(opened.project, QStringLiteral("main/total2")));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.runtimesReadFiles());

        for (const FileSpec& file : std::as_const(files)) {
            // The original's text and block, from its key to the next message's.
            const qsizetype from = file.bytes.indexOf("  \"total\": ");
            const qsizetype to = file.bytes.indexOf("  \"bye\": ");
            QVERIFY(from > 0 && to > from);
            QByteArray copy = file.bytes.mid(from, to - from);
            // The key and its metadata key are renamed and the rest of the piece is left alone.
            // The expectation thus comes from the file's own spelling.
            copy.replace("\"total\"", "\"total2\"").replace("\"@total\"", "\"@total2\"");
            // The note belongs to the source language's file. In the other one the copy's block is
            // expected to be the original's.
            if (file.language == source && !comment.isEmpty()) {
                static const QRegularExpression description(QStringLiteral("\"description\": \"[^\"]*\""));
                QString text = QString::fromUtf8(copy);
                const QString given = QStringLiteral("\"description\": \"%1\"").arg(QString::fromUtf8(comment));
                // Two cases. The German block has a description, which is replaced in place. The
                // English one ends with its placeholders, so a comma is put behind their closing
                // brace and the description becomes the last member.
                if (text.contains(description))
                    text.replace(description, given);
                else
                    text.replace(QStringLiteral("    }\n  },\n"), QStringLiteral("    },\n    ") + given + u"\n  },\n");
                copy = text.toUtf8();
            }
            QByteArray expected = file.bytes;
            // The copy is expected right behind the original's block and before "bye". The
            // original itself is part of the untouched rest, so a change to it would fail too.
            expected.insert(to, copy);
            LX_COMPARE_TEXT(bytesOrMissing(opened.dir.filePath(file.path)), expected);
        }
    }

    /// A switch of the source language leaves every file's metadata as it is: the template
    /// keeps its "@key" entries with their placeholders, the other file its notes.
    void unreadableFileOfAFolderHidesOnlyItself_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Files>("files"); // the last one cannot be read
        QTest::addColumn<QString>("path"); // of an ID with a German text in an intact file
        QTest::addColumn<QString>("text"); // that text

        // The last file is the German one of the second namespace. The brace that closes it is
        // missing, and the comma at its end promises a member that does not come.
        Files json = i18nextNamespaces();
        json.last().bytes = "{\n  \"bye\": \"Tschüss\",\n";
        QTest::newRow("i18next") << "i18next" << json << "main/common/checkout/title"
                                 << "Kasse";
        Files php = phpNamespaces();
        // A comma is missing between the two entries, which PHP does not accept.
        php.last().bytes = "<?php\n\nreturn [\n    'bye' => 'Tschüss'\n    'x' => 'y',\n];\n";
        QTest::newRow("laravel") << "laravel" << php << "main/messages/greeting"
                                 << "Hallo";
    }
    /// A file of a language's folder that cannot be read is named and left alone; the other
    /// files of the folder load, and an edit there is saved.
    void unreadableFileOfAFolderHidesOnlyItself()
    {
        QFETCH(QString, framework);
        QFETCH(Files, files);
        QFETCH(QString, path);
        QFETCH(QString, text);

        Opened opened;
        // The load reports the file as an error, so open() answers false. The project is there
        // nevertheless, as the next check establishes.
        QVERIFY(!opened.open(framework, files));
        QVERIFY(opened.project);
        const QString broken = QFileInfo(files.last().path).fileName();
        QVERIFY2(opened.errors().contains(broken), qPrintable(opened.errors()));
        auto* id = dynamic_cast<ConceptNode*>(nodeAt(opened.project, path));
        QVERIFY(id);
        const Translation* translation = id->findTranslation(QStringLiteral("de-DE"), QString());
        QVERIFY(translation);
        // The text comes from another file of the same folder, so that file was read although its
        // neighbour could not be.
        QCOMPARE(translation->text(), text);

        opened.reporter.clear();
        QVERIFY(editing(path, QStringLiteral("de-DE"), QStringLiteral("Neu"))(opened.controller, opened.project));
        // The answer is not looked at. What counts is stated below: the broken file's bytes, no
        // error, and a warning that it was not saved.
        opened.save();
        QCOMPARE(bytesOrMissing(opened.dir.filePath(files.last().path)), files.last().bytes);
        // Leaving the broken file alone is reported as a warning and not as an error, because the
        // edited file was written.
        QVERIFY2(opened.reporter.errorTexts().isEmpty(), qPrintable(opened.errors()));
        const QString warnings = opened.reporter.warningTexts().join(u'\n');
        QVERIFY2(warnings.contains(broken) && warnings.contains(QStringLiteral("Not saved")), qPrintable(warnings));
        const QByteArray written = bytesOrMissing(opened.dir.filePath(files.at(1).path));
        // Both directions are checked: the new text is in the file and the old one is no longer.
        QVERIFY2(written.contains("Neu") && !written.contains(text.toUtf8()), written.constData());
    }

    void arbMetadataWithoutMessageStays_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("expectedEn"); // after the operation's save; empty: as bound
        QTest::addColumn<QByteArray>("expectedDe");

        // The edit concerns German alone, so the English file is expected as it was bound. The
        // section markers stand before and behind the changed entry.
        QTest::newRow("edit") << editing("main/a", "de-DE", "Neu") << QByteArray()
                              << QByteArray(arbSectionsDe).replace("\"Ah\"", "\"Neu\"");
        // "b" is the last entry, so the comma before it goes as well, and the marker "@_SETTINGS"
        // becomes the last member.
        QTest::newRow("delete") << removing("main/b") << QByteArray(arbSectionsEn).replace(",\n  \"b\": \"B\"", "")
                                << QByteArray(arbSectionsDe).replace(",\n  \"b\": \"Be\"", "");
        // No text changes, but another file becomes the source, whose metadata the program treats
        // differently. Both files must still come out as they were bound.
        QTest::newRow("source switch") << Operation([](ProjectController& controller, const QSharedPointer<Project>&) {
            controller.changeSourceLanguage(QStringLiteral("de-DE"), false);
            return true;
        }) << QByteArray() << QByteArray();
    }
    /// A metadata entry of an ARB file without a message (a section marker, the metadata of a
    /// message gone long ago) keeps its bytes through every write of the file.
    void arbMetadataWithoutMessageStays()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, expectedEn);
        QFETCH(QByteArray, expectedDe);

        const Files files{{"app_en.arb", "en-US", arbSectionsEn}, {"app_de.arb", "de-DE", arbSectionsDe}};
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("arb"), files), qPrintable(opened.errors()));
        const int at = opened.project->undoStack()->index();
        QVERIFY(operation(opened.controller, opened.project));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        // An empty expectation stands for the bound bytes, so the rows need to spell out the
        // changed files alone.
        LX_COMPARE_TEXT(bytesOrMissing(opened.dir.filePath(files.first().path)),
                        expectedEn.isEmpty() ? files.first().bytes : expectedEn);
        LX_COMPARE_TEXT(bytesOrMissing(opened.dir.filePath(files.last().path)),
                        expectedDe.isEmpty() ? files.last().bytes : expectedDe);
        // Where the operation left no undo step, as the index tells, this does nothing, and the
        // last save is one more check that the files stay.
        opened.undoTo(at);
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    void arbNamesOfMetadataRefused_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("rename") << renaming("main/total", "@sum");
        QTest::newRow("rename to a global attribute") << renaming("main/total", "@@sum");
        // Calls the controller directly, since no text is to be set. The refusal is a null result.
        QTest::newRow("add") << Operation([](ProjectController& controller, const QSharedPointer<Project>&) {
            return controller.addTranslationId({QStringLiteral("main"), QStringLiteral("@sum")}) != nullptr;
        });
    }
    /// A name an ARB file holds as metadata is no message's: an add or rename to one is refused
    /// with a message, and the files stay as they are.
    void arbNamesOfMetadataRefused()
    {
        QFETCH(Operation, operation);
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("arb"), arb()), qPrintable(opened.errors()));
        const int at = opened.project->undoStack()->index();
        QVERIFY(!operation(opened.controller, opened.project));
        // A refused name must not leave a step behind, which would give the user an undo that does
        // nothing.
        QCOMPARE(opened.project->undoStack()->index(), at);
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
    }

    void sourceSwitchKeepsMetadata()
    {
        // The German file comes first and is the source language when the project opens.
        const Files files{{"app_de.arb", "de-DE", arbDe}, {"app_en.arb", "en-US", arbEn}};
        // Opened with German as the source, although the placeholders are in the English file.
        // That is the state a project is in before its user corrects the source language.
        Opened opened;
        QVERIFY2(opened.open(QStringLiteral("arb"), files, QStringLiteral("de-DE")), qPrintable(opened.errors()));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
        // The switch happens in the program and not in the files. The two saves around it show the
        // same bytes.
        opened.controller.changeSourceLanguage(QStringLiteral("en-US"), false);
        // Makes sure that the switch took place. Without it the unchanged files below would prove
        // nothing.
        QVERIFY(opened.project->isPrimaryLanguage(QStringLiteral("en-US")));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY(opened.filesAsBound(__LINE__));
        // An edit of the comment is written to the template, and only the description.
        auto* hello = dynamic_cast<ConceptNode*>(nodeAt(opened.project, QStringLiteral("main/hello")));
        QVERIFY(hello);
        // English is the source now, so the note goes to the English file. Its block also has
        // placeholders, which the project's comment does not contain and the write has to leave in
        // place.
        hello->setComment(QStringLiteral("Says hello"), QStringLiteral("comment"));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QByteArray expected = arbEn;
        // "Greets the user" occurs once in the file, so the expectation differs from the fixture
        // in that description alone.
        expected.replace("Greets the user", "Says hello");
        LX_COMPARE_TEXT(bytesOrMissing(opened.dir.filePath(QStringLiteral("app_en.arb"))), expected);
        // The German description of the same message is a text of its own file and does not follow
        // the changed comment.
        LX_COMPARE_TEXT(bytesOrMissing(opened.dir.filePath(QStringLiteral("app_de.arb"))), arbDe);
    }
};

// Provides main() with an application object and runs the slots. The generated moc source has to
// be included below it, because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(tst_ScriptFileSaves)
#include "tst_scriptfilesaves.moc"
