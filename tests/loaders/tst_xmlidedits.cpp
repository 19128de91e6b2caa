// XLIFF and RESX files whose IDs the user renames, moves, copies or deletes through the
// controller as the window runs it: each save writes those changes into the units and entries
// the files have, keeping all they hold, and the next open reads the same IDs.

#include "boundfiles.h"
#include "loaders/xliff/fileloaderxliff.h"
#include "model/defaultprototypes.h"
#include "model/frameworkabilities.h"
#include "support/filecompare.h"

#include <QDomDocument>
#include <QTest>
#include <QTextStream>

using namespace boundfiles;

namespace {

QByteArray renamed(QByteArray bytes, const QList<std::pair<QByteArray, QByteArray>>& renames)
{
    for (const auto& [from, to] : renames)
        bytes.replace(from, to);
    return bytes;
}

/// The unit (or entry) of the file with the id (or name) as XML, its children laid out alike.
QString unitXml(const QByteArray& bytes, const QString& tag, const QString& attribute, const QString& id)
{
    QDomDocument document;
    if (!document.setContent(bytes))
        return QStringLiteral("<no document>");
    const QDomNodeList units = document.elementsByTagName(tag);
    for (int i = 0; i < units.count(); ++i) {
        QDomElement unit = units.at(i).toElement();
        if (unit.attribute(attribute) != id)
            continue;
        QDomElement copy = unit.cloneNode(true).toElement();
        copy.removeAttribute(attribute);
        QString text;
        QTextStream out(&text);
        copy.save(out, 1);
        return text;
    }
    return QStringLiteral("<none>");
}

} // namespace

