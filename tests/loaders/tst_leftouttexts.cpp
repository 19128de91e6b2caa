// Translation files with a unit or entry still untranslated in a language, in a project that
// does not save empty translations: bound, edited and saved through the controller as the
// window runs it. Such a unit or entry stays as the file had it (only those of IDs the
// project no longer has go); one whose text the user emptied stays, with the text emptied.

#include "core/datadirectory.h"
#include "loaders/xliff/fileloaderxliff.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectcontroller.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"
#include "support/xliffpair.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

Translation* findTranslation(const QSharedPointer<Project>& project, const QString& id, const QString& language)
{
    for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
        if (node->translationId(WithoutPackageAndFile) == id)
            return node->findTranslation(language, QString());
    }
    return nullptr;
}

/// A project with the German and French files of a pair bound to package "main", as the
/// languages dialog binds them, and the source language set.
struct Pair
{
    QTemporaryDir dir;
    RecordingErrorReporter reporter;
    ProjectController controller{&reporter};
    QString de;
    QString fr;

    /// Empty when the project was made, else why not.
    QString open(const QString& framework, const QByteArray& german, const QByteArray& french,
                 const QString& sourceLanguage, bool embeddedSources, const QString& extension)
    {
        de = dir.filePath(QStringLiteral("messages.de.") + extension);
        fr = dir.filePath(QStringLiteral("messages.fr.") + extension);
        if (!dir.isValid() || !writeBytes(de, german) || !writeBytes(fr, french))
            return QStringLiteral("no files");
        if (!controller.newProject(framework).project)
            return QStringLiteral("no project");
        if (!controller.addLanguageFiles(QStringLiteral("main"), {QStringLiteral("de-DE"), QStringLiteral("fr-FR")},
                                         {de, fr}))
            return QStringLiteral("not bound: ") + reporter.describe();
        controller.changeSourceLanguage(sourceLanguage, embeddedSources);
        if (controller.project()->primaryLanguageProperty()->value() != sourceLanguage)
            return QStringLiteral("no source language");
        // The XLIFF frameworks' default; RESX files get it from the project configuration.
        auto* saveEmpty = controller.project()->editorConfiguration()->saveEmptyTranslationsProperty();
        if (saveEmpty->value())
            saveEmpty->setValue(false, QStringLiteral("Save empty translation"));
        return reporter.errors.isEmpty() ? QString() : reporter.describe();
    }
    bool setText(const QString& id, const QString& text)
    {
        Translation* translation = findTranslation(controller.project(), id, QStringLiteral("fr-FR"));
        if (!translation)
            return false;
        translation->setText(text, QStringLiteral("edit"));
        return true;
    }
    bool save() { return controller.saveProject(dir.filePath(QStringLiteral("messages.lexon"))); }
};

} // namespace

