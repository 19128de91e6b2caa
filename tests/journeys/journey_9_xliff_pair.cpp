// Journey 9: a pair of XLIFF files. The German and French files of an application, which
// hold the English sources beside their targets, dropped on the start page; nothing names
// their framework, so the program offers plain XLIFF beside Angular's, and the translator
// takes plain XLIFF. The languages mapped; the help zone asks for the source language, whose
// dialog offers the sources the files hold; every ID shows its English source and both
// translations; two French texts typed; Save. Only the French file changes, in it only the
// two targets and their states, and the project file is written.

#include "journey.h"

#include "app/mainwindow.h"
#include "model/project.h"
#include "model/translation.h"
#include "views/editsingletranslationwidget.h"
#include "setup/frameworkbutton.h"
#include "setup/frameworkrefinementpage.h"
#include "setup/languagecombobox.h"
#include "setup/projectwizard.h"
#include "setup/sourcelanguagedialog.h"
#include "support/xliffpair.h"
#include "views/conceptsidebar.h"
#include "views/concepttreeview.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

using namespace journey;

namespace {

/// Shows the ID of the path (its folders opened) with a click on its row of the ID tree.
bool clickIdPath(MainWindow* window, const QStringList& path)
{
    ConceptSidebar* sidebar = window->conceptSidebar();
    ConceptTreeView* tree = sidebar->isListInFront() ? sidebar->listView() : sidebar->treeView();
    QAbstractItemModel* model = tree->model();
    QModelIndex index;
    for (const QString& name : path) {
        const QModelIndexList found =
            model->match(model->index(0, 0, index), Qt::DisplayRole, name, 1, Qt::MatchStartsWith);
        if (found.isEmpty())
            return false;
        index = found.first();
        tree->expand(index);
    }
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
    return true;
}

} // namespace

class Journey9 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;

