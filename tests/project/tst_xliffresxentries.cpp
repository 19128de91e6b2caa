// Which entries the saves of XLIFF and RESX projects write where an ID has no text in a file's
// language, as the window runs them: a source text without a target, an ID added with one
// language's text, an ID added again after its old entry was deleted and saved, a unit the
// tree could not hold when a later file changes the tree, a text undone in a file the
// session made, and where new entries go after the order setting changed.

#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/frameworkfileformat.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertyint.h"
#include "support/externaltools.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"
#include "support/treedump.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using testsupport::readAll;

namespace {

struct Bound
{
    const char* language;
    const char* path;
    QByteArray bytes;
};

/// A project over its files in a folder of its own, opened as the window opens it.
struct Opened
{
    QTemporaryDir dir;
    RecordingErrorReporter reporter;
    std::unique_ptr<ProjectController> controller = std::make_unique<ProjectController>(&reporter);
    QSharedPointer<Project> project;

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString projectFile() const { return path(QStringLiteral("project.lexon")); }

    /// Writes the files and a project file binding them to the package "main", and opens it.
    /// Files without bytes are bound but not written.
    bool open(const char* framework, const QList<Bound>& files, const char* source, bool embedded,
              bool saveEmpty = false, const char* order = "keep_original")
    {
        QByteArray languages;
        QByteArray urls;
        for (const Bound& file : files) {
            languages += QByteArray("\t\t<language><code>") + file.language + "</code></language>\n";
            if (file.path) {
                urls += QByteArray("\t\t\t\t<translation_url><path>") + file.path + "</path><language>" + file.language
                    + "</language></translation_url>\n";
            }
            if (file.path && *file.path && !file.bytes.isNull())
                testsupport::writeAll(path(QLatin1String(file.path)), file.bytes);
        }
        const QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                          "<lexonedit_project lx_version=\"5.7.0\" version=\"1.3\">\n"
                                          "\t<framework>")
            + framework
            + "</framework>\n\t<filename>project.lexon</filename>\n\t<source_root_dir></source_root_dir>\n"
              "\t<folder_node><name></name><children><package_node><name>main</name><children/></package_node>"
              "</children></folder_node>\n\t<embedded_source_texts>"
            + (embedded ? "true" : "false")
            + "</embedded_source_texts>\n\t<isTemplateProject>false</isTemplateProject>\n" + "\t<languages>\n"
            + languages
            + "\t</languages>\n\t<translation_packages><translation_package><name>main</name>\n"
              "\t\t\t<translation_urls>\n"
            + urls + "\t\t\t</translation_urls>\n\t</translation_package></translation_packages>\n"
            + "\t<editor_configuration><translation_order>" + order + "</translation_order><save_empty_translations>"
            + (saveEmpty ? "true" : "false") + "</save_empty_translations></editor_configuration>\n\t<primary_language>"
            + source + "</primary_language>\n</lexonedit_project>\n";
        testsupport::writeAll(projectFile(), xml);
        project = controller->loadProject(projectFile());
        return project && reporter.errors.isEmpty();
    }
    bool save() { return controller->saveProject(projectFile()); }
    QByteArray bytes(const char* file) const { return readAll(path(QLatin1String(file))); }
    ConceptNode* id(const QString& path) const
    {
        return dynamic_cast<ConceptNode*>(project->findNode(path.split(u'/')));
    }
    bool setText(const QString& path, const char* language, const QString& text) const
    {
        ConceptNode* node = id(path);
        Translation* translation = node ? node->findTranslation(QLatin1String(language), QString()) : nullptr;
        if (!translation)
            return false;
        translation->setText(text, QStringLiteral("edit translation"));
        return true;
    }
    /// Adds the ID as the add dialog does, with the texts given (language, text, ...).
    bool add(const QString& path, const QStringList& texts) const
    {
        ConceptNode* node = controller->addTranslationId(path.split(u'/'));
        if (!node)
            return false;
        for (qsizetype i = 0; i + 1 < texts.size(); i += 2) {
            if (!setText(path, qPrintable(texts.at(i)), texts.at(i + 1)))
                return false;
        }
        return true;
    }
    void select(const QString& path) const
    {
        controller->selectionModel()->setSelection({project->findNode(path.split(u'/'))});
    }
    /// The project opened again from its saved files, in a controller of its own.
    QSharedPointer<Project> reopen()
    {
        controller = std::make_unique<ProjectController>(&reporter);
        project = controller->loadProject(projectFile());
        return project;
    }
    QString text(const QString& path, const char* language) const
    {
        const ConceptNode* node = id(path);
        const Translation* translation = node ? node->findTranslation(QLatin1String(language), QString()) : nullptr;
        return translation ? translation->text() : QStringLiteral("<none>");
    }
};

} // namespace

