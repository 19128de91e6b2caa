// What the saves of an XLIFF project write, as the window runs them: the source language's
// file bound beside another language's, with groups, notes, alternatives, states, repeated
// ids, a unit marked translate="no" and line and paragraph separators. An untouched unit keeps
// its bytes, an edit changes its unit only, and an operation followed by save, undo, save
// gives every file its bytes back.

#include "core/datadirectory.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treemanipulator.h"
#include "project/itemselectionmodel.h"
#include "project/nodetextcodec.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "support/externaltools.h"
#include "support/filecompare.h"
#include "support/foldercopy.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const QString fixture = QStringLiteral(LX_TEST_DATA_DIR "/project/xliff-splice");
const QStringList files{QStringLiteral("messages.de.xlf"), QStringLiteral("messages.en.xlf")};
// Units in nested groups, with the groups' contexts and notes.
const QString groupsFixture = QStringLiteral(LX_TEST_DATA_DIR "/project/xliff-groups");
const QStringList groupsFiles{QStringLiteral("shop.de.xlf"), QStringLiteral("shop.en.xlf")};

using testsupport::bytesOrMissing;

/// The fixture's project, opened in a folder of its own as the window opens it.
struct Opened
{
    QString from = fixture;
    QStringList names = files;
    QTemporaryDir dir;
    RecordingErrorReporter reporter;
    ProjectController controller{&reporter};
    QSharedPointer<Project> project;
    QString projectFile;

    /// edit: changes the copied files before the open.
    bool open(const std::function<void(const QString& folder)>& edit = {})
    {
        copyFolder(from, dir.path());
        if (edit)
            edit(dir.path());
        projectFile = dir.filePath(QStringLiteral("project.lexon"));
        project = controller.loadProject(projectFile);
        return project && reporter.errors.isEmpty();
    }
    QByteArray bytes(const QString& file) const { return bytesOrMissing(dir.filePath(file)); }
    QByteArray original(const QString& file) const { return bytesOrMissing(from + u'/' + file); }
    bool save() { return controller.saveProject(projectFile); }
    ConceptNode* id(const QString& path) const
    {
        return dynamic_cast<ConceptNode*>(project->findNode(path.split(u'/')));
    }
    void setText(const QString& path, const QString& language, const QString& text)
    {
        ConceptNode* node = id(path);
        QVERIFY2(node, qPrintable(path));
        Translation* translation = node->findTranslation(language, QString());
        QVERIFY2(translation, qPrintable(path + u' ' + language));
        translation->setText(text, QStringLiteral("edit"));
    }
    QString errors() const
    {
        QStringList texts;
        for (const LexonError& error : reporter.errors)
            texts << error.message();
        return texts.join(u'\n');
    }
    /// What the XLIFF schema says against the written files; empty when it takes them.
    QString complaints() const
    {
        QStringList texts;
        for (const QString& file : names) {
            const QString complaint = formatToolComplaint(dir.filePath(file));
            if (!complaint.isEmpty())
                texts << complaint;
        }
        return texts.join(u'\n');
    }
};

QByteArray fixtureBytes(const QString& file)
{
    return bytesOrMissing(fixture + u'/' + file);
}

/// The fixture's file with one span of bytes replaced (the span found once).
QByteArray replaced(const QString& file, const QByteArray& before, const QByteArray& after)
{
    QByteArray bytes = fixtureBytes(file);
    const qsizetype at = bytes.indexOf(before);
    if (at < 0 || bytes.indexOf(before, at + 1) >= 0)
        qWarning("'%s' is not once in %s", before.constData(), qPrintable(file));
    return bytes.replace(at, before.size(), after);
}

QList<TreeNode*> nodesAt(const QSharedPointer<Project>& project, const QStringList& paths)
{
    QList<TreeNode*> nodes;
    for (const QString& path : paths)
        nodes << project->findNode(path.split(u'/'));
    return nodes;
}

using Operation = std::function<bool(Opened&)>;

Operation moving(const QStringList& selected, const QStringList& target, bool copy)
{
    return [=](Opened& opened) {
        opened.controller.selectionModel()->setSelection(nodesAt(opened.project, selected));
        return opened.controller.copyOrMoveSelectedIds(target, copy) != nullptr;
    };
}