private slots:
    void xliffPair()
    {
        MainWindow* window = waitForMainWindows(1);
        QVERIFY(window);
        QCOMPARE(window->pages()->currentIndex(), 0);
        const QString folder = m_work.filePath(QStringLiteral("messages"));
        QVERIFY(QDir().mkpath(folder));
        const QString de = QDir(folder).filePath(QStringLiteral("messages.de.xlf"));
        const QString fr = QDir(folder).filePath(QStringLiteral("messages.fr.xlf"));
        QVERIFY(writeFile(de, xliffpair::german()));
        QVERIFY(writeFile(fr, xliffpair::french()));
        const QHash<QString, QByteArray> before = snapshot(folder);
        JourneyAnswerer answers(QStringLiteral("9"));

        // The two files dropped on the start page. No manifest names their framework: the
        // program offers plain XLIFF and Angular's.
        ProjectWizard* wizard = window->projectWizard();
        QVERIFY(dropFiles(wizard->currentWidget(), {de, fr}));
        QTRY_COMPARE(wizard->currentPageName(), QStringLiteral("FrameworkRefinement"));
        auto* refinement = qobject_cast<FrameworkRefinementPage*>(wizard->currentWidget());
        QVERIFY(refinement);
        FrameworkButton* plain = nullptr;
        QStringList offered;
        for (FrameworkButton* button : refinement->candidateButtons()) {
            offered << button->id();
            if (button->id() == QLatin1String("xliff"))
                plain = button;
        }
        QCOMPARE(offered, (QStringList{"xliff", "ng-xliff"}));
        QVERIFY(shoot(window, QStringLiteral("9-framework-choice")));

        // Plain XLIFF: the project takes the dropped files, their languages mapped.
        answers.queueAct([&](QDialog& mapping) {
            [&] {
                QCOMPARE(mapping.objectName(), QStringLiteral("LanguageMappingDialog"));
                QVERIFY(shoot(&mapping, QStringLiteral("9-mapping")));
            }();
            click(find<QPushButton>(&mapping, QStringLiteral("okButton")));
            return mapping.result();
        });
        click(plain->mainButton());
        QCOMPARE(answers.pendingActs(), 0);
        QTRY_COMPARE(window->pages()->currentIndex(), 1);
        const QSharedPointer<Project> project = window->currentProject();
        QCOMPARE(project->frameworkProperty()->value(), QStringLiteral("xliff"));
        QCOMPARE(project->languageCodes(LanguageSet::WithFiles), (QStringList{"de-DE", "fr-FR"}));
        QVERIFY(!project->hasPrimaryLanguage());

        // The help zone asks for the source language. Its dialog offers the sources the files
        // hold, in the language they name, and proposes them.
        QPushButton* configure = nullptr;
        QTRY_VERIFY((configure = hintButton(window, QStringLiteral("Configure..."))));
        QVERIFY(shoot(window, QStringLiteral("9-source-language-hint")));
        // The languages dialog opens the source language dialog as soon as it shows.
        bool proposed = false;
        answers.queueAct([&](QDialog& languages) {
            [&] {
                QCOMPARE(languages.objectName(), QStringLiteral("ConfigureLanguagesDialog"));
                QTRY_VERIFY(proposed);
                auto* close = find<QPushButton>(&languages, QStringLiteral("closeButton"));
                QTRY_VERIFY(close->isEnabled());
                QVERIFY(shoot(&languages, QStringLiteral("9-languages-with-source")));
            }();
            click(find<QPushButton>(&languages, QStringLiteral("closeButton")));
            return languages.result();
        });
        answers.queueAct([&](QDialog& dialog) {
            auto* source = dynamic_cast<SourceLanguageDialog*>(&dialog);
            [&] {
                QVERIFY(source);
                QVERIFY(source->embeddedSourceRadioButton()->isVisible());
                QCOMPARE(source->embeddedSourceRadioButton()->text(),
                         QStringLiteral("use the source texts of the translation files"));
                QVERIFY(source->embeddedSourceRadioButton()->isChecked());
                QCOMPARE(source->sourceLanguageCombox()->languageCode(), QStringLiteral("en-US"));
                QVERIFY(shoot(&dialog, QStringLiteral("9-source-language")));
                proposed = true;
            }();
            click(source->okButton());
            return dialog.result();
        });
        click(configure);
        QCOMPARE(answers.pendingActs(), 0);
        QVERIFY(proposed);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
        QVERIFY(project->hasEmbeddedSourceTexts());

        // An ID: its English source above the German and French translations.
        QVERIFY(clickIdPath(window, {QStringLiteral("app"), QStringLiteral("title")}));
        QTRY_VERIFY(rowOf(window, QStringLiteral("fr-FR")));
        QCOMPARE(rowOf(window, QStringLiteral("en-US"))->translation()->text(), QStringLiteral("Messages"));
        QCOMPARE(rowOf(window, QStringLiteral("de-DE"))->translation()->text(), QStringLiteral("Nachrichten"));
        QCOMPARE(rowOf(window, QStringLiteral("fr-FR"))->translation()->text(), QStringLiteral("Messages"));
        QVERIFY(shoot(window, QStringLiteral("9-project")));

        // Two French texts typed.
        QVERIFY(typeInto(window, QStringLiteral("fr-FR"), xliffpair::editedTitle, true));
        QVERIFY(clickIdPath(window, {QStringLiteral("menu"), QStringLiteral("quit")}));
        QTRY_COMPARE(rowOf(window, QStringLiteral("en-US"))->translation()->text(), QStringLiteral("Quit"));
        QVERIFY(typeInto(window, QStringLiteral("fr-FR"), xliffpair::editedQuit, true));
        QVERIFY(clickIdPath(window, {QStringLiteral("app"), QStringLiteral("greeting")}));
        QTRY_VERIFY(window->isWindowModified());

        // Saved with the keyboard: the new project asks where its file goes (after saying,
        // the first time, what a save writes).
        const QString projectFile = QDir(folder).filePath(QStringLiteral("messages.lexon"));
        answers.queueAct([&](QDialog& info) {
            [&] { QCOMPARE(info.objectName(), QStringLiteral("InfoOnSaveDialog")); }();
            click(find<QPushButton>(&info, QStringLiteral("pushButton")));
            return info.result();
        });
        answers.queueFiles({projectFile});
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        QCOMPARE(answers.pendingActs(), 0);
        QCOMPARE(answers.pendingAnswers(), 0);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        QCOMPARE(window->documentPath(), projectFile);
        QVERIFY(shoot(window, QStringLiteral("9-saved")));

        QCOMPARE(changedFiles(folder, before), (QStringList{"messages.fr.xlf", "messages.lexon"}));
        QCOMPARE(readFile(de), xliffpair::german());
        QCOMPARE(readFile(fr), xliffpair::french(true));
    }
};

LX_JOURNEY_MAIN(Journey9)

#include "journey_9_xliff_pair.moc"
