// What a folder dropped on a project proposes, as users drop their projects' folders: which
// file the mapping binds to each language, and which source language the project gets.
// Through the controller's drop with the mapping dialog, offscreen; fixtures in setup/drops.

#include "loaders/gettext/languagefilefinder.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationurl.h"
#include "project/projectcontroller.h"
#include "properties/propertystring.h"
#include "setup/languagecombobox.h"
#include "setup/languagemappingdialog.h"
#include "setup/languageselectionwidget.h"
#include "setup/sourcelanguagedialog.h"
#include "support/actinganswerer.h"
#include "support/foldercopy.h"
#include "support/recordingreporter.h"
#include "support/settingssandbox.h"
#include "support/widgettesting.h"
#include "support/windowtests.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// What the mapping dialog showed: each row's file (its name) with its language, and the
/// notes of the rows that have one.
struct Shown
{
    QStringList rows;
    QStringList notes;
};

} // namespace

class tst_DropProposals : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsSandbox> m_settings;
    std::unique_ptr<RecordingErrorReporter> m_reporter;
    std::unique_ptr<ProjectController> m_controller;

    /// The fixture folder, copied.
    QString fixture(const QString& name) const
    {
        return copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/setup/drops/") + name,
                          m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u'/' + name));
    }

    /// Drops the folder on a new project of the framework; the mapping dialog is accepted as
    /// it proposes, after `shown` took what it showed.
    QSharedPointer<Project> drop(const QString& framework, const QString& folder, Shown& shown)
    {
        const QSharedPointer<Project> project = m_controller->newProject(framework).project;
        const auto mapFiles = [&](const LanguageFileFinder& finder, const QString& package) {
            ActingAnswerer answers;
            answers.queueAct([&](QDialog& d) {
                auto& dialog = static_cast<LanguageMappingDialog&>(d);
                const QList<LanguageComboBox*> combos = dialog.combos();
                const QList<QLabel*> notes = dialog.findChildren<QLabel*>(QStringLiteral("rowNote"));
                for (qsizetype i = 0; i < combos.size(); ++i) {
                    const QString path = finder.entries().at(i).path;
                    shown.rows << path.section(u'/', -1) + u'=' + combos.at(i)->languageCode();
                }
                for (const QLabel* note : notes) {
                    if (!note->isHidden())
                        shown.notes << note->text();
                }
                saveScreenshot(dialog, QStringLiteral("languagemappingdialog-drop-") + framework);
                QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                return dialog.result();
            });
            LanguageMappingDialog dialog(nullptr, project);
            dialog.setFiles(finder, package);
            return LanguageFileMapping{dialog.packageName(), dialog.languageCodes(), dialog.filePaths(),
                                       dialog.embeddedSourceLanguage(), dialog.newCustomLanguages()};
        };
        const DroppedFilesResult result = m_controller->addDroppedLanguageFiles({folder}, QString(), mapFiles);
        if (result.outcome != DroppedFilesResult::Outcome::Bound)
            return nullptr;
        return project;
    }

    static QString boundFile(const Project& project, const QString& language)
    {
        const TranslationUrl* url = project.findTranslationUrl(QStringLiteral("main"), language);
        return url ? url->path().section(u'/', -1) : QString();
    }

    static QStringList textsOf(const Project& project, const QString& language)
    {
        QStringList texts;
        for (const ConceptNode* node : CollectNodesVisitor(project.folderNode()).conceptNodes())
            texts << node->translationText(QString(), language);
        return texts;
    }

