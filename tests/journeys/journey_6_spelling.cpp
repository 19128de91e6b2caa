// Journey 6: spelling. A project with a German translation opened from the File menu; the
// hint below the editor offers the missing dictionary; the offer's dialog downloads the
// archive from the stand-in release server, shows its files and installs it; a misspelt
// word typed into the German text is marked, the correct one is not.

#include "journey.h"

#include "projectgenerator.h"
#include "support/httptestserver.h"

#include "app/mainwindow.h"
#include "exchange/ui/installdictionarydialog.h"
#include "model/translation.h"
#include "spellcheck/loader.h"
#include "views/editconcepttranslationswidget.h"
#include "views/editsingletranslationwidget.h"
#include "views/helpzone.h"
#include "views/resizingtextedit.h"
#include "views/translationeditor.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QtGui/private/qzipwriter_p.h>

using namespace journey;

namespace {

/// A dictionary archive as the release server offers it: the description of its files and
/// languages, the hunspell pair, and a licence.
QByteArray germanDictionary()
{
    const QByteArray description =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" oor:name=\"Linguistic\">"
        "<node oor:name=\"ServiceManager\"><node oor:name=\"Dictionaries\"><node oor:name=\"de\" oor:op=\"fuse\">"
        "<prop oor:name=\"Locations\"><value>%origin%/de_DE.aff %origin%/de_DE.dic</value></prop>"
        "<prop oor:name=\"Format\"><value>DICT_SPELL</value></prop>"
        "<prop oor:name=\"Locales\"><value>de-DE de-AT de-CH</value></prop>"
        "</node></node></node></oor:component-data>";
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter writer(&buffer);
    writer.addFile(QStringLiteral("dictionaries.xcu"), description);
    writer.addFile(QStringLiteral("de_DE.aff"), "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ\n");
    writer.addFile(QStringLiteral("de_DE.dic"), "6\nDas\nHaus\nist\ngroß\nder\nGarten\n");
    writer.addFile(QStringLiteral("COPYING"), "Free to use for the journey's test.\n");
    writer.close();
    return buffer.data();
}

/// The words of the edit's text that carry the misspelling mark.
QStringList markedWords(ResizingTextEdit* edit)
{
    QStringList words;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                words << block.text().mid(range.start, range.length);
        }
    }
    return words;
}

} // namespace

class Journey6 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    HttpTestServer m_server;
    MainWindow* m_start = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        qputenv("LX_RELEASE_URL", m_server.baseUrl().toUtf8());
        m_start = waitForMainWindows(1);
        QVERIFY(m_start);
    }

    void cleanupTestCase() { m_server.stop(); }

    /// The dictionaries a desktop has in its system folder serve: the hint does not offer them.
    void systemDictionariesServe()
    {
        // The kit's system folder holds none; this one holds both languages of the project.
        QTemporaryDir system;
        QVERIFY(system.isValid());
        for (const QString& name : {QStringLiteral("de_DE.aff"), QStringLiteral("de_DE.dic")})
            QVERIFY(QFile::copy(QStringLiteral(LX_TEST_DATA_DIR "/spellcheck/system-hunspell/") + name,
                                system.filePath(name)));
        QVERIFY(
            QFile::copy(system.filePath(QStringLiteral("de_DE.aff")), system.filePath(QStringLiteral("en_US.aff"))));
        QVERIFY(
            QFile::copy(system.filePath(QStringLiteral("de_DE.dic")), system.filePath(QStringLiteral("en_US.dic"))));
        Sonnet::Loader::instance()->setSystemDictionaryPath(system.path());
        const auto restore = qScopeGuard([] { Sonnet::Loader::instance()->setSystemDictionaryPath(QString()); });

        BenchProjectSpec spec;
        spec.framework = QStringLiteral("gettext");
        spec.ids = 30;
        spec.languages = 2;
        const BenchProject project = generateBenchProject(m_work.filePath(QStringLiteral("with-system")), spec);
        JourneyAnswerer answers(QStringLiteral("6-system"));
        MainWindow* window = openFromMenu(m_start, answers, project.projectFile);
        QVERIFY(window);
        QVERIFY(clickFirstId(window));
        QTRY_VERIFY(rowOf(window, QStringLiteral("de-DE")) != nullptr);
        QCoreApplication::processEvents();
        QVERIFY(!hintButton(window, QStringLiteral("Install...")));
    }

    /// Without a system dictionary for German, the hint offers it and installs it.
    void installDictionaryAndSeeMisspeltWords()
    {
        BenchProjectSpec spec;
        spec.framework = QStringLiteral("gettext");
        spec.ids = 30;
        spec.languages = 2;
        const BenchProject project = generateBenchProject(m_work.filePath(QStringLiteral("project")), spec);
        QCOMPARE(project.languages.value(1), QStringLiteral("de-DE"));

        JourneyAnswerer answers(QStringLiteral("6"));
        MainWindow* window = openFromMenu(m_start, answers, project.projectFile);
        QVERIFY(window);

        // The hint offers the dictionary German lacks.
        QPushButton* install = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((install = hintButton(window, QStringLiteral("Install..."))) != nullptr, 5000);
        QVERIFY(shoot(window, QStringLiteral("6-hint")));

        HttpTestServer::Reply archive;
        archive.body = germanDictionary();
        m_server.enqueueReply(archive);
        QStringList files;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<InstallDictionaryDialog&>(d);
            [&] {
                QVERIFY(QTest::qWaitFor([&] { return dialog.installButton()->isEnabled(); }, 10000));
                for (int i = 0; i < dialog.fileListWidget()->count(); ++i)
                    files << dialog.fileListWidget()->item(i)->text();
                QVERIFY(shoot(&dialog, QStringLiteral("6-install-dialog")));
            }();
            click(dialog.installButton());
            return dialog.result();
        });
        click(install);
        QTRY_COMPARE_WITH_TIMEOUT(answers.pendingActs(), 0, 10000);
        QVERIFY2(files.contains(QStringLiteral("COPYING")), qPrintable(files.join(QLatin1Char(','))));
        // German first; the source language's offer, when the system lacks its dictionary too,
        // is turned down by the answerer.
        QVERIFY(!m_server.requests().isEmpty());
        QCOMPARE(m_server.requests().first().url().path(), QStringLiteral("/public/lexonedit/dictionaries/de.zip"));
        // Installed: the hint does not come back.
        QTRY_VERIFY(!hintButton(window, QStringLiteral("Install...")));

        // A German text with one misspelt word.
        QVERIFY(activate(window));
        QVERIFY(clickFirstId(window));
        EditSingleTranslationWidget* row = nullptr;
        QTRY_VERIFY((row = rowOf(window, QStringLiteral("de-DE"))) != nullptr);
        ResizingTextEdit* edit = row->textEdit();
        window->translationEditor()->scrollArea()->ensureWidgetVisible(edit);
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeText(edit, QStringLiteral("Das Haus ist groß, der Grten"));
        QTRY_COMPARE(markedWords(edit), QStringList({QStringLiteral("Grten")}));
        QVERIFY(shoot(window, QStringLiteral("6-misspelt")));

        // Closed without saving: nothing of the journey stays.
        answers.queueButton(QMessageBox::Discard);
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Close")));
    }
};

LX_JOURNEY_MAIN(Journey6)

#include "journey_6_spelling.moc"
