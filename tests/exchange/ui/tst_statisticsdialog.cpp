/*
 * Checks the figures that the statistics dialog shows for each language of a project:
 * untranslated, translated and approved IDs, words and characters. The tests build small projects
 * in memory, or load one from a copied folder, open the dialog on them and compare its table as
 * lines of text made by rows(). One test also saves the project and has msgfmt count the written
 * file, so that the dialog and gettext agree on what a translated message is. The default
 * prototypes have to be created before the first project, which initTestCase() does.
 */
#include "exchange/ui/statisticsdialog.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectcontroller.h"
#include "properties/propertybool.h"
#include "support/actinganswerer.h"
#include "support/externaltools.h"
#include "support/foldercopy.h"
#include "support/projectbuilder.h"
#include "support/recordingreporter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Turns the table into one string per row with the cells joined by single spaces, as in "de 0 1 0
// 3 8". The order is language, untranslated, translated, approved, words, characters. Language
// codes contain no space, so a cell can be picked out again by its position.
QStringList rows(const StatisticsDialog& dialog)
{
    QStringList lines;
    const QTreeWidget* table = dialog.statisticsTable();
    for (int row = 0; row < table->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->topLevelItem(row)->text(column);
        lines << cells.join(u' ');
    }
    return lines;
}

// Adds one translation, or one plural form of it, to an ID. The path must name an ID that the
// project already has, since the node is cast and used without a check. An empty plural form
// stands for a text without plurals.
Translation* addTranslation(const QSharedPointer<Project>& project, const QStringList& path, const QString& language,
                            const QString& text, const QString& pluralForm = QString(), bool approved = false)
{
    auto* node = static_cast<ConceptNode*>(project->findNode(path));
    auto* translation = new Translation(project.data());
    translation->languageProperty()->setValueWithoutUndo(language);
    translation->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    translation->textProperty()->setValueWithoutUndo(text);
    translation->approvedProperty()->setValueWithoutUndo(approved);
    return appendWithoutUndo(node->translations(), translation);
}

} // namespace