private slots:
    void initTestCase()
    {
        initWindowTests();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_settings = std::make_unique<SettingsSandbox>();
        m_reporter = std::make_unique<RecordingErrorReporter>();
        m_controller = std::make_unique<ProjectController>(m_reporter.get());
    }

    void cleanup()
    {
        m_controller.reset();
        m_reporter.reset();
        m_settings.reset();
    }

    // Rails keeps an empty admin.en.yml ("en:") beside en.yml, which holds the texts: the
    // mapping binds en.yml to English and says why admin.en.yml is left out.
    void railsBindsTheFileThatHoldsTheTexts()
    {
        Shown shown;
        const QSharedPointer<Project> project = drop(QStringLiteral("rails-yaml"), fixture("rails"), shown);
        QVERIFY(project);
        QCOMPARE(shown.rows, QStringList({"en.yml=en-US", "de.yml=de-DE", "admin.en.yml="}));
        QCOMPARE(shown.notes.size(), 1);
        QCOMPARE(shown.notes.first(), QStringLiteral("left out: .../en.yml holds the en-US texts, this file none"));
        QCOMPARE(boundFile(*project, QStringLiteral("en-US")), QStringLiteral("en.yml"));
        QStringList english = textsOf(*project, QStringLiteral("en-US"));
        english.sort();
        QCOMPARE(english, QStringList({"Goodbye", "Hello", "Open"}));
        QCOMPARE(m_reporter->errorTexts(), QStringList());
    }

    // bn.po beside bn_IN.po: the one named after the region keeps bn-IN, the bare one its own
    // language "bn", offered as a custom language; both are bound at once.
    void gettextNamesTheLanguageByTheFilesOwnName()
    {
        Shown shown;
        const QSharedPointer<Project> project = drop(QStringLiteral("gettext"), fixture("gettext"), shown);
        QVERIFY(project);
        QStringList rows = shown.rows;
        rows.sort();
        QCOMPARE(rows, QStringList({"bn.po=bn", "bn_IN.po=bn-IN"}));
        QCOMPARE(boundFile(*project, QStringLiteral("bn")), QStringLiteral("bn.po"));
        QCOMPARE(boundFile(*project, QStringLiteral("bn-IN")), QStringLiteral("bn_IN.po"));
        const CustomLanguageList* custom = project->editorConfiguration()->customLanguages();
        QCOMPARE(custom->count(), 1);
        QCOMPARE(custom->at(0)->code(), QStringLiteral("bn"));
        QCOMPARE(m_reporter->errorTexts(), QStringList());
    }

    // l10n.yaml names app_en.arb as the template: English is the source language, however the
    // German file, first by name, carries metadata too.
    void flutterTakesTheTemplatesLanguageAsTheSource()
    {
        Shown shown;
        const QSharedPointer<Project> project = drop(QStringLiteral("arb"), fixture("flutter"), shown);
        QVERIFY(project);
        QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
        QVERIFY(!project->hasEmbeddedSourceTexts());
        QCOMPARE(boundFile(*project, QStringLiteral("en-US")), QStringLiteral("app_en.arb"));
        QCOMPARE(m_reporter->errorTexts(), QStringList());
    }

    // The file an extraction writes (sources alone, no target language) is the file of the
    // language its sources are in: it becomes the source language's, beside the German one.
    void angularTakesTheExtractedFileAsTheSourceLanguages()
    {
        Shown shown;
        const QSharedPointer<Project> project = drop(QStringLiteral("ng-xliff"), fixture("angular"), shown);
        QVERIFY(project);
        QStringList rows = shown.rows;
        rows.sort();
        QCOMPARE(rows, QStringList({"messages.de.xlf=de-DE", "messages.xlf=en-US"}));
        QCOMPARE(shown.notes, QStringList());
        QCOMPARE(boundFile(*project, QStringLiteral("en-US")), QStringLiteral("messages.xlf"));
        QCOMPARE(boundFile(*project, QStringLiteral("de-DE")), QStringLiteral("messages.de.xlf"));
        QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
        QVERIFY(!project->hasEmbeddedSourceTexts());
        QCOMPARE(m_reporter->errorTexts(), QStringList());
    }

    // msgids of one word each are the source texts all the same, too few words to tell their
    // language by: the German file stays the German translation, the source is the msgids'.
    void gettextOfSingleWordsKeepsItsLanguageATarget()
    {
        Shown shown;
        const QSharedPointer<Project> project = drop(QStringLiteral("gettext"), fixture("gettext-words"), shown);
        QVERIFY(project);
        QCOMPARE(shown.rows, QStringList({"de.po=de-DE"}));
        QCOMPARE(boundFile(*project, QStringLiteral("de-DE")), QStringLiteral("de.po"));
        QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
        QVERIFY(project->hasEmbeddedSourceTexts());
        QStringList english = textsOf(*project, QStringLiteral("en-US"));
        english.sort();
        QCOMPARE(english, QStringList({"Open", "Quit", "Save"}));
        QCOMPARE(m_reporter->errorTexts(), QStringList());
    }

    // The source-language dialog of a project without one proposes the language its files
    // name: the template of l10n.yaml, the XLIFF files' source-language.
    void sourceLanguageDialogProposesTheNamedLanguage_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("languages");
        QTest::newRow("arb") << "arb"
                             << "flutter" << QStringList{"lib/l10n/app_de.arb", "lib/l10n/app_en.arb"}
                             << QStringList{"de-DE", "en-GB"};
        QTest::newRow("xliff") << "xliff"
                               << "xliff" << QStringList{"messages.de.xlf", "messages.en.xlf"}
                               << QStringList{"de-DE", "en-GB"};
    }

    void sourceLanguageDialogProposesTheNamedLanguage()
    {
        QFETCH(QString, framework);
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(QStringList, languages);
        const QDir root(fixture(folder));
        const QSharedPointer<Project> project = m_controller->newProject(framework).project;
        m_controller->addPackage(QStringLiteral("main"));
        QStringList paths;
        for (const QString& file : std::as_const(files))
            paths << root.filePath(file);
        QVERIFY(m_controller->addLanguageFiles(QStringLiteral("main"), languages, paths));
        // However a load set it, the project has none now.
        project->primaryLanguageProperty()->setValueWithoutUndo(QString());

        SourceLanguageDialog dialog(nullptr, project);
        QCOMPARE(dialog.languagesWidget()->selectedLanguage(), QStringLiteral("en-GB"));
        QVERIFY(!dialog.embeddedSourceRadioButton()->isChecked());
        QCOMPARE(dialog.selectedLanguage(), QStringLiteral("en-GB"));
        QVERIFY(!dialog.embeddedSourceTexts());
        QVERIFY(saveScreenshot(dialog, QStringLiteral("sourcelanguagedialog-named-") + framework));
    }
};

QTEST_MAIN(tst_DropProposals)
#include "tst_dropproposals.moc"
