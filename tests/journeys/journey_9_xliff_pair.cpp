// Journey 9: a pair of XLIFF files. A new XLIFF project opened; the German and French files
// of an application, which hold the English sources beside their targets, dropped on the
// languages dialog and their languages mapped; the dialog holds out for a source language,
// whose dialog proposes the files' own; every ID shows its English source and both
// translations; two French texts typed; Save. Only the French file and the project file
// change, and in the French file only the two targets and their states.

#include "journey.h"

#include "app/mainwindow.h"
#include "model/project.h"
#include "model/translation.h"
#include "views/editsingletranslationwidget.h"
#include "setup/languagecombobox.h"
#include "project/projectcontroller.h"
#include "setup/packageconfiglistwidget.h"
#include "setup/sourcelanguagedialog.h"
#include "support/recordingreporter.h"
#include "support/xliffpair.h"
#include "views/conceptsidebar.h"
#include "views/concepttreeview.h"
#include "widgets/gtoolbar.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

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
        const QString folder = m_work.filePath(QStringLiteral("messages"));
        QVERIFY(QDir().mkpath(folder));
        const QString de = QDir(folder).filePath(QStringLiteral("messages.de.xlf"));
        const QString fr = QDir(folder).filePath(QStringLiteral("messages.fr.xlf"));
        QVERIFY(writeFile(de, xliffpair::german()));
        QVERIFY(writeFile(fr, xliffpair::french()));
        // The project the translator started: XLIFF, without languages yet.
        const QString projectFile = QDir(folder).filePath(QStringLiteral("messages.lexon"));
        {
            RecordingErrorReporter reporter;
            ProjectController controller(&reporter);
            QVERIFY(controller.newProject(QStringLiteral("xliff")).project);
            QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        }
        JourneyAnswerer answers(QStringLiteral("9"));
        window = openFromMenu(window, answers, projectFile);
        QVERIFY(window);
        const QSharedPointer<Project> project = window->currentProject();
        QCOMPARE(project->frameworkProperty()->value(), QStringLiteral("xliff"));
        const QHash<QString, QByteArray> before = snapshot(folder);

        // The languages dialog: the two files dropped on it, their languages mapped; it holds
        // out for a source language, whose dialog offers and proposes the language the files
        // hold their sources in.
        bool proposed = false;
        answers.queueAct([&](QDialog& languages) {
            [&] {
                QCOMPARE(languages.objectName(), QStringLiteral("ConfigureLanguagesDialog"));
                answers.queueAct([&](QDialog& mapping) {
                    [&] {
                        QCOMPARE(mapping.objectName(), QStringLiteral("LanguageMappingDialog"));
                        QVERIFY(shoot(&mapping, QStringLiteral("9-mapping")));
                    }();
                    click(find<QPushButton>(&mapping, QStringLiteral("okButton")));
                    return mapping.result();
                });
                auto* packages = find<PackageConfigListWidget>(&languages, QStringLiteral("packagesWidget"));
                QVERIFY(packages && dropFiles(packages->dropZone(), {de, fr}));
                QTRY_COMPARE(project->languageCodes(LanguageSet::WithFiles), (QStringList{"de-DE", "fr-FR"}));
                QVERIFY(!project->hasPrimaryLanguage());
                auto* close = find<QPushButton>(&languages, QStringLiteral("closeButton"));
                QVERIFY(!close->isEnabled());
                QVERIFY(shoot(&languages, QStringLiteral("9-languages-without-source")));
                answers.queueAct([&](QDialog& dialog) {
                    auto* source = dynamic_cast<SourceLanguageDialog*>(&dialog);
                    [&] {
                        QVERIFY(source);
                        QVERIFY(source->embeddedSourceRadioButton()->isVisible());
                        QVERIFY(source->embeddedSourceRadioButton()->isChecked());
                        QCOMPARE(source->sourceLanguageCombox()->languageCode(), QStringLiteral("en-US"));
                        QVERIFY(shoot(&dialog, QStringLiteral("9-source-language")));
                        proposed = true;
                    }();
                    click(source->okButton());
                    return dialog.result();
                });
                click(find<QPushButton>(&languages, QStringLiteral("sourceLanguageButton")));
                QTRY_VERIFY(close->isEnabled());
                QVERIFY(shoot(&languages, QStringLiteral("9-languages-with-source")));
            }();
            click(find<QPushButton>(&languages, QStringLiteral("closeButton")));
            return languages.result();
        });
        auto* languagesAction = window->findChild<QAction*>(QStringLiteral("languagesAction"));
        QVERIFY(languagesAction);
        click(qobject_cast<QToolButton*>(window->projectToolBar()->toolBar()->widgetForAction(languagesAction)));
        QCOMPARE(answers.pendingActs(), 0);
        QVERIFY(proposed);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        QCOMPARE(project->primaryLanguageProperty()->value(), QStringLiteral("en-US"));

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

        // Saved with the keyboard.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        QVERIFY(shoot(window, QStringLiteral("9-saved")));

        QCOMPARE(changedFiles(folder, before), (QStringList{"messages.fr.xlf", "messages.lexon"}));
        QCOMPARE(readFile(fr), xliffpair::french(true));
    }
};

LX_JOURNEY_MAIN(Journey9)

#include "journey_9_xliff_pair.moc"