Operation removing(const QStringList& selected)
{
    return [=](Opened& opened) {
        opened.controller.selectionModel()->setSelection(nodesAt(opened.project, selected));
        opened.controller.removeSelectedIds();
        return true;
    };
}

Operation renaming(const QString& path, const QString& name)
{
    return [=](Opened& opened) {
        TreeNode* node = opened.project->findNode(path.split(u'/'));
        return node && !opened.controller.renameNode(node, name).isSet();
    };
}

Operation adding(const QString& path, const QString& german)
{
    return [=](Opened& opened) {
        opened.project->undoStack()->beginMacro(QStringLiteral("add"));
        ConceptNode* node = opened.controller.addTranslationId(path.split(u'/'));
        if (node) {
            node->findTranslation(QStringLiteral("de-DE"), QString())->setText(german, QString());
            node->findTranslation(QStringLiteral("en-US"), QString())->setText(QStringLiteral("New"), QString());
        }
        opened.project->undoStack()->endMacro();
        return node != nullptr;
    };
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class tst_XliffSplice : public QObject
{
    Q_OBJECT

    /// Undo, save gives every file the fixture's bytes; redo, save the bytes the operation's
    /// save wrote (changed); undo, save the fixture's again.
    static void undoRedoUndo(Opened& opened, const QMap<QString, QByteArray>& changed)
    {
        for (bool redo : {false, true, false}) {
            if (redo)
                opened.project->undoStack()->redo();
            else
                opened.project->undoStack()->undo();
            QVERIFY2(opened.save(), qPrintable(opened.errors()));
            for (const QString& name : opened.names)
                LX_COMPARE_TEXT(opened.bytes(name), redo ? changed.value(name) : opened.original(name));
        }
    }

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    /// A save without an edit writes no byte; the files as the fixture holds them are valid.
    void noActionWritesNothing()
    {
        Opened opened;
        QVERIFY2(opened.open(), qPrintable(opened.errors()));
        QVERIFY(opened.save());
        for (const QString& file : files)
            LX_COMPARE_TEXT(opened.bytes(file), fixtureBytes(file));
        QVERIFY2(opened.complaints().isEmpty(), qPrintable(opened.complaints()));
    }

    void oneEditChangesItsUnitOnly_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        // The other units keep their sources (not the English file's), their notes (none of
        // the English file's) and their separators, raw and as references.
        QTest::newRow("a German text beside the English file")
            << "main/app/ip"
            << "de-DE"
            << "Keine gültige IP-Adresse."
            << "messages.de.xlf" << QByteArray("<target>Dies ist keine gültige IP-Adresse.</target>")
            << QByteArray("<target>Keine gültige IP-Adresse.</target>");
        QTest::newRow("an empty target waiting for its translation")
            << "main/app/save"
            << "de-DE"
            << "Sichern & schließen"
            << "messages.de.xlf" << QByteArray(R"(<target state="needs-translation"></target>)")
            << QByteArray(R"(<target state="translated">Sichern &amp; schließen</target>)");
        QTest::newRow("a final target emptied")
            << "main/app/quit"
            << "de-DE"
            << ""
            << "messages.de.xlf" << QByteArray(R"(<target state="final">Beenden</target>)")
            << QByteArray(R"(<target state="needs-translation"/>)");
        QTest::newRow("the unit after a repeated id")
            << "main/app/title"
            << "de-DE"
            << "Seite"
            << "messages.de.xlf" << QByteArray("<target>Übersicht\u2029Seite</target>")
            << QByteArray("<target>Seite</target>");
        QTest::newRow("markup in a text")
            << "main/footer/copy"
            << "de-DE"
            << "Urheber <g id=\"1\">recht</g>"
            << "messages.de.xlf" << QByteArray("<target>Urheberrecht&#x2028;Alle Rechte vorbehalten</target>")
            << QByteArray("<target>Urheber <g id=\"1\">recht</g></target>");
        QTest::newRow("an English text") << "main/app/quit"
                                         << "en-US"
                                         << "Exit"
                                         << "messages.en.xlf" << QByteArray("<source>Quit</source>\n        <note")
                                         << QByteArray("<source>Exit</source>\n        <note");
    }
    /// One edit changes the bytes of its unit only, in its language's file only; undone and
    /// saved, the file has its bytes back.
    void oneEditChangesItsUnitOnly()
    {
        QFETCH(QString, path);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, file);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);

        Opened opened;
        QVERIFY2(opened.open(), qPrintable(opened.errors()));
        opened.setText(path, language, text);
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        for (const QString& name : files) {
            if (name == file)
                LX_COMPARE_TEXT(opened.bytes(name), replaced(name, before, after));
            else
                LX_COMPARE_TEXT(opened.bytes(name), fixtureBytes(name));
        }
        QVERIFY2(opened.complaints().isEmpty(), qPrintable(opened.complaints()));
        opened.project->undoStack()->undo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        for (const QString& name : files)
            LX_COMPARE_TEXT(opened.bytes(name), fixtureBytes(name));
    }

    void refusedEditWritesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("a unit marked translate=no") << "main/app/fixed"
                                                    << "translate=\"no\"";
        QTest::newRow("an id on two units") << "main/app/dup"
                                            << "on more than one unit (lines 32, 36)";
    }
    /// An edit the file cannot take is refused: the save answers false, names the file and
    /// leaves its bytes alone, whatever else the file would take.
    void refusedEditWritesNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);

        Opened opened;
        QVERIFY2(opened.open(), qPrintable(opened.errors()));
        opened.setText(path, QStringLiteral("de-DE"), QStringLiteral("Geändert"));
        opened.setText(QStringLiteral("main/app/ip"), QStringLiteral("de-DE"), QStringLiteral("Auch geändert"));
        QVERIFY(!opened.save());
        QCOMPARE(opened.reporter.errors.size(), 1);
        QVERIFY2(opened.errors().contains(message), qPrintable(opened.errors()));
        QVERIFY(opened.reporter.errors.first().fileName().endsWith(QLatin1String("messages.de.xlf")));
        for (const QString& name : files)
            LX_COMPARE_TEXT(opened.bytes(name), fixtureBytes(name));
    }

    /// A language's new file takes the mark of a unit the other files keep from translation, and
    /// refuses a text there as they do, naming the file.
    void newFileTakesTheUntranslatableMark()
    {
        Opened opened;
        QVERIFY2(opened.open(), qPrintable(opened.errors()));
        const QString french = opened.dir.filePath(QStringLiteral("messages.fr.xlf"));
        QVERIFY(opened.controller.addLanguage(QStringLiteral("fr-FR")));
        QVERIFY(opened.controller.setNewFile(QStringLiteral("main"), QStringLiteral("fr-FR"), french));
        PropertyBool* saveEmpty = opened.project->editorConfiguration()->saveEmptyTranslationsProperty();
        saveEmpty->setValue(true, QStringLiteral("change save empty translations"));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QByteArray written = opened.bytes(QStringLiteral("messages.fr.xlf"));
        QVERIFY2(written.contains("<trans-unit id=\"app.fixed\" translate=\"no\">"), written.constData());

        opened.setText(QStringLiteral("main/app/fixed"), QStringLiteral("fr-FR"), QStringLiteral("Fixe"));
        QVERIFY(!opened.save());
        QVERIFY2(opened.errors().contains(QLatin1String("translate=\"no\"")), qPrintable(opened.errors()));
        QVERIFY(opened.reporter.errors.first().fileName().endsWith(QLatin1String("messages.fr.xlf")));
        LX_COMPARE_TEXT(opened.bytes(QStringLiteral("messages.fr.xlf")), written);
    }

    void unitGainedLaterTakesTheMark_data()
    {
        QTest::addColumn<bool>("germanLacksUnit");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("unit");

        const QString fixed = QStringLiteral("main/app/fixed");
        const Operation none = [](Opened&) { return true; };
        const Operation duplicating = [](Opened& opened) {
            NodeTextCodec codec;
            return TreeManipulator(opened.project).duplicate(opened.id(QStringLiteral("main/app/fixed")), codec)
                != nullptr;
        };
        const Operation intoAnotherPackage = [](Opened& opened) {
            opened.names << QStringLiteral("extra.de.xlf") << QStringLiteral("extra.en.xlf");
            return opened.controller.addPackage(QStringLiteral("extra"))
                && opened.controller.setNewFile(QStringLiteral("extra"), QStringLiteral("de-DE"),
                                                opened.dir.filePath(QStringLiteral("extra.de.xlf")))
                && opened.controller.setNewFile(QStringLiteral("extra"), QStringLiteral("en-US"),
                                                opened.dir.filePath(QStringLiteral("extra.en.xlf")))
                && moving({QStringLiteral("main/app/fixed")}, {QStringLiteral("extra")}, true)(opened);
        };
        const QByteArray copyTag = R"(<trans-unit id="box.fixed" translate="no">)";
        QTest::newRow("copy") << false << moving({fixed}, {"main", "box"}, true) << "main/box/fixed"
                              << "messages.de.xlf" << copyTag;
        QTest::newRow("copy, the German file without the unit")
            << true << moving({fixed}, {"main", "box"}, true) << "main/box/fixed"
            << "messages.de.xlf" << copyTag;
        // Moved without a text, the ID gets no unit in a file that had none.
        QTest::newRow("move, the German file without the unit")
            << true << moving({fixed}, {"main", "box"}, false) << "main/box/fixed"
            << "messages.de.xlf" << QByteArray();
        QTest::newRow("duplicate, the German file without the unit")
            << true << duplicating << "main/app/fixed (2)"
            << "messages.de.xlf" << QByteArray(R"u(<trans-unit id="app.fixed (2)" translate="no">)u");
        QTest::newRow("copy into another package's files")
            << false << intoAnotherPackage << "extra/fixed"
            << "extra.de.xlf" << QByteArray(R"(<trans-unit id="fixed" translate="no">)");
        // A text typed for an ID the German file has no unit of yet.
        QTest::newRow("the German file without the unit") << true << none << fixed << "messages.de.xlf" << QByteArray();
    }
    /// A file that gains a unit later (a copy, a move, an ID it had none of) marks it as the
    /// other files mark the unit it comes from, and refuses a text there as they do, naming
    /// the file; without the text, the save writes the unit with its mark.
    void unitGainedLaterTakesTheMark()
    {
        QFETCH(bool, germanLacksUnit);
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(QByteArray, unit);

        Opened opened;
        QVERIFY2(opened.open([&](const QString& folder) {
            if (!germanLacksUnit)
                return;
            QFile german(folder + QStringLiteral("/messages.de.xlf"));
            QVERIFY(german.open(QIODevice::WriteOnly | QIODevice::Truncate));
            german.write(replaced(QStringLiteral("messages.de.xlf"),
                                  "\n      <trans-unit id=\"app.fixed\" translate=\"no\">\n        "
                                  "<source>LexonEdit</source>\n        <target>LexonEdit</target>\n      "
                                  "</trans-unit>",
                                  QByteArray()));
        }),
                 qPrintable(opened.errors()));
        PropertyBool* saveEmpty = opened.project->editorConfiguration()->saveEmptyTranslationsProperty();
        saveEmpty->setValue(true, QStringLiteral("change save empty translations"));
        QVERIFY(operation(opened));
        opened.setText(path, QStringLiteral("de-DE"), QStringLiteral("Fixe"));
        const QByteArray before = opened.bytes(file);
        QVERIFY(!opened.save());
        QVERIFY2(opened.errors().contains(QLatin1String("translate=\"no\"")), qPrintable(opened.errors()));
        QVERIFY(opened.reporter.errors.first().fileName().endsWith(file));
        LX_COMPARE_TEXT(opened.bytes(file), before);

        opened.reporter.errors.clear();
        opened.project->undoStack()->undo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        if (!unit.isEmpty())
            QVERIFY2(opened.bytes(file).contains(unit), opened.bytes(file).constData());
        QVERIFY2(opened.complaints().isEmpty(), qPrintable(opened.complaints()));
    }

    /// A file bound with "Set new file..." that a save wrote stays when that save failed over
    /// another file: the next save, which finds nothing to change in it, keeps its bytes.
    void newFileOfFailedSaveStays()
    {
        Opened opened;
        QVERIFY2(opened.open(), qPrintable(opened.errors()));
        const QString french = opened.dir.filePath(QStringLiteral("messages.fr.xlf"));
        QVERIFY(opened.controller.addLanguage(QStringLiteral("fr-FR")));
        QVERIFY(opened.controller.setNewFile(QStringLiteral("main"), QStringLiteral("fr-FR"), french));
        opened.setText(QStringLiteral("main/app/ip"), QStringLiteral("fr-FR"), QStringLiteral("Adresse IP invalide."));
        opened.setText(QStringLiteral("main/app/fixed"), QStringLiteral("de-DE"), QStringLiteral("Geändert"));
        QVERIFY(!opened.save());
        const QByteArray written = opened.bytes(QStringLiteral("messages.fr.xlf"));
        QVERIFY2(written.contains("<target>Adresse IP invalide.</target>"), written.constData());

        opened.project->undoStack()->undo();
        opened.reporter.errors.clear();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        LX_COMPARE_TEXT(opened.bytes(QStringLiteral("messages.fr.xlf")), written);
        QVERIFY(!QFileInfo::exists(french + QStringLiteral(".replaced")));
    }

    /// A delete that leaves a group without units takes the group with it (its note too): the
    /// schema has no empty groups.
    void deleteTakesEmptiedGroup()
    {
        Opened opened;
        QVERIFY2(opened.open(), qPrintable(opened.errors()));
        QVERIFY(removing({QStringLiteral("main/footer/copy")})(opened));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        const QByteArray germanGroup = "\n      <group id=\"g2\">\n        <note>Footer</note>\n        <trans-unit "
                                       "id=\"footer.copy\">\n          <source>Copyright</source>\n          "
                                       "<target>Urheberrecht&#x2028;Alle Rechte vorbehalten</target>\n        "
                                       "</trans-unit>\n      </group>";
        LX_COMPARE_TEXT(opened.bytes(files.at(0)), replaced(files.at(0), germanGroup, QByteArray()));
        QVERIFY(!opened.bytes(files.at(1)).contains("g2"));
        QVERIFY2(opened.complaints().isEmpty(), qPrintable(opened.complaints()));
    }

    void unitsTheTreeCannotHoldStay_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("edit") << Operation([](Opened& opened) {
            opened.setText(QStringLiteral("main/app/ip"), QStringLiteral("de-DE"), QStringLiteral("Keine IP-Adresse"));
            return true;
        });
        QTest::newRow("delete of the other unit of a group") << removing({"main/footer/copy"});
        QTest::newRow("rename") << renaming("main/app/title", "heading");
        QTest::newRow("copy") << moving({"main/app/quit"}, {"main", "menu"}, true);
    }
    /// A unit whose id names no ID the tree can hold (a blank segment between, before or after
    /// the dots) is left out of the project with a warning, and is no unit the user deleted:
    /// every save keeps its bytes, also as the last unit of a group whose other unit goes, and
    /// undone and saved, the files are as they were.
    void unitsTheTreeCannotHoldStay()
    {
        QFETCH(Operation, operation);
        const QByteArray unheld = "\n      <trans-unit id=\"app..blank\">\n        <source>Between</source>\n"
                                  "      </trans-unit>\n      <trans-unit id=\".lead\"><source>Before</source>"
                                  "</trans-unit>\n      <trans-unit id=\"trail.\"><source>After</source></trans-unit>";
        const QByteArray grouped = "\n        <trans-unit id=\"footer. \"><source>Blank</source></trans-unit>";
        QMap<QString, QByteArray> original;
        const auto withUnheldUnits = [&](const QString& folder) {
            for (const QString& name : files) {
                QByteArray bytes = fixtureBytes(name);
                bytes.insert(bytes.indexOf("\n      <group id=\"g1\""), unheld);
                bytes.insert(bytes.indexOf("\n      </group>", bytes.indexOf("<group id=\"g2\"")), grouped);
                original.insert(name, bytes);
                QFile file(QDir(folder).filePath(name));
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
            }
        };
        Opened opened;
        QVERIFY2(opened.open(withUnheldUnits), qPrintable(opened.errors()));
        QCOMPARE(original.size(), files.size());
        const QString warnings = opened.reporter.warningTexts().join(u'\n');
        for (const char* id : {"app..blank", ".lead", "trail.", "footer. "})
            QVERIFY2(warnings.contains(QLatin1String(id)), qPrintable(warnings));
        QVERIFY2(opened.complaints().isEmpty(), qPrintable(opened.complaints()));

        QVERIFY(operation(opened));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY2(opened.complaints().isEmpty(), qPrintable(opened.complaints()));
        for (const QString& name : files) {
            const QByteArray bytes = opened.bytes(name);
            QVERIFY2(bytes.contains(unheld) && bytes.contains(grouped), bytes.constData());
        }
        opened.project->undoStack()->undo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        for (const QString& name : files)
            LX_COMPARE_TEXT(opened.bytes(name), original.value(name));
    }

    void resourceNameFollowsId_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QList<QByteArray>>("unitTags");

        // Each file's units of the two ids, as their start tags begin.
        QTest::newRow("copy of a unit named otherwise")
            << moving({"main/app/ip"}, {"main", "menu"}, true)
            << QList<QByteArray>{R"(<trans-unit id="app.ip" resname="ip">)", R"(<trans-unit id="menu.ip">)"};
        QTest::newRow("copy of a unit named by its id")
            << moving({"main/app/quit"}, {"main", "menu"}, true)
            << QList<QByteArray>{R"(<trans-unit id="app.quit" resname="app.quit")",
                                 R"(<trans-unit id="menu.quit" resname="menu.quit")"};
        QTest::newRow("rename of a unit named by its id")
            << renaming("main/app/quit", "leave")
            << QList<QByteArray>{R"(<trans-unit id="app.leave" resname="app.leave")"};
        QTest::newRow("move of a unit named by its id")
            << moving({"main/app/quit"}, {"main", "menu"}, false)
            << QList<QByteArray>{R"(<trans-unit id="menu.quit" resname="menu.quit")"};
        QTest::newRow("rename of a unit named otherwise")
            << renaming("main/app/ip", "address") << QList<QByteArray>{R"(<trans-unit id="app.address" resname="ip">)"};
    }
    /// A unit's resname names the resource it translates: a copy does not name its original's,
    /// and a resname that is the unit's id stays its id through a copy, rename or move. Each
    /// resource is named by one unit of a file; undone and saved, the files are as they were.
    void resourceNameFollowsId()
    {
        QFETCH(Operation, operation);
        QFETCH(QList<QByteArray>, unitTags);

        Opened opened;
        QVERIFY2(opened.open(), qPrintable(opened.errors()));
        QVERIFY(operation(opened));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY2(opened.complaints().isEmpty(), qPrintable(opened.complaints()));
        for (const QString& name : files) {
            const QByteArray bytes = opened.bytes(name);
            for (const QByteArray& tag : unitTags)
                QVERIFY2(bytes.contains(tag), qPrintable(name + u'\n' + QString::fromUtf8(bytes)));
            for (const QByteArray& resource : {QByteArray("resname=\"ip\""), QByteArray("resname=\"app.quit\"")})
                QVERIFY2(bytes.count(resource) <= 1, qPrintable(name + u'\n' + QString::fromUtf8(bytes)));
        }
        opened.project->undoStack()->undo();
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        for (const QString& name : files)
            LX_COMPARE_TEXT(opened.bytes(name), fixtureBytes(name));
    }

    void operationSaveUndoSave_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("germanHas");

        QTest::newRow("rename") << renaming("main/app/title", "heading")
                                << QByteArray("<trans-unit id=\"app.heading\">");
        QTest::newRow("move to another folder")
            << moving({"main/app/quit"}, {"main", "menu"}, false) << QByteArray(R"(<trans-unit id="menu.quit")");
        QTest::newRow("move out of a group's folder")
            << moving({"main/footer/copy"}, {"main", "app"}, false) << QByteArray("<trans-unit id=\"app.copy\">");
        QTest::newRow("copy") << moving({"main/app/quit"}, {"main", "menu"}, true)
                              << QByteArray(R"(<trans-unit id="menu.quit" resname="menu.quit" approved="yes">)");
        QTest::newRow("delete from a group") << removing({"main/app/ip"}) << QByteArray("<group id=\"g1\"");
        QTest::newRow("delete a group's last unit") << removing({"main/footer/copy"}) << QByteArray("</body>");
        QTest::newRow("add") << adding("main/app/zoom", "Vergrößern")
                             << QByteArray("<source>New</source>\n        <target>Vergrößern</target>");
        QTest::newRow("rename a folder") << renaming("main/footer", "bottom")
                                         << QByteArray("<trans-unit id=\"bottom.copy\">");
        QTest::newRow("move a folder") << moving({"main/footer"}, {"main", "app"}, false)
                                       << QByteArray("<trans-unit id=\"app.footer.copy\">");
    }
    /// Op, save, undo, save gives every file its bytes back; each file written is valid.
    /// Redone and saved, the op's bytes come again.
    void operationSaveUndoSave()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, germanHas);

        Opened opened;
        QVERIFY2(opened.open(), qPrintable(opened.errors()));
        QVERIFY(opened.save());
        QVERIFY(operation(opened));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY2(opened.complaints().isEmpty(), qPrintable(opened.complaints()));
        const QByteArray german = opened.bytes(files.at(0));
        QVERIFY2(german.contains(germanHas), german.constData());
        // Everything the fixture's units hold beside their texts stays.
        QVERIFY(german.contains("<note>Checked by the reviewer</note>"));
        QVERIFY(german.contains("<alt-trans>"));
        QVERIFY(german.contains("Übersicht\u2029Seite"));
        QVERIFY(!german.contains("from=\"extractor\""));
        QVERIFY(german.contains("<source>This value is not a valid IP address.</source>")
                || !german.contains("app.ip"));
        QMap<QString, QByteArray> changed;
        for (const QString& name : files)
            changed.insert(name, opened.bytes(name));

        undoRedoUndo(opened, changed);
    }

    void groupsSaveUndoSave_data()
    {
        QTest::addColumn<Operation>("operation");
        // What each file holds after the save, in this order, each once; what neither holds.
        QTest::addColumn<QByteArrayList>("inOrder");
        QTest::addColumn<QByteArrayList>("gone");

        const QByteArray cart = R"(<group id="cart" resname="cart">)";
        const QByteArray buttons = R"(<group id="cart.buttons" resname="buttons">)";
        const QByteArray account = R"(<group id="account">)";
        // A moved ID keeps its unit, with all it holds, in its place under the new id.
        QTest::newRow("folder in a nested group renamed")
            << renaming("main/cart/buttons", "actions")
            << QByteArrayList{cart, buttons, R"(<trans-unit id="cart.actions.pay" resname="pay" maxwidth="12")",
                              R"(<trans-unit id="cart.actions.empty" xml:space="preserve">)", account}
            << QByteArrayList{"cart.buttons.pay"};
        QTest::newRow("folder in a nested group moved into another group's folder")
            << moving({"main/cart/buttons"}, {"main", "account"}, false)
            << QByteArrayList{cart,
                              buttons,
                              R"(<trans-unit id="account.buttons.pay" resname="pay")",
                              R"(<trans-unit id="account.buttons.empty")",
                              account,
                              R"(<trans-unit id="account.signin">)"}
            << QByteArrayList{"cart.buttons.pay"};
        QTest::newRow("folder in a nested group moved to the top")
            << moving({"main/cart/buttons"}, {"main"}, false)
            << QByteArrayList{cart, buttons, R"(<trans-unit id="buttons.pay" resname="pay")",
                              R"(<trans-unit id="buttons.empty")", account}
            << QByteArrayList{"cart.buttons.pay"};
        QTest::newRow("folder of a group with a nested group moved")
            << moving({"main/cart"}, {"main", "account"}, false)
            << QByteArrayList{cart, R"(<trans-unit id="account.cart.title" resname="title">)", buttons,
                              R"(<trans-unit id="account.cart.buttons.pay")", account}
            << QByteArrayList{R"("cart.title")"};
        QTest::newRow("ID moved from one group's folder into another's")
            << moving({"main/account/signin"}, {"main", "cart", "buttons"}, false)
            << QByteArrayList{buttons, R"(<trans-unit id="cart.buttons.empty")", account,
                              R"(<trans-unit id="cart.buttons.signin">)", R"(<trans-unit id="status">)"}
            << QByteArrayList{"account.signin"};
        QTest::newRow("ID moved out of a nested group's folder")
            << moving({"main/cart/buttons/pay"}, {"main", "cart"}, false)
            << QByteArrayList{buttons, R"(<trans-unit id="cart.pay" resname="pay")",
                              R"(<trans-unit id="cart.buttons.empty")"}
            << QByteArrayList{"cart.buttons.pay"};
        // A group left without units goes with its last unit, its notes and contexts too.
        QTest::newRow("last unit of a group deleted")
            << removing({"main/account/signin"}) << QByteArrayList{cart, R"(<trans-unit id="status">)"}
            << QByteArrayList{account, "Sign-in texts"};
        QTest::newRow("units of a nested group deleted")
            << removing({"main/cart/buttons/pay", "main/cart/buttons/empty"})
            << QByteArrayList{cart, R"(<trans-unit id="cart.title")", account}
            << QByteArrayList{buttons, "keep them short"};
        QTest::newRow("folder of a group with a nested group deleted")
            << removing({"main/cart"}) << QByteArrayList{account, R"(<trans-unit id="status">)"}
            << QByteArrayList{cart, buttons, "cart.html"};
    }
    /// Folder renames and moves, moves between groups and deletes in a file of nested groups:
    /// each file stays valid, a save of the unchanged project writes nothing, and undo, save
    /// gives every file its bytes back, also after the operation is redone and saved again.
    void groupsSaveUndoSave()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArrayList, inOrder);
        QFETCH(QByteArrayList, gone);
        const QByteArray cart = R"(<group id="cart" resname="cart">)";

        Opened opened;
        opened.from = groupsFixture;
        opened.names = groupsFiles;
        QVERIFY2(opened.open(), qPrintable(opened.errors()));
        QVERIFY(operation(opened));
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        QVERIFY2(opened.complaints().isEmpty(), qPrintable(opened.complaints()));
        QMap<QString, QByteArray> changed;
        for (const QString& name : groupsFiles) {
            const QByteArray bytes = opened.bytes(name);
            changed.insert(name, bytes);
            qsizetype at = -1;
            for (const QByteArray& part : inOrder) {
                const qsizetype found = bytes.indexOf(part);
                QVERIFY2(found > at && bytes.indexOf(part, found + 1) < 0,
                         qPrintable(name + u' ' + QString::fromUtf8(part) + QStringLiteral(" not once in\n")
                                    + QString::fromUtf8(bytes)));
                at = found;
            }
            for (const QByteArray& part : gone)
                QVERIFY2(!bytes.contains(part), qPrintable(name + u'\n' + QString::fromUtf8(bytes)));
            // The units that stay keep what they hold beside their texts.
            if (!gone.contains(cart)) {
                QVERIFY2(bytes.contains("<context context-type=\"linenumber\">12</context>")
                             && bytes.contains("<context context-type=\"sourcefile\">cart.html</context>"),
                         bytes.constData());
            }
        }
        if (!gone.contains(cart))
            QVERIFY(changed.value(groupsFiles.at(0)).contains("<target xml:lang=\"de-DE\">Dein Warenkorb</target>"));
        if (!gone.contains(QByteArray(R"(<group id="cart.buttons" resname="buttons">)")))
            QVERIFY(changed.value(groupsFiles.at(0))
                        .contains("<note from=\"translator\" annotates=\"target\">kurz</note>"));

        // A second save of the same tree writes nothing new.
        QVERIFY2(opened.save(), qPrintable(opened.errors()));
        for (const QString& name : groupsFiles)
            LX_COMPARE_TEXT(opened.bytes(name), changed.value(name));
        undoRedoUndo(opened, changed);
    }
};

QTEST_MAIN(tst_XliffSplice)
#include "tst_xliffsplice.moc"