class tst_XmlIdEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void xliffRenameAndMove_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("move");
        // Angular's IDs come from its code: the controller refuses to rename or move them.
        for (const char* framework : {"xliff"}) {
            // The French file written from the German one, or each from itself where the
            // English sources are the files'.
            for (const char* source : {"de-DE", "en-US"}) {
                for (const bool move : {false, true})
                    QTest::addRow("%s, source %s, %s", framework, source, move ? "moved" : "renamed")
                        << framework << source << move;
            }
        }
    }
    // A renamed or moved ID keeps its unit where it stands with everything in it, its group
    // too: only the unit's id changes (and a resname that was its id), also where the target
    // is empty.
    void xliffRenameAndMove()
    {
        QFETCH(QString, framework);
        QFETCH(QString, source);
        QFETCH(bool, move);
        const QByteArray german = fixture(QStringLiteral("xliff/edits/rename.de.xlf"));
        const QByteArray french = fixture(QStringLiteral("xliff/edits/rename.fr.xlf"));
        BoundFiles files;
        const QString opened = files.open(framework, {{"de-DE", german}, {"fr-FR", french}}, source,
                                          source == QLatin1String("en-US"), QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QList<std::pair<QByteArray, QByteArray>> renames;
        if (move) {
            QVERIFY(files.select({"open", "quit"}));
            QVERIFY(files.controller.copyOrMoveSelectedIds({"main", "file"}, false));
            renames = {{"id=\"open\"", "id=\"file.open\""},
                       {"id=\"quit\"", "id=\"file.quit\""},
                       {"resname=\"open\"", "resname=\"file.open\""}};
        } else {
            QVERIFY(!files.controller.renameNode(files.id("open"), QStringLiteral("openFile")).isSet());
            QVERIFY(!files.controller.renameNode(files.id("quit"), QStringLiteral("exit")).isSet());
            renames = {{"id=\"open\"", "id=\"openFile\""},
                       {"id=\"quit\"", "id=\"exit\""},
                       {"resname=\"open\"", "resname=\"openFile\""}};
        }
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        QVERIFY2(files.reporter.errors.isEmpty(), qPrintable(files.reporter.describe()));
        LX_COMPARE_TEXT(files.bytes("de-DE"), renamed(german, renames));
        LX_COMPARE_TEXT(files.bytes("fr-FR"), renamed(french, renames));
        const QString opening = move ? QStringLiteral("file.open") : QStringLiteral("openFile");
        const QString quitting = move ? QStringLiteral("file.quit") : QStringLiteral("exit");
        QStringList expected{"close=Fermer", quitting + u'=', opening + QStringLiteral("=Ouvrir  le fichier")};
        expected.sort();
        QCOMPARE(files.reopened("fr-FR"), expected);
    }

    void angularIdsRefused_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("renamed") << false;
        QTest::newRow("moved") << true;
    }
    // Angular's IDs come from the source code: a rename or move is refused, saying where to
    // change the ID, and nothing of it reaches the files.
    void angularIdsRefused()
    {
        QFETCH(bool, move);
        const QByteArray german = fixture(QStringLiteral("xliff/edits/rename.de.xlf"));
        const QByteArray french = fixture(QStringLiteral("xliff/edits/rename.fr.xlf"));
        BoundFiles files;
        const QString opened = files.open(QStringLiteral("ng-xliff"), {{"de-DE", german}, {"fr-FR", french}},
                                          QStringLiteral("en-US"), true, QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QString refusal;
        if (move) {
            QVERIFY(files.select({"close"}));
            QVERIFY(!files.controller.copyOrMoveSelectedIds({"main", "file"}, false));
            refusal = files.reporter.errorTexts().join(u'\n');
        } else {
            refusal = files.controller.renameNode(files.id("close"), QStringLiteral("shut")).text();
        }
        QCOMPARE(refusal,
                 QStringLiteral("The translation IDs of this project come from its source code: the "
                                "framework's extraction tool writes each text's ID (the one the code gives "
                                "it, such as an @@id, or a hash of the text) into the translation files, and the next "
                                "extraction would bring "
                                "the old ID back. Change the ID in the source code, extract the texts "
                                "again, then reload the files."));
        QVERIFY(files.id("close"));
        QVERIFY(!files.controller.isModified());
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        LX_COMPARE_TEXT(files.bytes("de-DE"), german);
        LX_COMPARE_TEXT(files.bytes("fr-FR"), french);
    }

    void xliffCopy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("source de-DE") << "de-DE";
        QTest::newRow("source en-US") << "en-US";
    }
    // A copied ID's new unit is a copy of the original's, source, notes and the rest, its
    // resname (the original's id) its own id; the original stays as it was.
    void xliffCopy()
    {
        QFETCH(QString, source);
        const QByteArray german = fixture(QStringLiteral("xliff/edits/rename.de.xlf"));
        const QByteArray french = fixture(QStringLiteral("xliff/edits/rename.fr.xlf"));
        BoundFiles files;
        const QString opened = files.open(QStringLiteral("xliff"), {{"de-DE", german}, {"fr-FR", french}}, source,
                                          source == QLatin1String("en-US"), QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY(files.select({"open"}));
        QVERIFY(files.controller.copyOrMoveSelectedIds({"main", "file"}, true));
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        QVERIFY2(files.reporter.errors.isEmpty(), qPrintable(files.reporter.describe()));
        for (const QString& code : {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}) {
            const QByteArray old = code == QLatin1String("de-DE") ? german : french;
            const QByteArray bytes = files.bytes(code);
            const QString original = unitXml(old, QStringLiteral("trans-unit"), QStringLiteral("id"), "open");
            QString copy = original;
            copy.replace(QLatin1String("resname=\"open\""), QLatin1String("resname=\"file.open\""));
            QCOMPARE(unitXml(bytes, QStringLiteral("trans-unit"), QStringLiteral("id"), "file.open"), copy);
            QCOMPARE(unitXml(bytes, QStringLiteral("trans-unit"), QStringLiteral("id"), "open"), original);
        }
        QCOMPARE(files.reopened("fr-FR"),
                 QStringList({"close=Fermer", "file.open=Ouvrir  le fichier", "open=Ouvrir  le fichier", "quit="}));
    }

    void xliffAddedIdSource_data()
    {
        QTest::addColumn<bool>("shortcuts");
        QTest::newRow("stream") << true;
        QTest::newRow("document") << false;
    }
    // Where the English texts are the files' sources, an ID the user adds has a source text to
    // type, written as its units' source in every file; one left without it is named by the
    // save's warning. Texts the files give stay theirs, and so, after the next open, does the
    // typed one; an empty source gives no text, so it may still be typed.
    void xliffAddedIdSource()
    {
        QFETCH(bool, shortcuts);
        const QByteArray german = fixture(QStringLiteral("xliff/edits/rename.de.xlf"));
        const QByteArray french = fixture(QStringLiteral("xliff/edits/rename.fr.xlf"));
        BoundFiles files;
        const QString opened = files.open(QStringLiteral("xliff"), {{"de-DE", german}, {"fr-FR", french}},
                                          QStringLiteral("en-US"), true, QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        dynamic_cast<FileLoaderXLIFF*>(files.controller.project()->fileLoader().data())->setShortcuts(shortcuts);
        const Project* project = files.controller.project().data();
        QVERIFY(sourceTextIsReadOnly(project, files.id("close")));
        ConceptNode* help = files.controller.addTranslationId({"main", "help"});
        ConceptNode* about = files.controller.addTranslationId({"main", "about"});
        QVERIFY(help && about);
        QVERIFY(!sourceTextIsReadOnly(project, help));
        QVERIFY(!sourceTextIsReadOnly(project, about));
        QVERIFY(files.setText("help", "en-US", QStringLiteral("Help")));
        QVERIFY(files.setText("help", "de-DE", QStringLiteral("Hilfe")));
        QVERIFY(files.setText("help", "fr-FR", QStringLiteral("Aide")));
        QVERIFY(files.setText("about", "fr-FR", QStringLiteral("À propos")));
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        QVERIFY2(files.reporter.errors.isEmpty(), qPrintable(files.reporter.describe()));
        QCOMPARE(
            unitXml(files.bytes("de-DE"), QStringLiteral("trans-unit"), QStringLiteral("id"), "help"),
            QStringLiteral(" <trans-unit xml:space=\"preserve\">\n  <source>Help</source>\n  <target>Hilfe</target>\n "
                           "</trans-unit>\n"));
        QCOMPARE(
            unitXml(files.bytes("fr-FR"), QStringLiteral("trans-unit"), QStringLiteral("id"), "help"),
            QStringLiteral(" <trans-unit xml:space=\"preserve\">\n  <source>Help</source>\n  <target>Aide</target>\n "
                           "</trans-unit>\n"));
        QCOMPARE(unitXml(files.bytes("de-DE"), QStringLiteral("trans-unit"), QStringLiteral("id"), "about"),
                 QStringLiteral("<none>"));
        QCOMPARE(files.reporter.warningTexts(),
                 QStringList{files.paths.value("fr-FR")
                             + QStringLiteral(": The translation units of 'about' were added with an empty source: "
                                              "the project has no source text for them. Type their source texts "
                                              "and save again.")});

        RecordingErrorReporter again;
        ProjectController next(&again);
        QVERIFY2(next.loadProject(files.projectFile()), qPrintable(again.describe()));
        QStringList readOnly;
        for (ConceptNode* node : collectConceptNodes(next.project()->folderNode())) {
            if (sourceTextIsReadOnly(next.project().data(), node))
                readOnly.append(node->translationId(WithoutPackageAndFile));
        }
        readOnly.sort();
        QCOMPARE(readOnly, QStringList({"close", "help", "open", "quit"}));
    }

    void resxRenameMoveCopy_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("renamed") << "renamed";
        QTest::newRow("moved") << "moved";
        QTest::newRow("copied") << "copied";
    }
    // A renamed or moved entry keeps its comment, "xml:space" and the XML comment inside it;
    // a copy starts as a copy of the original's entry.
    void resxRenameMoveCopy()
    {
        QFETCH(QString, action);
        const QByteArray german = fixture(QStringLiteral("resx/edits/rename.de.resx"));
        const QByteArray french = fixture(QStringLiteral("resx/edits/rename.fr.resx"));
        BoundFiles files;
        const QString opened = files.open(QStringLiteral("resx"), {{"de-DE", german}, {"fr-FR", french}},
                                          QStringLiteral("de-DE"), false, QStringLiteral("resx"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QString newName;
        if (action == QLatin1String("renamed")) {
            QVERIFY(!files.controller.renameNode(files.id("Open"), QStringLiteral("OpenFile")).isSet());
            newName = QStringLiteral("OpenFile");
        } else {
            QVERIFY(files.select({"Open"}));
            QVERIFY(files.controller.copyOrMoveSelectedIds({"main", "Menu"}, action == QLatin1String("copied")));
            newName = QStringLiteral("Menu.Open");
        }
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        QVERIFY2(files.reporter.errors.isEmpty(), qPrintable(files.reporter.describe()));
        for (const QString& code : {QStringLiteral("de-DE"), QStringLiteral("fr-FR")}) {
            const QByteArray old = code == QLatin1String("de-DE") ? german : french;
            const QByteArray bytes = files.bytes(code);
            if (action == QLatin1String("copied")) {
                const QString original = unitXml(old, QStringLiteral("data"), QStringLiteral("name"), "Open");
                QCOMPARE(unitXml(bytes, QStringLiteral("data"), QStringLiteral("name"), newName), original);
                QCOMPARE(unitXml(bytes, QStringLiteral("data"), QStringLiteral("name"), "Open"), original);
            } else {
                LX_COMPARE_TEXT(bytes, renamed(old, {{"name=\"Open\"", "name=\"" + newName.toUtf8() + '"'}}));
            }
        }
        QStringList expected{newName + QStringLiteral("=Ouvrir  le fichier"), "Quit=Quitter"};
        if (action == QLatin1String("copied"))
            expected.prepend(QStringLiteral("Open=Ouvrir  le fichier"));
        expected.sort();
        QCOMPARE(files.reopened("fr-FR"), expected);
    }

    void xliffDeleteInGroup_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("shortcuts");
        for (const char* source : {"de-DE", "en-US"}) {
            for (const bool shortcuts : {true, false})
                QTest::addRow("source %s, %s", source, shortcuts ? "stream" : "document") << source << shortcuts;
        }
    }
    // A deleted ID's unit goes also where it sits inside a group; the group stays.
    void xliffDeleteInGroup()
    {
        QFETCH(QString, source);
        QFETCH(bool, shortcuts);
        const QByteArray german = fixture(QStringLiteral("xliff/edits/rename.de.xlf"));
        const QByteArray french = fixture(QStringLiteral("xliff/edits/rename.fr.xlf"));
        BoundFiles files;
        const QString opened = files.open(QStringLiteral("xliff"), {{"de-DE", german}, {"fr-FR", french}}, source,
                                          source == QLatin1String("en-US"), QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        dynamic_cast<FileLoaderXLIFF*>(files.controller.project()->fileLoader().data())->setShortcuts(shortcuts);
        QVERIFY(files.select({"close"}));
        files.controller.removeSelectedIds();
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        QVERIFY2(files.reporter.errors.isEmpty(), qPrintable(files.reporter.describe()));
        const auto withoutClose = [](const QByteArray& bytes) {
            QList<QByteArray> lines = bytes.split('\n');
            const qsizetype at = lines.indexOf("        <trans-unit id=\"close\">");
            if (at >= 0)
                lines.remove(at, 4);
            return lines.join('\n');
        };
        LX_COMPARE_TEXT(files.bytes("de-DE"), withoutClose(german));
        LX_COMPARE_TEXT(files.bytes("fr-FR"), withoutClose(french));
        QCOMPARE(files.reopened("fr-FR"), QStringList({"open=Ouvrir  le fichier", "quit="}));
    }

    void repeatedIds_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("action");
        const QList<std::tuple<const char*, const char*, const char*, const char*, const char*>> files{
            // One id on two units of one file, as real files carry them.
            {"xliff", "xliff/edits/repeated.de.xlf", "1", "5, 9", "one file"},
            // Two file elements with the same ids, each unique within its file element.
            {"xliff", "xliff/edits/files.de.xlf", "feat", "9, 21", "two file elements"},
            {"resx", "resx/edits/repeated.de.resx", "1", "3, 6", "resx"},
        };
        for (const auto& [framework, file, id, lines, name] : files) {
            for (const char* action : {"edit elsewhere", "edit", "rename", "delete"})
                QTest::addRow("%s, %s", name, action) << framework << file << id << lines << action;
        }
    }
    // An ID that stands for several units never costs one of them: an edit of another ID
    // leaves them as they are, and an edit, rename or delete of the ID itself is refused with
    // an error naming the file and the units' lines; the save says it did not write it.
    void repeatedIds()
    {
        // (Whether the save then answers false is the save's own business, tested with it.)
        QFETCH(QString, framework);
        QFETCH(QString, file);
        QFETCH(QString, id);
        QFETCH(QString, lines);
        QFETCH(QString, action);
        const QByteArray german = fixture(file);
        const bool resx = framework == QLatin1String("resx");
        BoundFiles files;
        const QString opened = files.open(framework, {{"de-DE", german}}, resx ? QStringLiteral("de-DE") : "en-US",
                                          !resx, resx ? QStringLiteral("resx") : QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QByteArray expected = german;
        QString message;
        const QString firstLine = lines.section(u',', 0, 0);
        const QString unitWord = resx ? QStringLiteral("the resource name '%1' on more than one data element")
                                      : QStringLiteral("the translation unit id '%1' on more than one unit");
        const QString change = resx ? QStringLiteral("Give each entry its own name to change it.")
                                    : "Give each unit its own id to change it.";
        if (action == QLatin1String("edit elsewhere")) {
            const QString text = files.translation("2", "de-DE")->text();
            QVERIFY(files.setText("2", "de-DE", QStringLiteral("Schluss")));
            expected.replace(QByteArray(">" + text.toUtf8() + "<"), ">Schluss<");
        } else if (action == QLatin1String("edit")) {
            QVERIFY(files.setText(id, "de-DE", QStringLiteral("Ablegen")));
            message = resx ? QStringLiteral("The translation of '%1' was not written: the file has the resource name "
                                            "'%1' on more than one data element (lines %2). Give each entry its own "
                                            "name to edit it.")
                           : QStringLiteral("The translation of '%1' was not written: the file has the translation "
                                            "unit id '%1' on more than one unit (lines %2). Give each unit its own id "
                                            "to edit it.");
            message = message.arg(id, lines);
        } else if (action == QLatin1String("rename")) {
            QVERIFY(!files.controller.renameNode(files.id(id), QStringLiteral("x")).isSet());
            message = QStringLiteral("'%1' was not renamed to 'x': the file has %2 (lines %3). %4")
                          .arg(id, unitWord.arg(id), lines, change);
        } else {
            QVERIFY(files.select({id}));
            files.controller.removeSelectedIds();
            QVERIFY(!files.id(id));
            message = QStringLiteral("'%1' was not deleted: the file has %2 (lines %3). %4")
                          .arg(id, unitWord.arg(id), lines, change);
        }
        const bool saved = files.save();
        LX_COMPARE_TEXT(files.bytes("de-DE"), expected);
        if (message.isEmpty()) {
            QVERIFY2(saved && files.reporter.errors.isEmpty(), qPrintable(files.reporter.describe()));
        } else {
            QCOMPARE(files.reporter.errorTexts(),
                     QStringList{files.paths.value("de-DE") + u':' + firstLine + QStringLiteral(": ") + message});
        }
    }
};

QTEST_GUILESS_MAIN(tst_XmlIdEdits)

#include "tst_xmlidedits.moc"
