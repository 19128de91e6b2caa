/*
 * Tests the note shown on save through two routes. One runs it modally via showIfEnabled, with
 * queued callbacks playing the user, and checks the return value against the stored showInfoOnSave
 * setting. The other builds the dialog directly for unusual extensions and reads its label. Both
 * compare rendered text rather than the label's source.
 */
#include "exchange/ui/infoonsavedialog.h"
#include "shell/globalsettings.h"
#include "support/actinganswerer.h"
#include "support/settingssandbox.h"
#include "widgets/iconpaths.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>

class tst_InfoOnSaveDialog : public QObject
{
    Q_OBJECT

    static QString shownText(const QLabel* label)
    {
        // Rendering the HTML to plain text means an extension such as <b>x</b> keeps its tags in
        // the result only if the dialog escaped them.
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        initWidgetResources();
    }

    void escapeKeepsTheNoteSelectSwitchesItOff()
    {
        SettingsSandbox sandbox;
        QVERIFY(sandbox.isValid());
        // Precondition: with the setting already off, the first call below would not exercise the
        // Escape path.
        QVERIFY(GlobalSettings().showInfoOnSave());
        ActingAnswerer answers;
        QString text;
        answers.queueAct([&](QDialog& dialog) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        answers.queueAct([&](QDialog& dialog) {
            auto* info = static_cast<InfoOnSaveDialog*>(&dialog);
            text = shownText(info->infoText());
            // QVERIFY expands to a plain return on failure, which clashes with this callback's int
            // result, so it sits in its own void lambda. A failure leaves only that inner lambda,
            // and the click below still closes the dialog.
            [&] { QVERIFY(!info->iconLabel()->pixmap().isNull()); }();
            [&] { QVERIFY(saveScreenshot(dialog, "infoonsavedialog")); }();
            QTest::mouseClick(info->selectButton(), Qt::LeftButton);
            return dialog.result();
        });

        QCOMPARE(InfoOnSaveDialog::showIfEnabled(nullptr, "po"), 0);
        QVERIFY(GlobalSettings().showInfoOnSave());
        QCOMPARE(InfoOnSaveDialog::showIfEnabled(nullptr, "po"), 1);
        QVERIFY(!GlobalSettings().showInfoOnSave());
        QVERIFY(text.contains("save your translations in the po files you've added"));
        QVERIFY(text.contains("the path of the po files"));
        QVERIFY(!text.contains("%1"));

        // Confirmed once: never shown again.
        QCOMPARE(InfoOnSaveDialog::showIfEnabled(nullptr, "po"), 1);
        // Three calls but two dialogs: the last returned 1 from the stored setting alone.
        QCOMPARE(answers.dialogsRun().size(), 2);
    }

    void extensionIsText_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("shown");
        // With no extension the words must close up to a single space, not leave a double gap.
        QTest::newRow("empty") << ""
                               << "the path of the files";
        QTest::newRow("markup") << "<b>x</b>"
                                << "the path of the <b>x</b> files";
    }

    void extensionIsText()
    {
        QFETCH(QString, extension);
        QFETCH(QString, shown);
        InfoOnSaveDialog dialog(nullptr, extension);
        const QString text = shownText(dialog.infoText());
        QVERIFY2(text.contains(shown), qPrintable(text));
        QVERIFY(!text.contains("%1"));
        QCOMPARE(dialog.windowTitle(), QString("What will be saved?"));
    }
};

QTEST_MAIN(tst_InfoOnSaveDialog)
#include "tst_infoonsavedialog.moc"