namespace {

const QByteArray xliffDe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                           "  <file source-language=\"en-US\" target-language=\"de-DE\" datatype=\"plaintext\" "
                           "original=\"messages\">\n"
                           "    <body>\n"
                           "      <trans-unit id=\"title\">\n"
                           "        <source>Orders</source>\n"
                           "        <target>Bestellungen</target>\n"
                           "        <note>old note</note>\n"
                           "      </trans-unit>\n"
                           "      <trans-unit id=\"draft\">\n"
                           "        <source>Draft</source>\n"
                           "      </trans-unit>\n"
                           "    </body>\n"
                           "  </file>\n"
                           "</xliff>\n";

/// The German file as another language's: its code and texts.
QByteArray xliffIn(const char* code, const char* title)
{
    QByteArray bytes = xliffDe;
    return bytes.replace("de-DE", code).replace("Bestellungen", title);
}

/// The German file as the source language's own: no targets, no target language.
QByteArray xliffSource()
{
    QByteArray bytes = xliffDe;
    return bytes.replace(" target-language=\"de-DE\"", "").replace("        <target>Bestellungen</target>\n", "");
}

/// The bytes with a unit of source text only inserted after the unit of "draft".
QByteArray withSourceUnit(QByteArray bytes, const char* id, const char* source)
{
    const QByteArray after = "        <source>Draft</source>\n      </trans-unit>\n";
    const QByteArray unit =
        after + "      <trans-unit id=\"" + id + "\">\n        <source>" + source + "</source>\n      </trans-unit>\n";
    return bytes.replace(after, unit);
}

const QByteArray resxHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                            "  <resheader name=\"resmimetype\">\n    <value>text/microsoft-resx</value>\n"
                            "  </resheader>\n";

QByteArray resxEntry(const char* name, const char* value, const char* comment = nullptr)
{
    return QByteArray("  <data name=\"") + name + "\" xml:space=\"preserve\">\n    <value>" + value + "</value>\n"
        + (comment ? QByteArray("    <comment>") + comment + "</comment>\n" : QByteArray()) + "  </data>\n";
}

QByteArray resxFile(const QByteArray& entries)
{
    return resxHead + entries + "</root>\n";
}

/// A project's files for the tests below: RESX (Title, Save) or XLIFF (title, draft), English
/// the source language with a file of its own, German and French.
QList<Bound> filesOf(bool resx)
{
    if (resx) {
        return {{"en-US", "Strings.resx", resxFile(resxEntry("Title", "Orders") + resxEntry("Save", "Save"))},
                {"de-DE", "Strings.de.resx", resxFile(resxEntry("Title", "Bestellungen", "old note"))},
                {"fr-FR", "Strings.fr.resx", resxFile(resxEntry("Title", "Commandes"))}};
    }
    return {{"en-US", "en.xlf", xliffSource()},
            {"de-DE", "de.xlf", xliffDe},
            {"fr-FR", "fr.xlf", xliffIn("fr-FR", "Commandes")}};
}

} // namespace