class tst_StatisticsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { createDefaultPrototypes(); }

    // A language added with a new file shows every plural form the file's rule gives; with
    // one of them typed the message is no translation, and its file has it fuzzy: the dialog
    // counts what gettext counts of the written file.
    void partlyTypedPluralCountsAsItsFileDoes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Works on a copy, because the test adds files to the project and saves it, and the shared
        // test data must stay as it is.
        copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/project/bulk/po"), dir.path());
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(dir.filePath(QStringLiteral("project.lexon")));
        QVERIFY2(project, qPrintable(reporter.describe()));
        const QString polish = QStringLiteral("pl-PL");
        QVERIFY(controller.addLanguage(polish));
        const QString file = dir.filePath(QStringLiteral("main-pl-PL.po"));
        QVERIFY(controller.setNewFile(QStringLiteral("main"), polish, file));
        // The project has two sets of files, and the new language needs a file in the second one
        // as well, although only the first is looked at later.
        QVERIFY(controller.setNewFile(QStringLiteral("extra"), polish, dir.filePath(QStringLiteral("extra-pl-PL.po"))));
        auto* files = static_cast<ConceptNode*>(project->findNode({"main", "%d file | %d files"}));
        QVERIFY(files);
        const QList<Translation*> forms = files->translationsForLanguage(polish);
        // Polish has three plural forms. They exist as soon as the file is set, still empty, and
        // the next step fills only the first.
        QCOMPARE(forms.size(), 3);
        forms.first()->setText(QStringLiteral("%d plik"), QStringLiteral("edit translation"));

        StatisticsDialog dialog(nullptr, project);
        const QStringList shown = rows(dialog).filter(QRegularExpression(QStringLiteral("^pl-PL ")));
        QCOMPARE(shown.size(), 1);
        // Counting from 0, field 0 is the language and field 1 the untranslated count, so field 2
        // is the translated one.
        const QString translated = shown.first().section(u' ', 2, 2);
        QCOMPARE(translated, QStringLiteral("0"));

        // Drops what was reported while loading and adding the language, so that the warnings
        // counted below come from saving alone.
        reporter.clear();
        QVERIFY2(controller.saveProject(dir.filePath(QStringLiteral("project.lexon"))),
                 qPrintable(reporter.describe()));
        // Saving has to warn about the half-filled message, and to do so once, not once for each
        // empty form.
        QCOMPARE(reporter.warningTexts().filter(QStringLiteral("\"%d file\"")).size(), 1);
        // Everything above needs no outside program and has been checked by now; only the
        // comparison with gettext is skipped when msgfmt is absent.
        if (!missingProgram({QStringLiteral("msgfmt")}).isEmpty())
            QSKIP("msgfmt is not installed");
        const QString complaint = formatToolComplaint(file);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
        QProcess msgfmt;
        msgfmt.start(QStringLiteral("msgfmt"),
                     {QStringLiteral("--statistics"), QStringLiteral("-o"), QStringLiteral("/dev/null"), file});
        QVERIFY(msgfmt.waitForFinished(60000));
        // msgfmt writes its statistics to standard error, while the compiled catalogue goes to
        // /dev/null.
        const QString statistics = QString::fromLocal8Bit(msgfmt.readAllStandardError());
        // The number must stand directly before "translated", so the count of "untranslated
        // messages" cannot be taken by mistake.
        const QRegularExpressionMatch counted =
            QRegularExpression(QStringLiteral("(\\d+) translated messages?")).match(statistics);
        QVERIFY2(counted.hasMatch(), qPrintable(statistics));
        QCOMPARE(counted.captured(1), translated);
        QVERIFY2(statistics.contains(QStringLiteral("1 fuzzy translation")), qPrintable(statistics));
    }

    void countsPerLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("row"); // language, untranslated, translated, approved, words, characters

        // The words are "don", "t" and "stop", which makes 3, with 3 + 1 + 4 = 8 letters. The
        // apostrophe and the space are not counted.
        QTest::newRow("apostrophe splits") << "don't stop"
                                           << "de 0 1 0 3 8";
        QTest::newRow("digits split and do not count") << "file2go"
                                                       << "de 0 1 0 2 6";
        // A text of nothing but spaces counts as untranslated, just like an empty one.
        QTest::newRow("spaces only") << "   "
                                     << "de 1 0 0 0 0";
        // 5 letters in the first word and 6 in the second give 11; the comma and the exclamation
        // mark do not count.
        QTest::newRow("letters beyond Latin") << "Grüße, Ελλάδα!"
                                              << "de 0 1 0 2 11";
        QTest::newRow("empty") << ""
                               << "de 1 0 0 0 0";
        // Letters are counted per code point, in UTF-16 code units.
        QTest::newRow("letters beyond the basic plane")
            << QString::fromUtf8("\U0001D49C\U0001D4B7 ok") << "de 0 1 0 2 6";
        // The accent is a code point of its own and no letter, so it ends the word: "cafe" and "s"
        // are 2 words with 5 letters.
        QTest::newRow("combining marks split words") << QString::fromUtf8("cafe\u0301s") << "de 0 1 0 2 5";
        QTest::newRow("lone surrogate splits") << (QString("ab") + QChar(0xD835) + QString("cd")) << "de 0 1 0 2 4";
        QTest::newRow("Latin-1 letters") << QString::fromUtf8("Straße über été") << "de 0 1 0 3 13";
        QTest::newRow("no-break spaces only") << QString::fromUtf8("   ") << "de 1 0 0 0 0";
    }

    void countsPerLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QString, row);
        const QSharedPointer<Project> project = ProjectBuilder()
                                                    .languages({"en", "de"})
                                                    .package("app")
                                                    .id({"app", "a"}, {{"en", "x"}, {"de", text}})
                                                    .build();
        StatisticsDialog dialog(nullptr, project);
        // German is the second language of the project and so has row 1. value() gives an empty
        // string for a missing row, which makes the comparison fail instead of stopping the
        // program.
        QCOMPARE(rows(dialog).value(1), row);

        // The same text kept as a translation keeps it when loaded, not in its properties.
        const QSharedPointer<Project> loaded =
            ProjectBuilder().languages({"en", "de"}).package("app").id({"app", "a"}, {{"en", "x"}}).build();
        auto* translation = new Translation(loaded.data());
        translation->setLanguageWithoutUndo(QStringLiteral("de"));
        translation->setTextWithoutUndo(text);
        appendWithoutUndo(static_cast<ConceptNode*>(loaded->findNode({"app", "a"}))->translations(), translation);
        // Makes sure that the text is still in its kept form when the dialog counts it; otherwise
        // this half would only repeat the first.
        QVERIFY(translation->keptText());
        StatisticsDialog keptDialog(nullptr, loaded);
        QCOMPARE(rows(keptDialog).value(1), row);
    }

    void pluralFormsApprovalAndMissingTranslations()
    {
        const QSharedPointer<Project> project = ProjectBuilder()
                                                    .languages({"fr", "de", "en"})
                                                    .package("app")
                                                    .id({"app", "one"})
                                                    .id({"app", "two"})
                                                    .id({"app", "three"})
                                                    .build();
        // "one": two plural forms in German, one empty; approval follows the first form.
        addTranslation(project, {"app", "one"}, "de", "Ding", "one", true);
        addTranslation(project, {"app", "one"}, "de", "", "other", false);
        addTranslation(project, {"app", "one"}, "fr", "chose");
        addTranslation(project, {"app", "one"}, "en", "thing", "one", false);
        addTranslation(project, {"app", "one"}, "en", "many things", "other", true);
        // "two": approved but empty in German; translated in both English forms.
        addTranslation(project, {"app", "two"}, "de", "", QString(), true);
        addTranslation(project, {"app", "two"}, "fr", "deux");
        addTranslation(project, {"app", "two"}, "en", "two");
        // "three": no translation at all outside French: untranslated, not approved.
        addTranslation(project, {"app", "three"}, "fr", "trois", QString(), true);

        StatisticsDialog dialog(nullptr, project);
        QCOMPARE(dialog.titleLabel()->text(), QString("3 translation IDs defined:"));
        // The project's own order is kept and not sorted by code, and the rows of the table follow
        // it.
        QCOMPARE(StatisticsDialog::orderedLanguages(*project), QStringList({"fr", "de", "en"}));
        // French has 5 + 4 + 5 = 14 letters in three texts. German has no complete ID, yet 2
        // approved, since approval is counted apart from the text; its one word "Ding" counts
        // although the ID is untranslated. In English "one" is not approved, as its first form is
        // not, and "three" is missing; the 4 words are "thing", "many", "things" and "two", with
        // 18 letters.
        QCOMPARE(rows(dialog),
                 QStringList({
                     "fr 0 3 1 3 14",
                     "de 3 0 2 1 4",
                     "en 1 2 0 4 18",
                 }));
        QVERIFY(saveScreenshot(dialog, "statisticsdialog"));
    }

    void emptyProjectAndClose()
    {
        const QSharedPointer<Project> project = ProjectBuilder().languages({"en", "de"}).package("app").build();
        StatisticsDialog dialog(nullptr, project);
        QCOMPARE(dialog.windowTitle(), QString("Translation statistics"));
        QCOMPARE(dialog.titleLabel()->text(), QString("0 translation IDs defined:"));
        // Without any ID each language still gets its row, filled with zeros.
        QCOMPARE(rows(dialog), QStringList({"en 0 0 0 0 0", "de 0 0 0 0 0"}));
        QTreeWidget* table = dialog.statisticsTable();
        QStringList header;
        for (int column = 0; column < table->columnCount(); ++column)
            header << table->headerItem()->text(column);
        QCOMPARE(header, QStringList({"Language", "Untranslated", "Translated", "Approved", "Words", "Characters"}));

        ActingAnswerer answers;
        answers.queueAct([](QDialog& d) {
            auto* box = d.findChild<QDialogButtonBox*>("buttonBox");
            // The Close button has the reject role in Qt's button box, yet the dialog is expected
            // to end as accepted. The real click tests that connection, and returning the dialog's
            // own result keeps the act from deciding the outcome.
            QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
            return d.result();
        });
        QCOMPARE(DialogAnswerer::runModal(dialog), int(QDialog::Accepted));
    }
};

QTEST_MAIN(tst_StatisticsDialog)
#include "tst_statisticsdialog.moc"
