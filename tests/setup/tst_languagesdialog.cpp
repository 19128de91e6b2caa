/*
 * Runs the dialog for a project's languages and packages on a ProjectController and checks the
 * model, the frames on display and the undo history after each step. Dialogs that open on the way
 * are answered in advance: a test queues acts, buttons or file paths, then clicks, and each
 * question takes its answer from the queue. init() makes new settings, reporter, controller and
 * answerer for each test, and project() hands out a project with an empty undo stack, so that
 * later history comes from the step under test. Files are written below one temporary directory,
 * in different subfolders.
 */
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/translation.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "model/treefixture.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "model/editorconfiguration.h"
#include "properties/propertybool.h"
#include "setup/configurelanguagesdialog.h"
#include "setup/languagecombobox.h"
#include "setup/languageselectionwidget.h"
#include "setup/packageconfiglistwidget.h"
#include "setup/packageconfigwidget.h"
#include "setup/selectexistinglanguagedialog.h"
#include "setup/selectlanguagedialog.h"
#include "support/widgettesting.h"
#include "setup/sourcelanguagedialog.h"
#include "support/actinganswerer.h"
#include "support/recordingreporter.h"
#include "support/filecompare.h"
#include "support/settingssandbox.h"
#include "support/usageevents.h"
#include "support/xliffpair.h"
#include "support/windowtests.h"
#include "widgets/elidedlabel.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Makes the parent folders first, since QFile does not create them, and replaces a file that
// exists. A failing QVERIFY leaves only this function: the failure is recorded, but the calling
// test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

/// Picks the code in the select-language dialog by typing it and stepping down to it.
ActingAnswerer::Act pickLanguage(const QString& code)
{
    // The code is captured by value, because the function runs later, when the dialog opens and
    // pickLanguage() has long returned.
    return [code](QDialog& dialog) {
        // A cast to a reference throws if another kind of dialog opened, so a wrong dialog cannot
        // pass for the expected one.
        auto& select = dynamic_cast<SelectLanguageDialog&>(dialog);
        select.filter()->setFocus();
        QTest::keyClicks(select.filter(), code);
        QTest::keyClick(select.filter(), Qt::Key_Down);
        // Accepts only if typing and stepping down really selected the code. The value -1 is
        // neither Accepted nor Rejected and stands for a dialog that was not in the expected
        // state.
        return select.selectedLanguage() == code ? int(QDialog::Accepted) : -1;
    };
}

/// Answers the package-name question with the text, after checking the proposal.
ActingAnswerer::Act answerName(const QString& proposal, const QString& answer)
{
    return [proposal, answer](QDialog& dialog) {
        auto& input = dynamic_cast<QInputDialog&>(dialog);
        // The proposal is compared before the text is replaced, as the replaced field could no
        // longer show it.
        if (input.textValue() != proposal)
            return -1;
        input.setTextValue(answer);
        // An empty answer means that the user cancels, so the empty text is not confirmed as a
        // name.
        return answer.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
    };
}

// A file that cannot be opened gives an empty array, like an empty file. Compared with content
// that is not empty, both fail.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches anew on every call, since the dialog rebuilds its list when the project changes and a
// frame found earlier may be gone. The tests index the result in the order of the packages.
QList<PackageConfigWidget*> frames(ConfigureLanguagesDialog& dialog)
{
    return dialog.packagesWidget()->widget()->findChildren<PackageConfigWidget*>();
}

// Keeps the project's order, so a comparison with this list checks the order of the packages as
// well as their names.
QStringList namesOfPackages(const Project& project)
{
    QStringList names;
    for (int i = 0; i < project.translationPackages()->count(); ++i)
        names << project.translationPackages()->at(i)->name();
    return names;
}

/// Cancels every file chooser, noting how many usage events were sent before it was asked.
class CountingAnswerer : public ScriptedDialogAnswerer
{
public:
    explicit CountingAnswerer(const UsageEvents& events)
        : m_events(events)
    {
    }
    // Gets one number per chooser, so its size tells how many choosers were opened.
    QList<int> eventsBeforeChooser;
    // The count is taken before the base class gives its answer; noted afterwards, it could
    // include events that were sent later.
    QStringList answerFileDialog(const FileDialogRequest& request) override
    {
        eventsBeforeChooser << int(m_events.events.size());
        return ScriptedDialogAnswerer::answerFileDialog(request);
    }

private:
    // A reference to the test's own object, which has to be declared before the answerer so that
    // it outlives it.
    const UsageEvents& m_events;
};

} // namespace

