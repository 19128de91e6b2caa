// Journey 1: a first start without a project. The start page; a new gettext project; the
// folder of PO catalogues chosen in the languages dialog; the language mapping (a language box
// emptied and its list opened); the project
// holds every language and ID; Save As writes the project file and no translation file
// changes; the window closed, the project comes back from the recent files.

#include "journey.h"

#include "app/mainwindow.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "setup/frameworkbutton.h"
#include "setup/languagecombobox.h"
#include "setup/projectwizard.h"
#include "support/widgettesting.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace journey;

namespace {

/// The IDs of a PO file: context and message, the header left out.
QSet<QString> poIds(const QByteArray& bytes)
{
    QHash<QString, QByteArray> entries = poEntries(bytes);
    entries.remove(QString());
    const QList<QString> keys = entries.keys();
    return QSet<QString>(keys.cbegin(), keys.cend());
}

/// The translator empties the first row's language box and opens its list with the arrow
/// (which once crashed the program), then takes the language it had again from the list.
void emptyAndReopen(QGridLayout* grid)
{
    LanguageComboBox* languages = nullptr;
    for (int row = 0; row < grid->rowCount() && !languages; ++row) {
        if (QLayoutItem* item = grid->itemAtPosition(row, 1))
            languages = qobject_cast<LanguageComboBox*>(item->widget());
    }
    QVERIFY(languages);
    QComboBox* box = languages->comboBox();
    const QString code = languages->languageCode();
    QVERIFY(emptyAndOpenList(box));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(languages->languageCode(), code);
}

QStringList languagesOf(const MainWindow* window)
{
    QStringList codes = window->currentProject()->languageCodes(LanguageSet::WithFiles);
    codes.sort();
    return codes;
}

int idCount(const MainWindow* window)
{
    return int(collectConceptNodes(window->currentProject()->folderNode()).size());
}

} // namespace

class Journey1 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;

