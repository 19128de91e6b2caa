// Journey 5: checking the work. A small gettext project with empty translations opened from
// the File menu; the empty German and French texts filled from the source language with the
// Tools menu's dialog, leaving the one translated text alone; the German texts approved; the
// statistics read; Save writes the filled texts to the catalogues.

#include "journey.h"

#include "app/mainwindow.h"
#include "exchange/ui/changeapprovedflagsdialog.h"
#include "exchange/ui/fillemptytranslationsdialog.h"
#include "exchange/ui/statisticsdialog.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "setup/languageselectionwidget.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace journey;

namespace {

/// The translation of the ID at the path in the language; null when none.
const Translation* translationAt(Project* project, const QStringList& path, const QString& code)
{
    auto* id = dynamic_cast<ConceptNode*>(project->findNode(path));
    return id ? id->findTranslation(code, QString()) : nullptr;
}

QString textAt(Project* project, const QStringList& path, const QString& code)
{
    const Translation* translation = translationAt(project, path, code);
    return translation ? translation->text() : QString();
}

} // namespace

class Journey5 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    MainWindow* m_start = nullptr;

private slots:
    void initTestCase()
    {
        m_start = waitForMainWindows(1);
        QVERIFY(m_start);
    }

    void fillApproveAndCount()
    {
        const QDir fixture(QStringLiteral(LX_TEST_DATA_DIR "/exchange/ui/tools"));
        const QString folder = m_work.filePath(QStringLiteral("tools"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name : fixture.entryList(QDir::Files))
            QVERIFY(QFile::copy(fixture.filePath(name), QDir(folder).filePath(name)));
        const QString projectFile = QDir(folder).filePath(QStringLiteral("project.lexon"));
        const QHash<QString, QByteArray> before = snapshot(folder);

        JourneyAnswerer answers(QStringLiteral("5"));
        MainWindow* window = openFromMenu(m_start, answers, projectFile);
        QVERIFY(window);
        Project* project = window->currentProject().data();
        const QStringList open = {QStringLiteral("main"), QStringLiteral("Open")};
        const QStringList close = {QStringLiteral("main"), QStringLiteral("Close")};
        const QStringList help = {QStringLiteral("other"), QStringLiteral("Help")};
        QCOMPARE(textAt(project, open, QStringLiteral("de-DE")), QString());

        // Fill every empty text of both languages from English.
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<FillEmptyTranslationsDialog&>(d);
            [&] {
                QCOMPARE(dialog.copySource()->selectedLanguage(), QStringLiteral("en-US"));
                choose(dialog.copyDestination(), {QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
                if (dialog.fillSelectedOnly()->isChecked())
                    tick(dialog.fillSelectedOnly());
                QVERIFY(!dialog.fillSelectedOnly()->isChecked());
                QVERIFY(shoot(&dialog, QStringLiteral("5-fill")));
            }();
            click(dialog.fillButton());
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("toolsMenu"), QStringLiteral("fillEmptyTranslationsAction")));
        QTRY_COMPARE(answers.pendingActs(), 0);
        QTRY_COMPARE(textAt(project, open, QStringLiteral("de-DE")), QStringLiteral("Open"));
        QCOMPARE(textAt(project, help, QStringLiteral("fr-FR")), QStringLiteral("Help"));
        QCOMPARE(textAt(project, close, QStringLiteral("de-DE")), QStringLiteral("Schließen"));
        QCOMPARE(textAt(project, close, QStringLiteral("fr-FR")), QStringLiteral("Close"));
        QVERIFY(window->isWindowModified());

        // Approve German everywhere.
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<ChangeApprovedFlagsDialog&>(d);
            [&] {
                QVERIFY(dialog.setFlag()->isChecked());
                choose(dialog.languages(), {QStringLiteral("de-DE")});
                if (dialog.changeSelectedOnly()->isChecked())
                    tick(dialog.changeSelectedOnly());
                QVERIFY(shoot(&dialog, QStringLiteral("5-approve")));
            }();
            click(dialog.updateButton());
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("toolsMenu"), QStringLiteral("changeApprovedFlagsAction")));
        QTRY_COMPARE(answers.pendingActs(), 0);
        for (const QStringList& path : {open, close, help}) {
            const Translation* german = translationAt(project, path, QStringLiteral("de-DE"));
            const Translation* french = translationAt(project, path, QStringLiteral("fr-FR"));
            QVERIFY(german && german->isApproved());
            QVERIFY(french && !french->isApproved());
        }

        // The statistics count every ID in every language.
        QStringList rows;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<StatisticsDialog&>(d);
            QTreeWidget* table = dialog.statisticsTable();
            for (int i = 0; i < table->topLevelItemCount(); ++i) {
                QStringList cells;
                for (int column = 0; column < table->columnCount(); ++column)
                    cells << table->topLevelItem(i)->text(column);
                rows << cells.join(QLatin1Char('|'));
            }
            [&] { QVERIFY(shoot(&dialog, QStringLiteral("5-statistics"))); }();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("viewMenu"), QStringLiteral("statisticsAction")));
        QTRY_COMPARE(answers.pendingActs(), 0);
        QVERIFY2(rows.size() >= 3, qPrintable(rows.join(QLatin1Char('\n'))));
        // German: none untranslated, four translated, four approved; French none approved.
        QVERIFY2(rows.join(QLatin1Char('\n')).contains(QStringLiteral("de-DE|0|4|4|")), qPrintable(rows.join('\n')));
        QVERIFY2(rows.join(QLatin1Char('\n')).contains(QStringLiteral("fr-FR|0|4|0|")), qPrintable(rows.join('\n')));

        // Save: the four catalogues take the filled texts.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        const QStringList changed = changedFiles(folder, before);
        for (const char* name : {"main-de-DE.po", "main-fr-FR.po", "other-de-DE.po", "other-fr-FR.po"})
            QVERIFY2(changed.contains(QLatin1String(name)), qPrintable(changed.join(QLatin1Char(','))));
        const QByteArray german = readFile(QDir(folder).filePath(QStringLiteral("main-de-DE.po")));
        QVERIFY(german.contains("msgid \"Open\"\nmsgstr \"Open\""));
        QVERIFY(german.contains("msgid \"Close\"\nmsgstr \"Schließen\""));
        QVERIFY(german.contains("msgstr[1] \"%d files\""));
        QVERIFY(shoot(window, QStringLiteral("5-saved")));

        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Close")));
    }
};

LX_JOURNEY_MAIN(Journey5)

#include "journey_5_check.moc"