class tst_XliffResxEntries : public QObject
{
    Q_OBJECT

private slots:
    // Generic XLIFF with the source texts in the files' sources: an ID the user gave a source
    // text and no translation gets a unit with that source and no target in every file, which
    // the next open reads back.
    void sourceTextWithoutTarget_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("added") << false;
        QTest::newRow("copy of a unit without target") << true;
    }
    void sourceTextWithoutTarget()
    {
        QFETCH(bool, copy);
        Opened opened;
        const QByteArray fr = xliffIn("fr-FR", "Commandes");
        QVERIFY2(opened.open("xliff", {{"de-DE", "de.xlf", xliffDe}, {"en-US", nullptr, {}}, {"fr-FR", "fr.xlf", fr}},
                             "en-US", true),
                 qPrintable(opened.reporter.describe()));
        QString id = QStringLiteral("newid");
        QByteArray source = "New order";
        if (copy) {
            opened.select(QStringLiteral("main/draft"));
            QVERIFY(opened.controller->copyOrMoveSelectedIds({QStringLiteral("main")}, true));
            id = QStringLiteral("draft (2)");
            source = "Draft";
        } else {
            QVERIFY(opened.add(QStringLiteral("main/newid"), {QStringLiteral("en-US"), QStringLiteral("New order")}));
        }
        QVERIFY(opened.save());
        QVERIFY(!opened.controller->hasUnsavedChanges());
        QCOMPARE(opened.reporter.describe(), RecordingErrorReporter().describe());
        const QByteArray unitId = id.toUtf8();
        LX_COMPARE_TEXT(opened.bytes("de.xlf"), withSourceUnit(xliffDe, unitId.constData(), source.constData()));
        LX_COMPARE_TEXT(opened.bytes("fr.xlf"), withSourceUnit(fr, unitId.constData(), source.constData()));
        QCOMPARE(formatToolComplaint(opened.path(QStringLiteral("de.xlf"))), QString());
        QVERIFY(opened.reopen());
        QCOMPARE(opened.text(QStringLiteral("main/") + id, "en-US"), QString::fromUtf8(source));
    }

    // A unit whose ID the tree could not hold when its file was read ("x..y" with hierarchical
    // IDs) comes into the tree with its texts from every file once the IDs turn flat (the clash
    // of "menu" and "menu.file"), whether the open's own files clash or a file bound later
    // brings the clash: the session shows what the next open reads. Its unit keeps its bytes
    // while nobody changes it, and takes a text typed for it like any other unit. Undoing the
    // binding gives back the hierarchical IDs without the unit's ID, and the files their bytes.
    void unitLeftOutComesInOnceIdsAreFlat_data()
    {
        QTest::addColumn<bool>("resx");
        QTest::addColumn<bool>("clashAtOpen");
        QTest::newRow("XLIFF, the bound file clashes") << false << false;
        QTest::newRow("XLIFF, the open's file clashes") << false << true;
        QTest::newRow("RESX, the bound file clashes") << true << false;
        QTest::newRow("RESX, the open's file clashes") << true << true;
    }
    void unitLeftOutComesInOnceIdsAreFlat()
    {
        QFETCH(bool, resx);
        QFETCH(bool, clashAtOpen);
        const auto file = [resx](const char* code, const char* menu, const char* fileText,
                                 const char* odd) -> QByteArray {
            if (resx) {
                return resxFile(resxEntry("menu", menu) + (fileText ? resxEntry("menu.file", fileText) : QByteArray())
                                + resxEntry("x..y", odd));
            }
            const auto unit = [](const char* id, const char* source, const char* target) -> QByteArray {
                return QByteArray("      <trans-unit id=\"") + id + "\">\n        <source>" + source
                    + "</source>\n        <target>" + target + "</target>\n      </trans-unit>\n";
            };
            return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                              "  <file source-language=\"en-US\" target-language=\"")
                + code + "\" datatype=\"plaintext\">\n    <body>\n" + unit("menu", "Menu", menu)
                + (fileText ? unit("menu.file", "File", fileText) : QByteArray()) + unit("x..y", "Odd", odd)
                + "    </body>\n  </file>\n</xliff>\n";
        };
        const QByteArray de = file("de-DE", "Menü", clashAtOpen ? "Datei" : nullptr, "Seltsam");
        const QByteArray fr = file("fr-FR", "Menu", "Fichier", "Bizarre");
        const char* deFile = resx ? "Strings.de.resx" : "de.xlf";
        const QString frFile = QLatin1String(resx ? "Strings.fr.resx" : "fr.xlf");
        const QList<Bound> first{
            {"de-DE", deFile, de},
            resx ? Bound{"en-US", "Strings.resx", file("en-US", "Menu", clashAtOpen ? "File" : nullptr, "Odd")}
                 : Bound{"en-US", nullptr, {}}};
        Opened opened;
        opened.open(resx ? "resx" : "xliff", first, "en-US", !resx);
        QVERIFY(opened.project);
        const QString odd = QStringLiteral("main/x..y");
        QCOMPARE(opened.project->fileFormat()->isFlat(), clashAtOpen);
        QCOMPARE(opened.text(odd, "de-DE"), clashAtOpen ? QStringLiteral("Seltsam") : QStringLiteral("<none>"));

        testsupport::writeAll(opened.path(frFile), fr);
        QVERIFY(opened.controller->addLanguageFiles(QStringLiteral("main"), {QStringLiteral("fr-FR")},
                                                    {opened.path(frFile)}));
        QVERIFY(opened.project->fileFormat()->isFlat());
        QCOMPARE(opened.text(odd, "de-DE"), QStringLiteral("Seltsam"));
        QCOMPARE(opened.text(odd, "fr-FR"), QStringLiteral("Bizarre"));
        QCOMPARE(opened.text(odd, "en-US"), QStringLiteral("Odd"));
        opened.reporter.clear();
        QVERIFY(opened.setText(QStringLiteral("main/menu"), "de-DE", QStringLiteral("Menü!")));
        QVERIFY(opened.save());
        QCOMPARE(opened.reporter.errorTexts(), QStringList());
        const QByteArray edited = QByteArray(de).replace("Menü<", "Menü!<");
        LX_COMPARE_TEXT(opened.bytes(deFile), edited);
        LX_COMPARE_TEXT(opened.bytes(qPrintable(frFile)), fr);
        if (resx)
            LX_COMPARE_TEXT(opened.bytes("Strings.resx"), first.last().bytes);
        {
            RecordingErrorReporter reporter;
            ProjectController again(&reporter);
            const QSharedPointer<Project> reread = again.loadProject(opened.projectFile());
            QVERIFY(reread);
            QCOMPARE(testsupport::readBackTree(reread.data()), testsupport::readBackTree(opened.project.data()));
        }

        QVERIFY(opened.setText(odd, "de-DE", QStringLiteral("Merkwürdig")));
        QVERIFY2(opened.save(), qPrintable(opened.reporter.describe()));
        LX_COMPARE_TEXT(opened.bytes(deFile), QByteArray(edited).replace("Seltsam", "Merkwürdig"));
        LX_COMPARE_TEXT(opened.bytes(qPrintable(frFile)), fr);

        // The two edits; the binding ended the undo history, so the IDs stay flat.
        for (int i = 0; i < 3; ++i)
            opened.project->undoStack()->undo();
        QVERIFY(opened.project->fileFormat()->isFlat());
        QCOMPARE(opened.text(odd, "fr-FR"), QStringLiteral("Bizarre"));
        QCOMPARE(opened.text(odd, "de-DE"), QStringLiteral("Seltsam"));
        QVERIFY2(opened.save(), qPrintable(opened.reporter.describe()));
        LX_COMPARE_TEXT(opened.bytes(deFile), de);
        LX_COMPARE_TEXT(opened.bytes(qPrintable(frFile)), fr);
    }

    // "Save empty translations" off: an ID added with a German text gets an entry in the German
    // file only; no file gains one the user gave no text, the source language's file included
    // (RESX: an empty value in the neutral file answers "" for every culture without the name).
    void noEntryWithoutText_data()
    {
        QTest::addColumn<bool>("resx");
        QTest::addColumn<bool>("sourceLanguage");
        QTest::newRow("RESX") << true << true;
        QTest::newRow("XLIFF with the source language's file") << false << true;
        QTest::newRow("XLIFF without a source language") << false << false;
    }
    void noEntryWithoutText()
    {
        QFETCH(bool, resx);
        QFETCH(bool, sourceLanguage);
        QList<Bound> files = filesOf(resx);
        if (!sourceLanguage)
            files.removeFirst();
        Opened opened;
        QVERIFY2(opened.open(resx ? "resx" : "xliff", files, sourceLanguage ? "en-US" : "", false),
                 qPrintable(opened.reporter.describe()));
        QVERIFY(opened.add(QStringLiteral("main/zz_added"), {QStringLiteral("de-DE"), QStringLiteral("Neu")}));
        QVERIFY(opened.save());
        for (const Bound& file : std::as_const(files)) {
            const QByteArray saved = opened.bytes(file.path);
            if (QByteArray(file.language) == "de-DE")
                QVERIFY2(saved.contains("zz_added") && saved.contains("Neu"), saved.constData());
            else
                LX_COMPARE_TEXT(saved, file.bytes);
        }
    }

    // Empty entries a save wrote while they were saved leave every file once they are not, the
    // source language's (RESX's neutral file, the XLIFF file of the source language) too.
    void emptyEntriesLeaveOnceNotSaved_data()
    {
        QTest::addColumn<bool>("resx");
        QTest::newRow("RESX") << true;
        QTest::newRow("XLIFF") << false;
    }
    void emptyEntriesLeaveOnceNotSaved()
    {
        QFETCH(bool, resx);
        const QList<Bound> files = filesOf(resx);
        Opened opened;
        QVERIFY2(opened.open(resx ? "resx" : "xliff", files, "en-US", false, true),
                 qPrintable(opened.reporter.describe()));
        QVERIFY(opened.add(QStringLiteral("main/zz_added"), {QStringLiteral("de-DE"), QStringLiteral("Neu")}));
        QVERIFY(opened.save());
        QVERIFY(opened.bytes(files.first().path).contains("zz_added"));
        opened.project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        QVERIFY(opened.save());
        for (const Bound& file : std::as_const(files)) {
            const QByteArray saved = opened.bytes(file.path);
            if (QByteArray(file.language) == "de-DE")
                QVERIFY2(saved.contains("zz_added") && saved.contains("Neu"), saved.constData());
            else
                LX_COMPARE_TEXT(saved, file.bytes);
        }
    }

    // A file this session made (a language added with a new file) is written from its frame in
    // every save, as a file read from its load: a text added, saved, undone and saved leaves
    // the file as the save without the text wrote it, whichever came first. With empty
    // translations saved, that file holds an empty entry for every ID.
    void newFileComesBackClean_data()
    {
        QTest::addColumn<bool>("resx");
        QTest::addColumn<bool>("saveEmpty");
        QTest::newRow("XLIFF") << false << false;
        QTest::newRow("RESX") << true << false;
        QTest::newRow("XLIFF, empty translations saved") << false << true;
        QTest::newRow("RESX, empty translations saved") << true << true;
    }
    void newFileComesBackClean()
    {
        QFETCH(bool, resx);
        QFETCH(bool, saveEmpty);
        const char* file = resx ? "Strings.it.resx" : "it.xlf";
        const QString id = resx ? QStringLiteral("main/Title") : QStringLiteral("main/title");
        QByteArray madeWithoutText;
        for (const bool textFirst : {false, true}) {
            Opened opened;
            QVERIFY(opened.open(resx ? "resx" : "xliff", filesOf(resx), "en-US", false, saveEmpty));
            QVERIFY(opened.controller->addLanguage(QStringLiteral("it-IT")));
            QVERIFY(opened.controller->setNewFile(QStringLiteral("main"), QStringLiteral("it-IT"),
                                                  opened.path(QLatin1String(file))));
            if (!textFirst) {
                QVERIFY(opened.save());
                madeWithoutText = opened.bytes(file);
                const QByteArray other = resx ? "\"Save\"" : "\"draft\"";
                QCOMPARE(madeWithoutText.contains(other), saveEmpty);
            }
            QVERIFY(opened.setText(id, "it-IT", QStringLiteral("Ordini")));
            QVERIFY(opened.save());
            QVERIFY(opened.bytes(file).contains("Ordini"));
            opened.project->undoStack()->undo();
            QVERIFY(opened.save());
            LX_COMPARE_TEXT(opened.bytes(file), madeWithoutText);
        }
    }

    // An ID deleted, saved, and one of the same name added with a German text is a new entry:
    // the German file gets it without the old one's note, and the old entry comes back in no
    // file, emptied or not.
    void addedAgainIsNewEntry_data()
    {
        QTest::addColumn<bool>("resx");
        QTest::newRow("RESX") << true;
        QTest::newRow("XLIFF") << false;
    }
    void addedAgainIsNewEntry()
    {
        QFETCH(bool, resx);
        const QList<Bound> files = filesOf(resx);
        Opened opened;
        QVERIFY(opened.open(resx ? "resx" : "xliff", files, "en-US", false));
        const QString id = resx ? QStringLiteral("main/Title") : QStringLiteral("main/title");
        opened.select(id);
        opened.controller->removeSelectedIds();
        QVERIFY(opened.save());
        QMap<QString, QByteArray> deleted;
        for (const Bound& file : files)
            deleted.insert(QLatin1String(file.path), opened.bytes(file.path));
        QVERIFY(opened.add(id, {QStringLiteral("de-DE"), QStringLiteral("Neu")}));
        QVERIFY(opened.save());
        QCOMPARE(opened.reporter.errorTexts(), QStringList());
        for (const Bound& file : files) {
            const QByteArray saved = opened.bytes(file.path);
            if (QByteArray(file.language) != "de-DE") {
                LX_COMPARE_TEXT(saved, deleted.value(QLatin1String(file.path)));
                continue;
            }
            QVERIFY2(saved.contains("Neu"), saved.constData());
            QVERIFY2(!saved.contains("old note") && !saved.contains("Orders"), saved.constData());
        }
    }
};

QTEST_MAIN(tst_XliffResxEntries)
#include "tst_xliffresxentries.moc"