private slots:
    void firstStart()
    {
        MainWindow* window = waitForMainWindows(1);
        QVERIFY(window);
        QCOMPARE(window->pages()->currentIndex(), 0);
        QVERIFY(shoot(window, QStringLiteral("1-start-page")));

        // The translator's catalogues: one PO file per language in one folder.
        const QString folder = m_work.filePath(QStringLiteral("catalogues"));
        QString why;
        const QString domain =
            makeCatalogueFolder(folder,
                                {QStringLiteral("grep"), QStringLiteral("gdk-pixbuf"), QStringLiteral("glib20"),
                                 QStringLiteral("gtk30"), QStringLiteral("at-spi2-core"), QStringLiteral("coreutils")},
                                10, &why);
        if (domain.isEmpty())
            QSKIP(qPrintable(why));
        const QHash<QString, QByteArray> before = snapshot(folder);
        QSet<QString> ids;
        QStringList files;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            ids.unite(poIds(it.value()));
            files.append(it.key());
        }
        QVERIFY(!ids.isEmpty());

        // New project: the gettext button; the languages dialog opens by itself.
        FrameworkButton* gettext = nullptr;
        for (FrameworkButton* button : window->projectWizard()->findChildren<FrameworkButton*>()) {
            if (button->id() == QLatin1String("gettext"))
                gettext = button;
        }
        QVERIFY(gettext);
        JourneyAnswerer answers(QStringLiteral("1"));
        int mappings = 0;
        int newlyMapped = 0;
        QStringList ignored; // files whose language the program does not know: left out by the user
        const JourneyAnswerer::Act mapping = [&](QDialog& dialog) {
            [&] {
                QCOMPARE(dialog.objectName(), QStringLiteral("LanguageMappingDialog"));
                QVERIFY(shoot(&dialog, QStringLiteral("1-mapping-%1").arg(++mappings)));
                auto* grid =
                    qobject_cast<QGridLayout*>(find<QWidget>(&dialog, QStringLiteral("languageSelector"))->layout());
                QVERIFY(grid);
                if (mappings == 1)
                    emptyAndReopen(grid);
                newlyMapped = 0;
                for (int row = 0; row < grid->rowCount(); ++row) {
                    QLayoutItem* name = grid->itemAtPosition(row, 0);
                    QLayoutItem* language = grid->itemAtPosition(row, 1);
                    if (!name || !language)
                        continue;
                    auto* label = qobject_cast<QLabel*>(name->widget());
                    auto* combo = qobject_cast<LanguageComboBox*>(language->widget());
                    QVERIFY(label && combo);
                    if (combo->languageCode().isEmpty())
                        ignored.append(label->text().section(QLatin1Char('/'), -1));
                    else
                        ++newlyMapped;
                }
            }();
            // Once every file is bound, the scan finds no new one: the dialog says so and
            // offers only Cancel.
            const bool nothingNew = dialog.findChildren<LanguageComboBox*>().isEmpty();
            click(find<QPushButton>(&dialog, nothingNew ? QStringLiteral("cancelButton") : QStringLiteral("okButton")));
            return dialog.result();
        };
        answers.queueAct([&](QDialog& languages) {
            [&] {
                QCOMPARE(languages.objectName(), QStringLiteral("ConfigureLanguagesDialog"));
                QVERIFY(shoot(&languages, QStringLiteral("1-languages-empty")));
                // The folder is chosen in the (native) folder chooser; the mapping dialog takes
                // some files at a time and names the rest as skipped: the translator scans
                // again until every file is bound.
                newlyMapped = 1;
                for (int scan = 0; scan < 5 && newlyMapped > 0; ++scan) {
                    ignored.clear();
                    answers.queueFiles({folder});
                    answers.queueAct(mapping);
                    click(find<QPushButton>(&languages, QStringLiteral("scanFolderButton")));
                }
                QVERIFY(shoot(&languages, QStringLiteral("1-languages-bound")));
            }();
            click(find<QPushButton>(&languages, QStringLiteral("closeButton")));
            return languages.result();
        });
        click(gettext->mainButton());
        QVERIFY2(answers.pendingActs() == 0, "the languages or the mapping dialog did not appear");
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        QCOMPARE(answers.fileRequests().size(), mappings);
        QVERIFY(mappings > 1);
        // A language the program's table lacks (Esperanto, say) is bound under a custom
        // language of its own code; at most a second file of one code is left out.
        QVERIFY2(ignored.size() < 3, qPrintable(ignored.join(QLatin1Char(' '))));
        ids.clear();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!ignored.contains(it.key()))
                ids.unite(poIds(it.value()));
        }
        for (const FileDialogRequest& request : answers.fileRequests())
            QCOMPARE(request.kind, FileDialogRequest::ExistingDirectory);

        // Every language and every ID of the catalogues.
        QCOMPARE(window->pages()->currentIndex(), 1);
        QCOMPARE(window->currentProject()->frameworkProperty()->value(), QStringLiteral("gettext"));
        QVERIFY2(languagesOf(window).size() == files.size() - ignored.size(),
                 qPrintable(languagesOf(window).join(QLatin1Char(' ')) + QStringLiteral(" bound of ")
                            + files.join(QLatin1Char(' '))));
        QCOMPARE(idCount(window), ids.size());
        QVERIFY(shoot(window, QStringLiteral("1-project")));

        // Save As: the first time the program says what it saves, then asks where.
        const QString projectFile = QDir(folder).filePath(domain + QStringLiteral(".lexon"));
        answers.queueAct([&](QDialog& info) {
            [&] {
                QCOMPARE(info.objectName(), QStringLiteral("InfoOnSaveDialog"));
                QVERIFY(shoot(&info, QStringLiteral("1-info-on-save")));
            }();
            click(find<QPushButton>(&info, QStringLiteral("pushButton")));
            return info.result();
        });
        answers.queueFiles({projectFile});
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Save As...")));
        QCOMPARE(answers.pendingActs(), 0);
        QCOMPARE(answers.pendingAnswers(), 0);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        QCOMPARE(window->documentPath(), projectFile);
        QVERIFY(!window->isWindowModified());
        QTRY_COMPARE(window->windowTitle(), domain + QStringLiteral(".lexon[*]"));
        QCOMPARE(changedFiles(folder, before), QStringList{domain + QStringLiteral(".lexon")});
        const QStringList languages = languagesOf(window);

        // A new window, whose start page offers the project; the first one closed.
        QTest::keyClick(window, Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier);
        MainWindow* start = waitForMainWindows(2);
        QVERIFY2(start, qPrintable(QString::number(mainWindows().size())));
        QCOMPARE(start->pages()->currentIndex(), 0);
        QVERIFY(shoot(start, QStringLiteral("1-start-page-recent")));
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Close")));
        QTRY_COMPARE(mainWindows().size(), 1);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));

        // Reopened from the recent files of the File menu.
        start = waitForMainWindows(1);
        QVERIFY(start);
        QVERIFY(chooseMenuItem(start, QStringLiteral("fileMenu"), QStringLiteral("Open recent > ") + projectFile));
        QTRY_VERIFY(!mainWindows().isEmpty() && mainWindows().constLast()->documentPath() == projectFile);
        MainWindow* reopened = mainWindows().constLast();
        QTRY_COMPARE(reopened->pages()->currentIndex(), 1);
        QCOMPARE(languagesOf(reopened), languages);
        QCOMPARE(idCount(reopened), ids.size());
        QVERIFY(!reopened->isWindowModified());
        QVERIFY(shoot(reopened, QStringLiteral("1-reopened")));
        QCOMPARE(changedFiles(folder, before), QStringList{domain + QStringLiteral(".lexon")});
    }
};

LX_JOURNEY_MAIN(Journey1)

#include "journey_1_first_start.moc"