class tst_LeftOutTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void xliffPair_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("shortcuts");
        QTest::addColumn<bool>("emptied");
        for (const char* framework : {"ng-xliff", "xliff"}) {
            // The French file of a project whose source language is German's file, or kept in
            // the files.
            for (const char* source : {"de-DE", "en-US"}) {
                // Read again as a stream, or through a document of the whole file.
                for (const bool shortcuts : {true, false}) {
                    for (const bool emptied : {false, true}) {
                        QTest::addRow("%s, source %s, %s, %s", framework, source, shortcuts ? "stream" : "document",
                                      emptied ? "a text emptied" : "texts edited")
                            << framework << source << shortcuts << emptied;
                    }
                }
            }
        }
    }

    // Every file of the pair has a unit with an empty target still to be translated: a save
    // after edits of other French texts leaves it as it was, and only the edited targets and
    // their states change. A text the user emptied is written empty, its unit kept.
    void xliffPair()
    {
        QFETCH(QString, framework);
        QFETCH(QString, source);
        QFETCH(bool, shortcuts);
        QFETCH(bool, emptied);
        const QByteArray german = xliffpair::withUntranslatedUnit(xliffpair::german());
        const QByteArray french = xliffpair::withUntranslatedUnit(xliffpair::french());
        Pair pair;
        const bool embedded = source == QLatin1String("en-US");
        const QString opened = pair.open(framework, german, french, source, embedded, QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        auto* loader = dynamic_cast<FileLoaderXLIFF*>(pair.controller.project()->fileLoader().data());
        QVERIFY(loader);
        loader->setShortcuts(shortcuts);
        QCOMPARE(
            findTranslation(pair.controller.project(), QStringLiteral("cart.items"), QStringLiteral("fr-FR"))->text(),
            QString());

        const QByteArray greeting = "<target state=\"translated\">Bonjour le monde</target>";
        QByteArray expected = french;
        if (emptied) {
            QVERIFY(pair.setText(QStringLiteral("app.greeting"), QString()));
            // An empty target no longer claims a translation.
            expected.replace(greeting, "<target state=\"needs-translation\"/>");
        } else {
            QVERIFY(pair.setText(QStringLiteral("app.title"), xliffpair::editedTitle));
            QVERIFY(pair.setText(QStringLiteral("menu.quit"), xliffpair::editedQuit));
            expected = xliffpair::withUntranslatedUnit(xliffpair::french(true));
        }
        QVERIFY2(pair.save(), qPrintable(pair.reporter.describe()));
        QVERIFY2(pair.reporter.errors.isEmpty() && pair.reporter.warnings.isEmpty(),
                 qPrintable(pair.reporter.describe()));
        LX_COMPARE_TEXT(readBytes(pair.fr), expected);
        LX_COMPARE_TEXT(readBytes(pair.de), german);

        // Read again, the emptied text stays empty.
        QVERIFY(pair.controller.reloadTranslationFiles());
        const Translation* reread =
            findTranslation(pair.controller.project(), QStringLiteral("app.greeting"), QStringLiteral("fr-FR"));
        QVERIFY(reread);
        QCOMPARE(reread->text(), emptied ? QString() : QStringLiteral("Bonjour le monde"));
    }

    void resxPair_data()
    {
        QTest::addColumn<bool>("emptied");
        QTest::newRow("a text edited") << false;
        QTest::newRow("a text emptied") << true;
    }

    // The same with resource files: the entry without a French text stays, and one whose text
    // the user emptied gets an empty value.
    void resxPair()
    {
        QFETCH(bool, emptied);
        const auto resx = [](const QList<std::pair<QByteArray, QByteArray>>& entries) -> QByteArray {
            QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
            for (const auto& [name, value] : entries) {
                bytes += "  <data name=\"" + name + "\">\n    "
                    + (value.isEmpty() ? QByteArray("<value/>") : "<value>" + value + "</value>") + "\n  </data>\n";
            }
            return bytes + "</root>\n";
        };
        const QByteArray german =
            resx({{"Title", "Nachrichten"}, {"Cart", "Sie haben {0} Artikel"}, {"Quit", "Beenden"}});
        const QByteArray french = resx({{"Title", "Messages"}, {"Cart", ""}, {"Quit", "Quitter"}});
        Pair pair;
        const QString opened =
            pair.open(QStringLiteral("resx"), german, french, QStringLiteral("de-DE"), false, QStringLiteral("resx"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY(emptied ? pair.setText(QStringLiteral("Quit"), QString())
                        : pair.setText(QStringLiteral("Title"), QStringLiteral("Messagerie")));
        QVERIFY2(pair.save(), qPrintable(pair.reporter.describe()));
        QVERIFY2(pair.reporter.errors.isEmpty() && pair.reporter.warnings.isEmpty(),
                 qPrintable(pair.reporter.describe()));
        LX_COMPARE_TEXT(readBytes(pair.fr),
                        emptied ? resx({{"Title", "Messages"}, {"Cart", ""}, {"Quit", ""}})
                                : resx({{"Title", "Messagerie"}, {"Cart", ""}, {"Quit", "Quitter"}}));
        LX_COMPARE_TEXT(readBytes(pair.de), german);
    }
};

QTEST_GUILESS_MAIN(tst_LeftOutTexts)

#include "tst_leftouttexts.moc"