class tst_LanguagesDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsSandbox> m_settings;
    // The controller is given a plain pointer to the reporter. Declared before the controller, the
    // reporter is destroyed after it.
    std::unique_ptr<RecordingErrorReporter> m_reporter;
    std::unique_ptr<ProjectController> m_controller;
    // Answers whatever the dialog under test opens. An answer has to be queued before the click
    // that leads to the question.
    std::unique_ptr<ActingAnswerer> m_answers;

    /// A project of the framework, its packages made with languages' files as given.
    QSharedPointer<Project> project(const QString& framework, const QStringList& packages = {},
                                    const QStringList& languages = {}, const QString& source = QString())
    {
        // The new project becomes the controller's current one, which the calls for packages and
        // languages below work on.
        QSharedPointer<Project> project = m_controller->newProject(framework).project;
        for (const QString& package : packages)
            m_controller->addPackage(package);
        for (const QString& language : languages)
            m_controller->addLanguage(language);
        // Without a source the project is left with no primary language, a state that several
        // tests start from.
        if (!source.isEmpty())
            project->primaryLanguageProperty()->setValueWithoutUndo(source);
        // Building the project must leave no trace in the history. The stack ends up empty and
        // marked clean, so historyEndsAtSetUp() is false for a project just built and can become
        // true only through a later step.
        project->undoStack()->clear();
        project->undoStack()->setClean();
        return project;
    }

    /// A step of the dialog changed the project and ended the undo history with it: nothing to
    /// undo, and the project to be saved.
    bool historyEndsAtSetUp(const Project& project) const
    {
        // An empty stack alone would prove nothing, as project() returns one too. What tells a
        // changed project apart is that its stack is empty and yet not marked clean.
        return project.undoStack()->count() == 0 && m_controller->undoStartsAtSetUp()
            && !project.undoStack()->isClean();
    }

    // Lists the commands from the oldest to the newest, as the stack counts them from the bottom.
    QStringList undoTexts(const Project& project) const
    {
        QStringList texts;
        for (int i = 0; i < project.undoStack()->count(); ++i)
            texts << project.undoStack()->text(i);
        return texts;
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test. Without a valid temporary directory, the file tests
        // below would have nowhere to write.
        initWindowTests();
        QVERIFY(m_dir.isValid());
    }

    // QTest calls this before every test and also before every data row, so no row sees the
    // project or the queued answers of another.
    void init()
    {
        m_settings = std::make_unique<SettingsSandbox>();
        m_reporter = std::make_unique<RecordingErrorReporter>();
        m_controller = std::make_unique<ProjectController>(m_reporter.get());
        m_answers = std::make_unique<ActingAnswerer>();
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(). The reporter is left until the next init()
        // replaces it, when the controller that was given its pointer no longer exists.
        m_answers.reset();
        m_controller.reset();
        m_settings.reset();
    }

    void firstLanguageGetsAPackage()
    {
        const QSharedPointer<Project> p = project(QStringLiteral("generic-json"));
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        QVERIFY(frames(dialog).isEmpty());
        // Without a package and a language, the drop zone does not offer to add a package; the
        // button has to appear once the first language is there.
        QVERIFY(!dialog.packagesWidget()->dropZone()->findChild<QPushButton*>(QStringLiteral("addPackageButton")));
        QCOMPARE(dialog.packagesWidget()->dropZone()->layout()->contentsMargins(), QMargins(0, 30, 0, 30));
        QVERIFY(!dialog.removeLanguageButton()->isEnabled());
        // isHidden() is asked here and not isVisible(), because the dialog has not been shown and
        // every widget in it would count as not visible.
        QVERIFY(dialog.sourceLanguageButton()->isHidden());

        // Queued before the click, since the click opens a dialog that waits for its answer.
        m_answers->queueAct(pickLanguage(QStringLiteral("de-DE")));
        QTest::mouseClick(dialog.addLanguageButton(), Qt::LeftButton);
        // An empty queue proves that the dialog did open and took its act; otherwise a click
        // without effect could go unnoticed.
        QCOMPARE(m_answers->pendingActs(), 0);
        // The project had no package, so adding the language also made one, named "main".
        QCOMPARE(namesOfPackages(*p), QStringList{"main"});
        QCOMPARE(p->languageCodes(LanguageSet::All), QStringList{"de-DE"});
        QVERIFY(historyEndsAtSetUp(*p));
        // The list follows the model: one frame, its row without a path.
        QCOMPARE(frames(dialog).size(), 1);
        auto* path = frames(dialog).first()->findChild<ElidedLabel*>(QStringLiteral("path_de-DE"));
        QVERIFY(path);
        QCOMPARE(path->text(), QStringLiteral("<please select path>"));
        QCOMPARE(path->palette().color(QPalette::Text), QColor(Qt::red));
        // A row without a path has no menu of its own; bindingAnExistingFile() checks that binding
        // a file changes this policy.
        QCOMPARE(path->contextMenuPolicy(), Qt::DefaultContextMenu);
        QVERIFY(!dialog.emptyPathsHint()->isHidden());
        QVERIFY(dialog.packagesWidget()->dropZone()->findChild<QPushButton*>(QStringLiteral("addPackageButton")));
        QVERIFY(dialog.removeLanguageButton()->isEnabled());
        QCOMPARE(dialog.sourceLanguageButton()->text(), QStringLiteral("<none>"));
    }

    void removingALanguage()
    {
        const QSharedPointer<Project> p =
            project(QStringLiteral("generic-json"), {"main"}, {"de-DE", "en-US", "fr-FR"}, QStringLiteral("en-US"));
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        QCOMPARE(dialog.sourceLanguageButton()->text(), QStringLiteral("en-US"));
        // Several dialogs share the class for choosing an existing language, so the title is
        // checked too. Under another title nothing is clicked and -1 is returned.
        m_answers->queueAct([](QDialog& d) {
            auto& select = dynamic_cast<SelectExistingLanguageDialog&>(d);
            if (select.windowTitle() != QStringLiteral("Delete language"))
                return -1;
            // Clicked through the list's own button, so the dialog learns of the choice as it
            // would from a user.
            select.languagesWidget()->button(QStringLiteral("fr-FR"))->click();
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(dialog.removeLanguageButton(), Qt::LeftButton);
        QCOMPARE(p->languageCodes(LanguageSet::All), (QStringList{"de-DE", "en-US"}));
        QVERIFY(historyEndsAtSetUp(*p));
        // Cancel changes nothing.
        m_answers->queueAct([](QDialog&) { return int(QDialog::Rejected); });
        QTest::mouseClick(dialog.removeLanguageButton(), Qt::LeftButton);
        // Two languages were left after the first removal, and the rejected dialog must keep both.
        QCOMPARE(p->languageCodes(LanguageSet::All).size(), 2);
    }

    // An empty answer cancels the question, see answerName(). The packages are those expected
    // afterwards, and the messages are the texts shown on the way.
    void addingPackages_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("packages");
        QTest::addColumn<QStringList>("messages");
        // With "a" and "Package 3" there are two packages. Counting starts at 3, that name is
        // taken, and so "Package 4" is proposed.
        QTest::newRow("proposal taken") << QStringLiteral("Package 4") << QStringList{"a", "Package 3", "Package 4"}
                                        << QStringList();
        QTest::newRow("existing name") << QStringLiteral("a") << QStringList{"a", "Package 3"}
                                       << QStringList{"Failed to add new package!\nPackage 'a' already exists.\n"};
        QTest::newRow("cancelled") << QString() << QStringList{"a", "Package 3"} << QStringList();
    }

    void addingPackages()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, packages);
        QFETCH(QStringList, messages);
        const QSharedPointer<Project> p = project(QStringLiteral("generic-json"), {"a", "Package 3"});
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        // Two packages: the proposal starts at 3, which is taken.
        m_answers->queueAct(answerName(QStringLiteral("Package 4"), answer));
        QTest::mouseClick(
            dialog.packagesWidget()->dropZone()->findChild<QPushButton*>(QStringLiteral("addPackageButton")),
            Qt::LeftButton);
        // Also proves the proposal was asked for: without a question, the queued act would still
        // be waiting.
        QCOMPARE(m_answers->pendingActs(), 0);
        QCOMPARE(namesOfPackages(*p), packages);
        QCOMPARE(m_answers->messages(), messages);
        // One frame per package, also after a refused or cancelled name, when their number has to
        // stay at two.
        QCOMPARE(frames(dialog).size(), packages.size());
    }

    void renameAndRemoveThroughTheFrames()
    {
        const QSharedPointer<Project> p = project(QStringLiteral("generic-json"), {"a", "b"}, {"de-DE"});
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        // Finds the button anew for each click, because a rename or removal rebuilds the frames
        // and would leave a stored pointer dangling.
        const auto frameButton = [&dialog](int frame, const QString& name) {
            return frames(dialog).at(frame)->findChild<QToolButton*>(name);
        };
        // The same name, and an empty one: nothing, no message.
        m_answers->queueAct(answerName(QStringLiteral("a"), QStringLiteral("a")));
        QTest::mouseClick(frameButton(0, QStringLiteral("renamePackageButton")), Qt::LeftButton);
        // The question may come only after the click has returned, so the result is awaited and
        // not compared at once. This holds for all clicks on frame buttons below.
        QTRY_COMPARE(m_answers->pendingActs(), 0);
        m_answers->queueAct(answerName(QStringLiteral("a"), QString()));
        QTest::mouseClick(frameButton(0, QStringLiteral("renamePackageButton")), Qt::LeftButton);
        QTRY_COMPARE(m_answers->pendingActs(), 0);
        // Checked only after both acts were taken; earlier, an empty list could just mean that
        // nothing had happened yet.
        QVERIFY(m_answers->messages().isEmpty());
        // Another package's name.
        m_answers->queueAct(answerName(QStringLiteral("a"), QStringLiteral("b")));
        QTest::mouseClick(frameButton(0, QStringLiteral("renamePackageButton")), Qt::LeftButton);
        QTRY_COMPARE(m_answers->messages().size(), 1);
        QCOMPARE(m_answers->messages().first(),
                 QStringLiteral("Failed to rename package!\nPackage 'b' already exists.\n"));
        // A new name: the frame that asked is rebuilt away after its click returned.
        m_answers->queueAct(answerName(QStringLiteral("a"), QStringLiteral("app")));
        QTest::mouseClick(frameButton(0, QStringLiteral("renamePackageButton")), Qt::LeftButton);
        QTRY_COMPARE(namesOfPackages(*p), (QStringList{"app", "b"}));
        // Read from a newly found frame, as the one that was clicked has been replaced.
        QCOMPARE(frames(dialog).at(0)->packageName(), QStringLiteral("app"));

        // Removing needs a Yes.
        m_answers->queueButton(QMessageBox::No);
        QTest::mouseClick(frameButton(1, QStringLiteral("removePackageButton")), Qt::LeftButton);
        // Messages add up over the whole test: the failed rename left the first, this question is
        // the second.
        QTRY_COMPARE(m_answers->messages().size(), 2);
        QCOMPARE(m_answers->messages().last(), QStringLiteral("Remove package 'b'\nAre you sure?\n"));
        // The answer No must leave both packages in place, which makes the later removal the work
        // of the Yes.
        QCOMPARE(namesOfPackages(*p).size(), 2);
        m_answers->queueButton(QMessageBox::Yes);
        QTest::mouseClick(frameButton(1, QStringLiteral("removePackageButton")), Qt::LeftButton);
        QTRY_COMPARE(namesOfPackages(*p), QStringList{"app"});
        QCOMPARE(frames(dialog).size(), 1);
    }

    void packageNamesAreText()
    {
        // The returned pointer is not needed, because the controller keeps the project.
        project(QStringLiteral("generic-json"), {"<i>x</i> & y"});
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        auto* name = frames(dialog).first()->findChild<QLabel*>(QStringLiteral("packageName"));
        // The name is escaped before it is set in bold, so "<i>" becomes "&lt;i&gt;" and the label
        // shows its characters. Without the escaping, a name could change how the label looks.
        QCOMPARE(name->text(), QStringLiteral("<b>&lt;i&gt;x&lt;/i&gt; &amp; y</b>"));
    }

    void mandatorySourceLanguageHoldsTheDialog()
    {
        const QSharedPointer<Project> p = project(QStringLiteral("arb"));
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        // Shown because the test ends by asking isVisible(), which would be false from the start
        // for a hidden dialog.
        dialog.show();
        // A project without any language may be left as it is; the source language is demanded
        // only once there is a language.
        QVERIFY(dialog.isClosingAllowed());
        m_answers->queueAct(pickLanguage(QStringLiteral("de-DE")));
        QTest::mouseClick(dialog.addLanguageButton(), Qt::LeftButton);
        QVERIFY(!dialog.isClosingAllowed());
        QVERIFY(!dialog.closeButton()->isEnabled());
        // Escape normally rejects a QDialog without using its Close button, so disabling the
        // button alone would not hold the dialog open.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // The source language through its button; then Close works.
        m_answers->queueAct([](QDialog& d) {
            auto& source = dynamic_cast<SourceLanguageDialog&>(d);
            source.languagesWidget()->button(QStringLiteral("de-DE"))->click();
            // Confirms only if the click really selected the language. A button that did nothing
            // would otherwise look like a valid choice.
            return source.selectedLanguage() == QStringLiteral("de-DE") ? int(QDialog::Accepted) : -1;
        });
        QTest::mouseClick(dialog.sourceLanguageButton(), Qt::LeftButton);
        QCOMPARE(p->primaryLanguageProperty()->value(), QStringLiteral("de-DE"));
        QVERIFY(dialog.closeButton()->isEnabled());
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    void sourceLanguageFirst()
    {
        project(QStringLiteral("generic-json"), {"main"}, {"de", "en"});
        bool asked = false;
        // Notes which kind of dialog opened and then cancels it. The pointer form of the cast is
        // used here, so another dialog gives false and not an exception.
        m_answers->queueAct([&asked](QDialog& d) {
            asked = dynamic_cast<SourceLanguageDialog*>(&d) != nullptr;
            return int(QDialog::Rejected);
        });
        // With true as last argument the dialog asks for the source language by itself, without a
        // click.
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), true);
        // The question must not come from within the constructor. It follows once the event loop
        // runs, which QTRY_VERIFY sees to.
        QVERIFY(!asked);
        QTRY_VERIFY(asked);
        // Here cancelling the question does not lock the dialog: this framework allows a project
        // without a source language.
        QVERIFY(dialog.isClosingAllowed());
    }

    void closingClearsTheHistoryOnlyAfterChanges()
    {
        const QSharedPointer<Project> p = project(QStringLiteral("generic-json"), {"main"}, {"de-DE"});
        PropertyBool* saveEmpty = p->editorConfiguration()->saveEmptyTranslationsProperty();
        // Puts one command on the stack, which the first dialog has to leave there.
        saveEmpty->setValue(!saveEmpty->value(), QStringLiteral("change save empty translations"));
        // Marks this state as saved with the command still on the stack, so a later loss of either
        // can be told apart.
        p->undoStack()->setClean();
        {
            ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
            // Closed without any change, so both the history and its saved state must remain.
            dialog.reject();
        }
        QCOMPARE(undoTexts(*p), QStringList{"change save empty translations"});
        QVERIFY(p->undoStack()->isClean());
        {
            ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
            // The language is added through the controller and not through a button. What counts
            // is that the project changed while the dialog was open.
            QVERIFY(m_controller->addLanguage(QStringLiteral("it-IT")));
            dialog.reject();
        }
        QCOMPARE(p->undoStack()->count(), 0);
        // The emptied stack must not look saved, or the added language could be lost without a
        // question.
        QVERIFY(!p->undoStack()->isClean());
    }

    void directoriesPerLanguage()
    {
        const QString locales = m_dir.filePath(QStringLiteral("dirs/locales"));
        QDir().mkpath(locales + QStringLiteral("/de-DE"));
        const QSharedPointer<Project> p = project(QStringLiteral("i18next"), {"main"}, {"de-DE"});
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        // For this framework a language has a directory and not a file, and the dialog's texts
        // have to say so.
        QVERIFY(dialog.subtitle()->text().contains(QStringLiteral("their corresponding translation directories")));
        QVERIFY(
            dialog.packagesWidget()->dropZone()->findChild<QLabel*>()->text().contains(QStringLiteral("directories")));
        // No menu: the folder chooser at once.
        m_answers->queueFiles({locales + QStringLiteral("/de-DE")});
        // The button leads directly to the chooser here, so the queued path is the only answer
        // needed.
        QTest::mouseClick(frames(dialog).first()->findChild<QToolButton*>(QStringLiteral("pathButton_de-DE")),
                          Qt::LeftButton);
        QTRY_COMPARE(p->findTranslationUrl(QStringLiteral("main"), QStringLiteral("de-DE"))->path(),
                     locales + QStringLiteral("/de-DE"));
        // The kind of chooser matters: one for files would not let the user pick a directory.
        QCOMPARE(m_answers->fileRequests().first().kind, FileDialogRequest::ExistingDirectory);
        QCOMPARE(m_answers->fileRequests().first().caption, QStringLiteral("Add language directory"));
    }

    void addedLanguageGetsAFileNamedLikeTheOthers_data()
    {
        // The files belong to the languages by position and are paths below the row's own folder.
        // The step only tells whether the expected file exists beforehand; its text is not
        // compared.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("step");
        const QString resources = QStringLiteral("spring/src/main/resources/");
        // en-US has the file without a language in its name and de-DE the one with "_de". The new
        // file follows the second pattern and, like it, leaves out the region: pl-PL gives "_pl".
        QTest::newRow("java bundle") << "prop-files" << QStringList{"en-US", "de-DE"}
                                     << QStringList{resources + "messages.properties",
                                                    resources + "messages_de.properties"}
                                     << "pl-PL" << resources + "messages_pl.properties"
                                     << "set new file";
        QTest::newRow("bundle file already there")
            << "prop-files" << QStringList{"de-DE"} << QStringList{"there/messages_de.properties"} << "pl-PL"
            << "there/messages_pl.properties"
            << "set translation files";
        QTest::newRow("dotted xliff") << "xliff" << QStringList{"de-DE"}
                                      << QStringList{"symfony/translations/messages.de.xlf"} << "pl-PL"
                                      << "symfony/translations/messages.pl.xlf"
                                      << "set new file";
        // The paths of this framework name folders. "de" for de-DE has no region, so fr-FR becomes
        // "fr".
        QTest::newRow("folder per language")
            << "i18next" << QStringList{"de-DE"} << QStringList{"web/locales/de"} << "fr-FR"
            << "web/locales/fr"
            << "set new file";
        // Here the existing folder carries the region with an underscore, so pt-BR becomes
        // "pt_BR"; the file keeps its name, app.po.
        QTest::newRow("folder per region")
            << "gettext" << QStringList{"de-DE"} << QStringList{"po/translations/de_DE/app.po"} << "pt-BR"
            << "po/translations/pt_BR/app.po"
            << "set new file";
    }

    // The language added through the dialog gets its file beside the others, named as they
    // are named, with the folder it needs.
    void addedLanguageGetsAFileNamedLikeTheOthers()
    {
        QFETCH(QString, framework);
        QFETCH(QStringList, languages);
        QFETCH(QStringList, files);
        QFETCH(QString, added);
        QFETCH(QString, expected);
        QFETCH(QString, step);
        // All rows share one temporary directory, so each gets a folder named after its tag, such
        // as "java-bundle" for "java bundle". Files of another row could otherwise be taken for
        // existing ones.
        const QString base = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QStringList paths;
        for (const QString& file : std::as_const(files)) {
            const QString path = base + u'/' + file;
            // Each framework gets content in its own format, because the files are read when they
            // are added. For i18next the path is a folder that receives two files.
            if (framework == QLatin1String("i18next")) {
                writeFile(path + QStringLiteral("/common.json"), "{\n  \"title\": \"Hallo\"\n}\n");
                writeFile(path + QStringLiteral("/checkout.json"), "{\n  \"pay\": \"Bezahlen\"\n}\n");
            } else if (framework == QLatin1String("xliff")) {
                writeFile(path, xliffpair::german());
            } else if (framework == QLatin1String("gettext")) {
                writeFile(path, "msgid \"\"\nmsgstr \"Language: de_DE\\n\"\n\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n");
            } else {
                // Only the names with an underscore carry a language here, so
                // messages_de.properties gets the German text and messages.properties the English
                // one.
                writeFile(path, file.contains(u'_') ? "title=Hallo\n" : "title=Hello\n");
            }
            paths << path;
        }
        const QString expectedPath = base + u'/' + expected;
        const bool existing = step == QLatin1String("set translation files");
        if (existing)
            writeFile(expectedPath, "title=Witaj\n");
        // Made without languages, since the next call adds them together with their files.
        const QSharedPointer<Project> p = project(framework, {"main"});
        QVERIFY(m_controller->addLanguageFiles(QStringLiteral("main"), languages, paths));
        // Adding the files is set-up too; the stack is emptied again so that the dialog's step
        // does not start with commands of its own making.
        p->undoStack()->clear();

        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        m_answers->queueAct(pickLanguage(added));
        QTest::mouseClick(dialog.addLanguageButton(), Qt::LeftButton);
        QCOMPARE(m_answers->pendingActs(), 0);
        // The reporter's own description is given as the message, so a failure names the error and
        // not just the condition.
        QVERIFY2(m_reporter->errors.isEmpty(), qPrintable(m_reporter->describe()));
        QCOMPARE(p->findTranslationUrl(QStringLiteral("main"), added)->path(), expectedPath);
        QVERIFY(historyEndsAtSetUp(*p));
        auto* label = frames(dialog).first()->findChild<ElidedLabel*>(QStringLiteral("path_") + added);
        QVERIFY(label);
        QCOMPARE(label->text(), expectedPath);
        QVERIFY(dialog.emptyPathsHint()->isHidden());
        // The folder is there for the save; a file is written by it, or was there and is read.
        QVERIFY(QFileInfo(framework == QLatin1String("i18next") ? expectedPath : QFileInfo(expectedPath).absolutePath())
                    .isDir());
        // A new file must not exist yet, as binding a path does not write it. Only in the row that
        // made the file beforehand is it there.
        QCOMPARE(QFileInfo(expectedPath).isFile(), existing);
        if (existing) {
            const QList<ConceptNode*> ids = collectConceptNodes(p->folderNode());
            // "Witaj" stands only in the file written before the dialog opened, so finding it in
            // the model proves that this file was read.
            QVERIFY(std::any_of(ids.begin(), ids.end(), [&](const ConceptNode* node) {
                const Translation* translation = node->findTranslation(added, QString());
                return translation && translation->text() == QStringLiteral("Witaj");
            }));
        }
        QVERIFY(saveScreenshot(dialog, QStringLiteral("languages-dialog-added-") + QTest::currentDataTag()));
        if (framework == QLatin1String("i18next")) {
            // The new language's folder gets a file for each namespace.
            QVERIFY(m_controller->saveProject(base + QStringLiteral("/web.lexon")));
            QVERIFY2(m_reporter->errors.isEmpty(), qPrintable(m_reporter->describe()));
            // The names come from the German folder, which holds common.json and checkout.json;
            // the French one had no files before the save.
            QVERIFY(QFileInfo(expectedPath + QStringLiteral("/common.json")).isFile());
            QVERIFY(QFileInfo(expectedPath + QStringLiteral("/checkout.json")).isFile());
        }
    }

    void everyBindingCountsItsMode_data()
    {
        QTest::addColumn<QString>("framework");
        // Only selects a branch of the switch in the test, because the five bindings are different
        // methods with different parameters.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("choosers");
        QTest::newRow("existing file") << "generic-json" << 0 << "existing file" << 1;
        QTest::newRow("new file") << "generic-json" << 1 << "new file" << 1;
        QTest::newRow("folder") << "i18next" << 2 << "multi file" << 1;
        QTest::newRow("scan") << "generic-json" << 3 << "scan dir" << 1;
        // Dropped files are known already, so the event is expected without any chooser.
        QTest::newRow("drop") << "generic-json" << 4 << "dropped" << 0;
    }

    // Sent before the chooser opens, once, also when the user cancels.
    void everyBindingCountsItsMode()
    {
        QFETCH(QString, framework);
        QFETCH(int, slot);
        QFETCH(QString, mode);
        QFETCH(int, choosers);
        project(framework, {"main"}, {"de-DE"});
        // Removed before the counting answerer is made, so that only one of them is there to
        // answer.
        m_answers.reset();
        // Made before the answerer that refers to it, and before the dialog, so that no event is
        // missed.
        UsageEvents events;
        CountingAnswerer answers(events);
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        const QString package = QStringLiteral("main");
        const QString language = QStringLiteral("de-DE");
        switch (slot) {
        case 0:
            dialog.setExistingFileClicked(package, language);
            break;
        case 1:
            dialog.setNewFileClicked(package, language);
            break;
        case 2:
            dialog.setDirectoryClicked(package, language);
            break;
        case 3:
            dialog.selectFilePath();
            break;
        default:
            // The file is not created, since the event has to be sent for the drop as such,
            // whatever the path leads to.
            dialog.handleFilesDropped({m_dir.filePath(QStringLiteral("x.json"))}, package);
            break;
        }
        QCOMPARE(events.events.size(), 1);
        QCOMPARE(events.events.first().first, QStringLiteral("lx add language"));
        QCOMPARE(events.events.first().second.value(QStringLiteral("mode")).toString(), mode);
        // The list holds a 1 for each expected chooser: the event had been sent, once, by the time
        // it opened. With no chooser the list must be empty.
        QCOMPARE(answers.eventsBeforeChooser, QList<int>(choosers, 1));
        // Every chooser was cancelled, so the event is the only effect and no command may be left
        // behind.
        QCOMPARE(m_controller->project()->undoStack()->count(), 0);
    }

    void bindingAnExistingFile()
    {
        const QString de = m_dir.filePath(QStringLiteral("bind/de.json"));
        writeFile(de, "{\n  \"hello\": \"Hallo\"\n}\n");
        const QSharedPointer<Project> p = project(QStringLiteral("generic-json"), {"main"}, {"de-DE"});
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        // Waits in the queue until the call below opens the chooser. Each further binding needs a
        // path of its own.
        m_answers->queueFiles({de});
        dialog.setExistingFileClicked(QStringLiteral("main"), QStringLiteral("de-DE"));
        QCOMPARE(p->findTranslationUrl(QStringLiteral("main"), QStringLiteral("de-DE"))->path(), de);
        // The binding ends the undo history.
        QVERIFY(historyEndsAtSetUp(*p));
        QVERIFY(dialog.emptyPathsHint()->isHidden());
        auto* path = frames(dialog).first()->findChild<ElidedLabel*>(QStringLiteral("path_de-DE"));
        QCOMPARE(path->text(), de);
        // Once a path is bound the row has a menu of its own; before that, the label keeps the
        // default policy.
        QCOMPARE(path->contextMenuPolicy(), Qt::CustomContextMenu);
        // The same file again: nothing at all.
        m_answers->queueFiles({de});
        dialog.setExistingFileClicked(QStringLiteral("main"), QStringLiteral("de-DE"));
        QCOMPARE(p->undoStack()->count(), 0);
        // A row that no longer exists: nothing asked.
        dialog.setExistingFileClicked(QStringLiteral("main"), QStringLiteral("xx"));
        // The first two calls each opened a chooser. The third names a language the project does
        // not have and must end before asking, or the count would be three.
        QCOMPARE(m_answers->fileRequests().size(), 2);
    }

    void bindingANewFile()
    {
        const QSharedPointer<Project> p =
            project(QStringLiteral("generic-json"), {"main"}, {"de-DE"}, QStringLiteral("de-DE"));
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        // Neither the folder nor the file exists: only the path is bound here.
        const QString path = m_dir.filePath(QStringLiteral("new/de.json"));
        m_answers->queueFiles({path});
        dialog.setNewFileClicked(QStringLiteral("main"), QStringLiteral("de-DE"));
        // The chooser for saving accepts a name that does not exist yet, which one for opening
        // would not.
        QCOMPARE(m_answers->fileRequests().first().kind, FileDialogRequest::SaveFile);
        QCOMPARE(p->findTranslationUrl(QStringLiteral("main"), QStringLiteral("de-DE"))->path(), path);
        QVERIFY(historyEndsAtSetUp(*p));
    }

    // A change of the source language that reads the files again (XLIFF) with an edit not
    // saved: the dialog asks to save first; refused, nothing changes, the edit stays; taken,
    // the save comes first, and the switch keeps the edit.
    void sourceSwitchThatReadsTheFilesAsksToSaveFirst()
    {
        // The project is copied because the test saves it; working on the originals would change
        // the test data for later runs.
        const QString folder = m_dir.filePath(QStringLiteral("switch"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name :
             QDir(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/xliff")).entryList(QDir::Files))
            QVERIFY(QFile::copy(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/xliff/") + name,
                                QDir(folder).filePath(name)));
        const QString path = QDir(folder).filePath(QStringLiteral("project.lexon"));
        QVERIFY(m_controller->loadProject(path));
        // Taken from the controller, as this project was loaded and not made by project().
        const QSharedPointer<Project> p = m_controller->project();
        Translation* german = nullptr;
        for (ConceptNode* node : collectConceptNodes(p->folderNode())) {
            Translation* t = node->findTranslation(QStringLiteral("de-DE"), QString());
            // Any German translation will do, provided it has a text: the edit is then a change to
            // what the file holds.
            if (t && t->hasText()) {
                german = t;
                break;
            }
        }
        QVERIFY(german);
        german->setText(QStringLiteral("Bearbeitet"), QString());
        // The question depends on two things, texts that are not in the files and a switch that
        // reads the files again. Both are checked first, so that a missing question cannot have
        // another cause.
        QVERIFY(m_controller->hasTextsFilesDoNotHold());
        QVERIFY(m_controller->sourceChangeReadsFiles(QStringLiteral("de-DE"), false));

        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        int saves = 0;
        // Reports success only if the save worked and left no text behind. Reading the files after
        // a partial save would lose the rest.
        dialog.setSaveFirst([&] {
            ++saves;
            return m_controller->saveProject(path) && !m_controller->hasTextsFilesDoNotHold();
        });
        const auto chooseGerman = [](QDialog& d) {
            auto& source = dynamic_cast<SourceLanguageDialog&>(d);
            source.languagesWidget()->button(QStringLiteral("de-DE"))->click();
            return source.selectedLanguage() == QStringLiteral("de-DE") ? int(QDialog::Accepted) : -1;
        };
        // The order of the questions is fixed: first the source language is chosen, then the
        // dialog asks whether to save.
        m_answers->queueAct(chooseGerman);
        m_answers->queueButton(QMessageBox::No);
        dialog.changeSourceLanguageClicked();
        QCOMPARE(m_answers->messages().size(), 1);
        QVERIFY2(m_answers->messages().first().startsWith(QStringLiteral("Save the changes first?")),
                 qPrintable(m_answers->messages().first()));
        QCOMPARE(saves, 0);
        QCOMPARE(p->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
        // The earlier pointer may be used here because the refused switch has not read the files
        // again.
        QCOMPARE(german->text(), QStringLiteral("Bearbeitet"));

        m_answers->queueAct(chooseGerman);
        m_answers->queueButton(QMessageBox::Yes);
        dialog.changeSourceLanguageClicked();
        QCOMPARE(saves, 1);
        // The project is fetched from the controller again, since reading the files may have
        // replaced what was held before.
        QCOMPARE(m_controller->project()->primaryLanguageProperty()->value(), QStringLiteral("de-DE"));
        bool kept = false;
        // The edit is looked for by its text in the current tree and not through the earlier
        // pointer, whose node may be gone after the files were read.
        for (ConceptNode* node : collectConceptNodes(m_controller->project()->folderNode())) {
            const Translation* t = node->findTranslation(QStringLiteral("de-DE"), QString());
            kept = kept || (t && t->text() == QStringLiteral("Bearbeitet"));
        }
        QVERIFY(kept);
    }

    void xliffPairSetUpSavesOnlyTheEdits()
    {
        // A translator's pair of XLIFF files: English sources beside German and French targets.
        const QString folder = m_dir.filePath(QStringLiteral("xliffpair"));
        const QString de = folder + QStringLiteral("/messages.de.xlf");
        const QString fr = folder + QStringLiteral("/messages.fr.xlf");
        // Written from the same texts that the end of the test compares with, so any difference
        // there comes from the save.
        writeFile(de, xliffpair::german());
        writeFile(fr, xliffpair::french());
        const QSharedPointer<Project> p =
            project(QStringLiteral("xliff"), {"main"}, {QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        dialog.show();
        // Bound one after the other, each with its own queued path, as a user would do it row by
        // row.
        for (const auto& [language, path] :
             {std::pair(QStringLiteral("de-DE"), de), std::pair(QStringLiteral("fr-FR"), fr)}) {
            m_answers->queueFiles({path});
            dialog.setExistingFileClicked(QStringLiteral("main"), language);
        }
        // Both files name their source language, but binding them does not set it. Until it is
        // chosen the dialog must stay open.
        QVERIFY(!p->hasPrimaryLanguage());
        QVERIFY(!dialog.isClosingAllowed());

        // The dialog of the source language offers the files' own, whose texts they hold,
        // and proposes it.
        m_answers->queueAct([](QDialog& d) {
            auto& source = dynamic_cast<SourceLanguageDialog&>(d);
            // On failure QVERIFY returns without a value, which a function returning an int does
            // not allow. The inner function takes that return; the outer one goes on and still
            // closes the dialog.
            [&] {
                QVERIFY(!source.embeddedSourcePanel()->isHidden());
                QVERIFY(source.embeddedSourceRadioButton()->isChecked());
                QVERIFY(source.sourceLanguageCombox()->isEnabled());
                QCOMPARE(source.sourceLanguageCombox()->languageCode(), QStringLiteral("en-US"));
                QVERIFY(source.okButton()->isEnabled());
                QVERIFY(saveScreenshot(source, QStringLiteral("sourcelanguagedialog-xliff-pair")));
            }();
            // The dialog's own button ends it and result() passes on what it decided, so the
            // checks that hang on the button are run as well.
            QTest::mouseClick(source.okButton(), Qt::LeftButton);
            return source.result();
        });
        QTest::mouseClick(dialog.sourceLanguageButton(), Qt::LeftButton);
        QCOMPARE(m_answers->pendingActs(), 0);
        QCOMPARE(p->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
        QVERIFY(p->hasEmbeddedSourceTexts());
        // en-US is the source language but not in this list, as it has no file: its texts stand in
        // the German and the French one.
        QCOMPARE(p->languageCodes(LanguageSet::WithFiles), (QStringList{"de-DE", "fr-FR"}));
        QVERIFY(dialog.isClosingAllowed());
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());

        // Every ID shows its English source and both translations.
        QHash<QString, ConceptNode*> ids;
        // A later node with the same ID replaces the earlier one, so the size compared below
        // counts different IDs and not nodes.
        for (ConceptNode* node : collectConceptNodes(p->folderNode()))
            ids.insert(node->translationId(WithoutPackageAndFile), node);
        QCOMPARE(ids.size(), xliffpair::sources().size());
        const auto text = [&](const QString& id, const QString& language) {
            const Translation* translation = ids.value(id)->findTranslation(language, QString());
            return translation ? translation->text() : QStringLiteral("<none>");
        };
        for (const auto& [id, english] : xliffpair::sources())
            QCOMPARE(text(QString::fromUtf8(id), QStringLiteral("en-US")), QString::fromUtf8(english));
        QCOMPARE(text(QStringLiteral("menu.open"), QStringLiteral("de-DE")), QStringLiteral("Öffnen..."));
        QCOMPARE(text(QStringLiteral("app.greeting"), QStringLiteral("fr-FR")), QStringLiteral("Bonjour le monde"));

        // The translator's edits in French and a save: only the edited targets change.
        ids.value(QStringLiteral("app.title"))
            ->findTranslation(QStringLiteral("fr-FR"), QString())
            ->setText(xliffpair::editedTitle, QStringLiteral("edit"));
        ids.value(QStringLiteral("menu.quit"))
            ->findTranslation(QStringLiteral("fr-FR"), QString())
            ->setText(xliffpair::editedQuit, QStringLiteral("edit"));
        QVERIFY(m_controller->saveProject(folder + QStringLiteral("/messages.lexon")));
        QVERIFY2(m_reporter->errors.isEmpty() && m_reporter->warnings.isEmpty(), qPrintable(m_reporter->describe()));
        // Nothing was edited in German, so its file has to hold what was written at the start. The
        // French one is compared with the text that contains the two edits.
        LX_COMPARE_TEXT(readBytes(de), xliffpair::german());
        LX_COMPARE_TEXT(readBytes(fr), xliffpair::french(true));
    }

    void droppedAndScannedFilesGoToTheOpener()
    {
        const QString folder = m_dir.filePath(QStringLiteral("scan"));
        writeFile(folder + QStringLiteral("/de.json"), "{}\n");
        writeFile(folder + QStringLiteral("/fr.json"), "{}\n");
        project(QStringLiteral("generic-json"), {"main"}, {"de-DE"});
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        dialog.resize(632, 552);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy dropped(&dialog, &ConfigureLanguagesDialog::filesDropped);
        // An accepted drag marks the frame in the warning colour until it leaves.
        {
            // The pointer is used only inside this block, where nothing rebuilds the list.
            PackageConfigWidget* frame = frames(dialog).first();
            const QString normal = frame->styleSheet();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/fr.json"))});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // sendEvent() delivers at once, so whether the drag was accepted and how the frame
            // looks can be checked in the next lines.
            QApplication::sendEvent(frame, &enter);
            QVERIFY(enter.isAccepted());
            QVERIFY(frame->styleSheet() != normal);
            QDragLeaveEvent leave;
            QApplication::sendEvent(frame, &leave);
            QCOMPARE(frame->styleSheet(), normal);
        }
        QVERIFY(dropFiles(frames(dialog).first(), {folder + QStringLiteral("/fr.json")}));
        // The signal may arrive after the drop has returned, so it is awaited.
        QTRY_COMPARE(dropped.size(), 1);
        QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList{folder + "/fr.json"});
        // Files dropped on a frame carry the name of its package. The drop zone belongs to none
        // and passes an empty name, which leaves the choice to the receiver.
        QCOMPARE(dropped.at(0).at(1).toString(), QStringLiteral("main"));
        QVERIFY(dropFiles(dialog.packagesWidget()->dropZone(), {folder + QStringLiteral("/de.json")}));
        QTRY_COMPARE(dropped.size(), 2);
        QCOMPARE(dropped.at(1).at(1).toString(), QString());
        // The folder scan from the drop zone's button.
        m_answers->queueFiles({folder});
        QTest::mouseClick(
            dialog.packagesWidget()->dropZone()->findChild<QPushButton*>(QStringLiteral("scanFolderButton")),
            Qt::LeftButton);
        // No waiting here: the scan has to be finished, and its files signalled, by the time the
        // click returns.
        QCOMPARE(dropped.size(), 3);
        QStringList scanned = dropped.at(2).at(0).toStringList();
        // The order in which a scan finds files is not fixed, so they are sorted before the
        // comparison.
        std::sort(scanned.begin(), scanned.end());
        QCOMPARE(scanned, (QStringList{folder + "/de.json", folder + "/fr.json"}));
        QCOMPARE(dropped.at(2).at(1).toString(), QString());
    }

    void rebuildKeepsTheScrollPosition()
    {
        // Four packages with five languages each make the list taller than the dialog, without
        // which there would be nothing to scroll.
        const QSharedPointer<Project> p = project(QStringLiteral("generic-json"), {"a", "b", "c", "d"},
                                                  {"de-DE", "en-US", "fr-FR", "it-IT", "es-ES"});
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QScrollBar* bar = dialog.packagesWidget()->verticalScrollBar();
        // A scroll bar limits its value to its maximum, so with less room the 100 set below would
        // not be reached.
        QVERIFY(bar->maximum() > 100);
        bar->setValue(100);
        // Adds a row to every frame and so rebuilds the list while it is scrolled; a list built
        // from scratch would start at the top.
        QVERIFY(m_controller->addLanguage(QStringLiteral("pt-PT")));
        QCOMPARE(bar->value(), 100);
    }

    void screenshot()
    {
        const QString folder = m_dir.filePath(QStringLiteral("shot/a/very/long/path/to/the/project/locales"));
        const QSharedPointer<Project> p = project(QStringLiteral("generic-json"), {"main", "admin"},
                                                  {"de-DE", "en-US", "fr-FR"}, QStringLiteral("en-US"));
        // Only two rows of "main" get a path; fr-FR and the whole package "admin" stay without
        // one, so the picture shows both kinds of row. The files need not exist.
        for (const QString& code : {QStringLiteral("de-DE"), QStringLiteral("en-US")})
            p->findTranslationUrl(QStringLiteral("main"), code)
                ->pathProperty()
                ->setValueWithoutUndo(GFileName(folder + QLatin1Char('/') + code + QStringLiteral(".json")));
        ConfigureLanguagesDialog dialog(nullptr, m_controller.get(), false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(saveScreenshot(dialog, QStringLiteral("languages-dialog")));
    }
};

// Supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT is declared
// in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(tst_LanguagesDialog)
#include "tst_languagesdialog.moc"
