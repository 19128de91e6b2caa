/*
 * Tests for the message, error, progress, list and file dialogs and for the opening of links. Most
 * tests put a scripted answerer on the stack; while it exists, dialogs take their answers from its
 * queue and leave behind texts, titles or file requests to compare. A few tests run a real modal
 * loop instead and act inside it through a zero-delay timer. Links are watched in two places: the
 * fixture's m_links collects what was opened, and a DesktopStandIn, where a test creates one,
 * receives the address and takes or refuses it. Answers must be queued before the call that shows
 * the dialog, because that call returns only once the dialog is closed.
 */
#include "core/error.h"
#include "support/actinganswerer.h"
#include "support/desktopstandin.h"
#include "support/linkcatcher.h"
#include "support/linkclicking.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gerrordialog.h"
#include "widgets/gfiledialog.h"
#include "widgets/glistdialog.h"
#include "widgets/gmessagebox.h"
#include "widgets/gprogressdialog.h"
#include "widgets/iconpaths.h"
#include "widgets/linkopening.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

namespace {

// Notes whether each message box shows its informative text as plain text the user can
// select, then closes it as Escape would.
class SelectableTextAnswerer : public ScriptedDialogAnswerer
{
public:
    void answerMessageBox(QMessageBox& box) override
    {
        // Qt gives the label this object name inside QMessageBox. A box without informative text
        // may have no such label, and then the entry is false rather than a crash.
        const auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        // One entry is added for each box, so a comparison with the list {true} checks both the
        // count of boxes and their form. Mouse and keyboard selection are separate flags, and both
        // must be set.
        selectable << (informative && informative->textFormat() == Qt::PlainText
                       && informative->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)
                       && informative->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        // The base class still gives the answer, so its queue and messages() serve the tests as
        // usual. The label is looked at first, while the box is still untouched.
        ScriptedDialogAnswerer::answerMessageBox(box);
    }

    // In the order in which the boxes were answered.
    QList<bool> selectable;
};

} // namespace

// QTest calls the private slots in the order of their declaration. A slot ending in _data fills
// the rows for the slot of the same name, which then runs once for each row.
class tst_Dialogs : public QObject
{
    Q_OBJECT

private:
    // The list also names schemes that must be refused, such as ftp and javascript. If one of them
    // were opened by mistake it would turn up in opened and fail the comparison.
    LinkCatcher m_links{{"http", "https", "mailto", "file", "lx", "lexonedit", "ftp", "javascript", "data"}};

private slots:
    void initTestCase() { initWidgetResources(); }

    // QTest calls this before each test function and before each data row, so a test may compare
    // the exact content of opened without regard to earlier rows.
    void init() { m_links.opened.clear(); }

    // --- message boxes

    void messageBoxKinds_data()
    {
        // The enum values travel as int because that needs no metatype registration; the test
        // casts the kind back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<bool>("icon");
        QTest::newRow("critical") << int(GMessageBox::Critical) << int(QMessageBox::Ok) << int(QMessageBox::Ok) << true;
        QTest::newRow("warning") << int(GMessageBox::Warning) << int(QMessageBox::Ok) << int(QMessageBox::Ok) << true;
        QTest::newRow("information") << int(GMessageBox::Information) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                                     << true;
        // The only kind here with a choice. No is the default, so that pressing Return without
        // reading does not consent.
        QTest::newRow("question") << int(GMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
                                  << int(QMessageBox::No) << true;
        // A plain box starts without buttons and without an icon; the caller has to add what it
        // needs.
        QTest::newRow("plain") << int(GMessageBox::Plain) << int(QMessageBox::NoButton) << int(QMessageBox::NoButton)
                               << false;
    }

    void messageBoxKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(bool, icon);
        GMessageBox box(static_cast<GMessageBox::Kind>(kind));
        QCOMPARE(int(box.box()->standardButtons()), buttons);
        // A box without a default button returns null here. That is counted as 0, the value of
        // QMessageBox::NoButton, which the plain row expects.
        QCOMPARE(box.box()->defaultButton() ? int(box.box()->standardButton(box.box()->defaultButton())) : 0,
                 defaultButton);
        QCOMPARE(!box.box()->iconPixmap().isNull(), icon);
        // The pixmap's size is in device pixels: on a screen with a ratio of 2 it must be 96 × 96.
        if (icon) // the kit's drawing at its own 48 × 48, not Qt's built-in icon
            QCOMPARE(box.box()->iconPixmap().size(), QSize(48, 48) * qApp->devicePixelRatio());
        QCOMPARE(box.box()->parentWidget(), nullptr); // no active window
    }

    void messageBoxSitsOnTheActiveWindow()
    {
        QWidget window;
        window.show();
        QApplication::setActiveWindow(&window);
        // Activation comes from the window system with a delay. The box takes its parent when it
        // is constructed, so the window has to be active before that.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        GMessageBox box(GMessageBox::Information);
        QCOMPARE(box.box()->parentWidget(), &window);
        window.close();
    }

    void windowMayGoBeforeTheBox()
    {
        // Allocated on the heap because the test deletes it while the box still exists.
        auto* window = new QWidget;
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        GMessageBox box(GMessageBox::Warning);
        delete window; // takes the box along; the wrapper must not delete it again
        // After its window has gone, box() gives null, so a caller can tell that the box no longer
        // exists.
        QVERIFY(!box.box());
        // Running a lost box returns at once with NoButton, and nothing of the deleted box is
        // touched.
        QCOMPARE(box.exec(), int(QMessageBox::NoButton));
    }

    void informativeTextEndsWithALineBreak()
    {
        GMessageBox box(GMessageBox::Warning);
        box.setTexts(QStringLiteral("Saving failed."), QString());
        // The line break is added even to an empty text, so the informative text is never quite
        // empty after setTexts().
        QCOMPARE(box.box()->informativeText(), QStringLiteral("\n"));
        box.setTexts(QStringLiteral("Saving failed."), QStringLiteral("Disk full."));
        QCOMPARE(box.box()->informativeText(), QStringLiteral("Disk full.\n"));
    }

    void questionConsentsOnlyOnYes()
    {
        ScriptedDialogAnswerer answers;
        // Two answers for three questions: the queue is used up in order, and the third box finds
        // it empty and is closed without a button.
        answers.queueButton(QMessageBox::Yes);
        answers.queueButton(QMessageBox::No);
        QCOMPARE(GMessageBox::question(QStringLiteral("Delete?"), QStringLiteral("3 IDs")), int(QMessageBox::Yes));
        QCOMPARE(GMessageBox::question(QStringLiteral("Delete?")), int(QMessageBox::No));
        // Closed without a choice, as with Escape: No.
        QCOMPARE(GMessageBox::question(QStringLiteral("Delete?")), int(QMessageBox::No));
        // Each message is the headline, a line break and the informative text, which itself ends
        // with a break. "Delete?" with "3 IDs" gives "Delete?\n3 IDs\n", and without a second text
        // "Delete?\n\n".
        QCOMPARE(answers.messages(), QStringList({"Delete?\n3 IDs\n", "Delete?\n\n", "Delete?\n\n"}));
        // Proves that both queued buttons were really used, so the last No came from the closed
        // box and not from the script.
        QCOMPARE(answers.pendingAnswers(), 0);
    }

    void replacedButtonsKeepTheIcon()
    {
        GMessageBox box(GMessageBox::Question);
        // The cache key identifies the pixmap's content. An equal key after setButtons() means
        // that the icon was neither replaced nor drawn anew.
        const qint64 icon = box.box()->iconPixmap().cacheKey();
        box.setButtons(QMessageBox::Save | QMessageBox::Abort, QMessageBox::Save);
        QCOMPARE(box.box()->iconPixmap().cacheKey(), icon);
        QCOMPARE(box.box()->standardButtons(), QMessageBox::Save | QMessageBox::Abort);
        // An empty set removes every button, including the ones set just before, and does not fall
        // back to an Ok button.
        box.setButtons({}, QMessageBox::NoButton);
        QVERIFY(box.box()->buttons().isEmpty());
    }

    void customButtonRole()
    {
        ScriptedDialogAnswerer answers;
        // A custom button has no standard button value, so the script picks it by its text, which
        // must match the label given to addButton().
        answers.queueButtonText(QStringLiteral("Show files"));
        GMessageBox box(GMessageBox::Information);
        box.setTexts(QStringLiteral("Upgraded."), QString());
        box.addButton(QStringLiteral("Show files"), QMessageBox::ActionRole);
        box.exec();
        // For a custom button the role is what a caller can test after exec().
        QCOMPARE(box.clickedButtonRole(), QMessageBox::ActionRole);
    }

    void realMessageBoxRunsModally()
    {
        // No answerer: the box runs for real; a zero-delay timer presses Yes inside its loop.
        QVERIFY(!DialogAnswerer::current());
        GMessageBox box(GMessageBox::Question);
        // The timer has to be started before exec(), which blocks until the box closes. Using the
        // box as context drops the call if the box is gone by then.
        QTimer::singleShot(0, box.box(), [&box] { box.box()->button(QMessageBox::Yes)->click(); });
        QCOMPARE(box.exec(), int(QMessageBox::Yes));
        QCOMPARE(box.clickedButtonRole(), QMessageBox::YesRole);
    }

    // --- error dialog

    void errorHeadlines_data()
    {
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<QString>("headline");
        // Warnings alone are no error: the window's title says what the list holds.
        QTest::addColumn<QString>("title");
        QTest::newRow("warnings") << 0 << 3 << "<b>The following 3 warnings occurred:</b>"
                                  << "Warning";
        QTest::newRow("errors") << 2 << 0 << "<b>The following 2 errors occurred:</b>"
                                << "Error";
        // With both kinds present the headline counts them together: 1 error and 2 warnings make
        // "3 problems".
        QTest::newRow("problems") << 1 << 2 << "<b>The following 3 problems occurred:</b>"
                                  << "Errors and warnings";
        // For a single entry the number is left out and the noun stands in the singular.
        QTest::newRow("one error") << 1 << 0 << "<b>The following error occurred:</b>"
                                   << "Error";
        QTest::newRow("one warning") << 0 << 1 << "<b>The following warning occurred:</b>"
                                     << "Warning";
    }

    void errorHeadlines()
    {
        QFETCH(int, errors);
        QFETCH(int, warnings);
        QFETCH(QString, headline);
        QFETCH(QString, title);
        GErrorDialog dialog;
        // The numbered texts keep the entries distinct. The counts alone decide the headline and
        // the title.
        for (int i = 0; i < errors; ++i)
            dialog.addError(Error(QStringLiteral("broken %1").arg(i)));
        for (int i = 0; i < warnings; ++i)
            dialog.addError(Warning(QStringLiteral("odd %1").arg(i)));
        QVERIFY(dialog.hasEntries());

        // The dialog's state is only copied inside the timer call and compared after showErrors()
        // has returned. A failing QCOMPARE in the lambda would leave just the lambda, skip
        // accept() and keep the modal loop running for ever.
        QString shownHeadline;
        QString shownTitle;
        QString shownHtml;
        QImage errorSign;
        QImage warningSign;
        QImage shot;
        // Runs inside the modal loop of showErrors(), when the list has been filled and its
        // entries have not yet been discarded.
        QTimer::singleShot(0, &dialog, [&] {
            shownHeadline = dialog.findChild<QLabel*>(QStringLiteral("title"))->text();
            shownTitle = dialog.windowTitle();
            auto* view = dialog.findChild<QTextBrowser*>(QStringLiteral("errorView"));
            shownHtml = view->toHtml();
            // The signs are images that the document hands out under their own address, the same
            // one that stands in the src attributes of the HTML.
            errorSign = view->document()
                            ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("lx-sign:error")))
                            .value<QImage>();
            warningSign = view->document()
                              ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("lx-sign:warning")))
                              .value<QImage>();
            shot = dialog.grab().toImage();
            dialog.accept();
        });
        QCOMPARE(dialog.showErrors(), int(QDialog::Accepted));
        QCOMPARE(shownHeadline, headline);
        QCOMPARE(shownTitle, title);
        // The signs are drawn by the program, not taken from an emoji font.
        QCOMPARE(int(shownHtml.count(QStringLiteral("src=\"lx-sign:error\""))), errors);
        // One sign for each entry: the "problems" row expects one error sign and two warning
        // signs.
        QCOMPARE(int(shownHtml.count(QStringLiteral("src=\"lx-sign:warning\""))), warnings);
        QVERIFY(!shownHtml.contains(QChar(0x26D4)));
        // Both signs must be available in every row, even in those whose list shows only one kind.
        QVERIFY(!errorSign.isNull());
        QVERIFY(!warningSign.isNull());
        QVERIFY(errorSign != warningSign);
        // Only this row is saved as a picture, since it has both signs in one list. mkpath() also
        // succeeds when the folder is already there.
        if (QByteArray(QTest::currentDataTag()) == "problems") {
            QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
            QVERIFY(shot.save(QStringLiteral(LX_BINARY_DIR "/screenshots/errordialog-problems.png")));
        }
        // showErrors() empties the collection once the dialog is closed, so the same dialog can
        // collect the next batch.
        QVERIFY(!dialog.hasEntries());
        QVERIFY(dialog.isHidden());
    }

    void errorDialogForm()
    {
        GErrorDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("GErrorDialog"));
        // Checked before the dialog is ever shown, so this is the size it is built with.
        QCOMPARE(dialog.size(), QSize(662, 283));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Error"));
        QVERIFY(dialog.isModal());
        auto* view = dialog.findChild<QTextBrowser*>(QStringLiteral("errorView"));
        // With openLinks off, QTextBrowser follows no link itself and only emits anchorClicked,
        // whatever openExternalLinks says. The dialog thus decides about each click.
        QVERIFY(view->openExternalLinks());
        QVERIFY(!view->openLinks());
    }

    void showErrorDiscardsTheRest()
    {
        ScriptedDialogAnswerer answers;
        GErrorDialog dialog;
        // Nothing collected: nothing shown.
        QCOMPARE(dialog.showErrors(), 0);
        QVERIFY(answers.dialogTitles().isEmpty());

        dialog.addError(Error(QStringLiteral("first")));
        dialog.addError(Error(QStringLiteral("second")));
        // showError() drops the two collected errors and shows this entry alone, so the title and
        // the headline are those of a single warning.
        dialog.showError(Warning(QStringLiteral("only this")));
        auto* view = dialog.findChild<QTextBrowser*>(QStringLiteral("errorView"));
        QCOMPARE(answers.dialogTitles(), QStringList{QStringLiteral("Warning")});
        // The view keeps its text after the dialog has closed, which is why it can still be read
        // here although the entries are gone.
        QVERIFY(view->toPlainText().contains(QStringLiteral("only this")));
        QVERIFY(!view->toPlainText().contains(QStringLiteral("first")));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("title"))->text(),
                 QStringLiteral("<b>The following warning occurred:</b>"));
        QVERIFY(!dialog.hasEntries());
        // The count of titles stays at 1, since an emptied dialog does not appear again.
        dialog.showErrors();
        QCOMPARE(answers.dialogTitles().size(), 1);
    }

    void errorRowsCarryNoForeignMarkup()
    {
        ScriptedDialogAnswerer answers;
        GErrorDialog dialog;
        // A file line quoted in the message, as a crafted PO file could make it.
        dialog.showError(Error(QStringLiteral("bad line: <a href='javascript:x'>click</a><img src=y>"),
                               QStringLiteral("/tmp/x.po"), 3));
        auto* view = dialog.findChild<QTextBrowser*>(QStringLiteral("errorView"));
        // The markup shows up letter by letter in the plain text, which means that it was escaped
        // and not parsed.
        QVERIFY(view->toPlainText().contains(QStringLiteral("<a href='javascript:x'>click</a><img src=y>")));
        // toHtml() writes real attributes with double quotes, while the quoted message has single
        // quotes. The search therefore finds only a true link and not the harmless text.
        QVERIFY(!view->toHtml().contains(QStringLiteral("href=\"javascript")));
        // The one image is the dialog's own error sign.
        QCOMPARE(int(view->toHtml().count(QStringLiteral("<img"))), 1);
        // Works the same way: the message holds src=y without quotes, and only a parsed image
        // would appear as src="y".
        QVERIFY(!view->toHtml().contains(QStringLiteral("src=\"y\"")));
    }

    // After a click on the file link, Return presses Ok as before the click: it does not open
    // the link a second time.
    void returnAfterALinkClickClosesTheErrorDialog()
    {
        ActingAnswerer answers;
        DesktopStandIn desktop;
        GErrorDialog dialog;
        bool closedByReturn = false;
        // The act runs in place of the modal loop, with the shown dialog as its argument, and its
        // return value becomes the answer.
        answers.queueAct([&](QDialog& shown) {
            auto* view = shown.findChild<QTextBrowser*>(QStringLiteral("errorView"));
            // QVERIFY leaves the enclosing function with a plain return, which does not compile in
            // a lambda that returns a value. The inner lambda returns nothing, and after a failure
            // the outer one still hands back a result.
            [&] {
                QVERIFY(linkclicking::clickLink(view, QStringLiteral("file://")));
                QCOMPARE(desktop.offered.size(), 1);
                // The click has moved the focus to the view, so the key press below goes there
                // first, where Return could activate the link again.
                QVERIFY(view->hasFocus());
                QTest::keyClick(view, Qt::Key_Return);
            }();
            // Set to Accepted only if Return got through to the Ok button; a dialog left open does
            // not pass the check after showError().
            closedByReturn = shown.result() == QDialog::Accepted;
            return shown.result();
        });
        dialog.showError(Error(QStringLiteral("broken"), QDir::temp().filePath(QStringLiteral("x.po")), 3));
        QVERIFY(closedByReturn);
        // Still one entry after Return, so the link was not opened twice. The address is that of
        // the file alone, without the line number 3.
        QCOMPARE(desktop.offered, QList<QUrl>{QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("x.po")))});
    }

    void errorDialogOpensOnlySafeLinks()
    {
        ScriptedDialogAnswerer answers;
        GErrorDialog dialog;
        // The view is there from construction on, so the signal can be emitted without showing the
        // dialog or adding an entry.
        auto* view = dialog.findChild<QTextBrowser*>(QStringLiteral("errorView"));
        const QList<QUrl> clicked = {QUrl(QStringLiteral("file:///tmp/x.po")),
                                     QUrl(QStringLiteral("https://example.org/a")),
                                     QUrl(QStringLiteral("javascript:alert(1)")), QUrl(QStringLiteral("ftp://h/f"))};
        for (const QUrl& url : clicked)
            emit view->anchorClicked(url);
        // Only the first two, the local file and the https page, are opened, in the order of the
        // clicks.
        QCOMPARE(m_links.opened, clicked.mid(0, 2));
        // Each refused link says so.
        QCOMPARE(answers.messages().size(), 2);
    }

    void linkScopes_data()
    {
        QTest::addColumn<QString>("url");
        // web is the answer expected for LinkScope::WebAndProgram, withFiles the one for
        // WebProgramAndLocalFile. The two differ only for a local file.
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("withFiles");
        QTest::newRow("https") << "https://example.org/x" << true << true;
        QTest::newRow("http") << "http://example.org" << true << true;
        QTest::newRow("mailto") << "mailto:a@example.org" << true << true;
        QTest::newRow("lx") << "lx://solution/3" << true << true;
        QTest::newRow("lexonedit") << "lexonedit:open" << true << true;
        QTest::newRow("local file") << "file:///home/u/a.po" << false << true;
        // A file address with a host name points to another machine and is refused even where
        // local files are allowed.
        QTest::newRow("remote file") << "file://host/share/a.po" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << false;
        QTest::newRow("data") << "data:text/html,x" << false << false;
        QTest::newRow("ftp") << "ftp://example.org/x" << false << false;
        // Without a scheme there is nothing to tell what kind of link it is, so it is refused in
        // both scopes.
        QTest::newRow("relative") << "a.po" << false << false;
    }

    void linkScopes()
    {
        QFETCH(QString, url);
        QFETCH(bool, web);
        QFETCH(bool, withFiles);
        ScriptedDialogAnswerer answers;
        QCOMPARE(isOpenableLink(QUrl(url), LinkScope::WebAndProgram), web);
        QCOMPARE(isOpenableLink(QUrl(url), LinkScope::WebProgramAndLocalFile), withFiles);
        // Called without a scope, openClickedLink() behaves as for WebAndProgram: the "local file"
        // row is refused here, though the wider scope would allow it.
        QCOMPARE(openClickedLink(QUrl(url)), web);
        QCOMPARE(m_links.opened.size(), web ? 1 : 0);
        // A refused click does not pass in silence: a warning names the link.
        if (web) {
            QVERIFY(answers.messages().isEmpty());
        } else {
            QCOMPARE(answers.messages().size(), 1);
            // The warning shows the address in its fully encoded form, so the test has to encode
            // it the same way before it searches.
            QVERIFY2(answers.messages().first().contains(QUrl(url).toString(QUrl::FullyEncoded)),
                     qPrintable(answers.messages().first()));
        }
    }

    // The application's notice, where one is installed, speaks instead of the kit's box.
    void refusedLinkNoticeReplacesTheBox()
    {
        ScriptedDialogAnswerer answers;
        QList<QUrl> told;
        // The setter returns the notice that was installed before, which is needed to put it back.
        const RefusedLinkNotice previous = setRefusedLinkNotice([&told](const QUrl& url) { told << url; });
        // The notice refers to the local list told. The guard takes it out on every way out of the
        // test, also when a check fails and returns early.
        const auto restore = qScopeGuard([&previous] { setRefusedLinkNotice(previous); });
        // A relative address has no scheme, so it is refused and goes to the notice, which gets it
        // unchanged.
        QVERIFY(!openClickedLink(QUrl(QStringLiteral("/api/redirect?s=privacy"))));
        QCOMPARE(told, QList<QUrl>{QUrl(QStringLiteral("/api/redirect?s=privacy"))});
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(m_links.opened.isEmpty());
    }

    // A desktop without browser or handlers: a box says so and shows the address or the path
    // as selectable plain text, so that the user can open it himself.
    void refusedByTheDesktop_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("shown");
        // The & and the <b> would be mangled if the box read its text as rich text. In the
        // expected text the angle brackets are percent-encoded and the & stays.
        const QString address = QStringLiteral("https://example.org/api/redirect?s=privacy&p=LexonEdit&l=<b>");
        QTest::newRow("web page") << QUrl(address) << "The desktop could not open the link."
                                  << "https://example.org/api/redirect?s=privacy&p=LexonEdit&l=%3Cb%3E";
        QTest::newRow("mail") << QUrl(QStringLiteral("mailto:help@example.org"))
                              << "The desktop could not open the link."
                              << "mailto:help@example.org";
        // A path is shown as the user knows it, with spaces and angle brackets and not in the
        // encoded form of the URL.
        const QString file = QDir::temp().filePath(QStringLiteral("lx <refused> file.po"));
        QTest::newRow("file") << QUrl::fromLocalFile(file) << "The desktop could not open the file." << file;
        // The same kind of address as a file, but the path is an existing folder, and the headline
        // has to say so.
        QTest::newRow("folder") << QUrl::fromLocalFile(QDir::tempPath()) << "The desktop could not open the folder."
                                << QDir::tempPath();
    }

    void refusedByTheDesktop()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, headline);
        QFETCH(QString, shown);
        SelectableTextAnswerer answers;
        DesktopStandIn desktop(DesktopStandIn::Refuses);
        // The wide scope lets the file and folder rows past the scope check, so the refusal tested
        // here is the desktop's.
        QVERIFY(!openClickedLink(url, LinkScope::WebProgramAndLocalFile));
        QCOMPARE(desktop.offered, QList<QUrl>{url});
        QCOMPARE(answers.messages().size(), 1);
        // The headline is the first line of the message. The address must fill a whole line by
        // itself, so contains() on the list is stricter than a search in the text.
        const QStringList lines = answers.messages().first().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), headline);
        QVERIFY2(lines.contains(shown), qPrintable(answers.messages().first()));
        // One box, and its text can be selected. An unselectable text or a second box would both
        // fail.
        QCOMPARE(answers.selectable, QList<bool>{true});
        QVERIFY(m_links.opened.isEmpty());
    }

    // A desktop that takes the address says nothing more.
    void takenByTheDesktop()
    {
        ScriptedDialogAnswerer answers;
        DesktopStandIn desktop;
        const QUrl url(QStringLiteral("https://example.org/a?b=1&c=2"));
        // Returns true when the desktop takes the address. The & in the query must arrive there
        // unchanged.
        QVERIFY(openWithDesktop(url));
        QCOMPARE(desktop.offered, QList<QUrl>{url});
        QVERIFY(answers.messages().isEmpty());
    }

    // --- progress dialog

    void progressDialogNeverClosesByItself()
    {
        GProgressDialog dialog(QStringLiteral("Checking..."), 0, 10);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.minimumWidth(), 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy cancel(&dialog, &GProgressDialog::cancelClicked);
        // Escape would normally reject a QDialog. Here it neither hides the dialog nor counts as a
        // cancel.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(cancel.count(), 0);

        auto* button = dialog.findChild<QPushButton*>();
        QCOMPARE(button->text(), QStringLiteral("Cancel"));
        // Cancel only emits the signal. The dialog stays open until the code that runs the work
        // closes it.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(cancel.count(), 1);
        QVERIFY(dialog.isVisible());
        // Once disabled, the button ignores the click and the count remains 1.
        dialog.setCancelEnabled(false);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(cancel.count(), 1);

        dialog.setValue(4);
        QCOMPARE(dialog.value(), 4);
        QVERIFY(!dialog.findChild<QProgressBar*>()->isTextVisible());
    }

    void progressBarSpansTheDialog()
    {
        GProgressDialog dialog(QStringLiteral("Working"), 0, 3);
        dialog.show();
        // The widths go up and then down, so the bar has to follow in both directions. All of them
        // lie above the minimum width of 200, which would otherwise stop the resize.
        for (int width : {260, 480, 220}) {
            dialog.resize(width, 120);
            // The window system may apply the new size late, so the width is polled before the bar
            // is measured.
            QTRY_COMPARE(dialog.width(), width);
            const QMargins margins = dialog.layout()->contentsMargins();
            // The bar fills everything between the layout's margins: with margins of 9 on each
            // side, a width of 260 would leave 242.
            QCOMPARE(dialog.findChild<QProgressBar*>()->width(), width - margins.left() - margins.right());
        }
    }

    // --- list dialog

    void listDialogGrowsWithItems()
    {
        GListDialog dialog(nullptr, QStringLiteral("Files"), QStringLiteral("These files changed:"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Files"));
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("mList"));
        QCOMPARE(list->selectionMode(), QAbstractItemView::NoSelection);
        // The expected heights are built from the font in use, so the test does not depend on the
        // fonts of the machine.
        const int h = QFontMetrics(list->font()).height();
        dialog.addItem(QStringLiteral("a.po"));
        // Each item adds the font height and 3 pixels to a fixed 149. With a font height of 16,
        // one item gives 168 and two give 187.
        QCOMPARE(dialog.height(), h + 152);
        dialog.addItem(QStringLiteral("b.po"));
        QCOMPARE(dialog.height(), 2 * h + 155);
        // A very long item: never beyond 640 × 480 without an active window.
        dialog.addItem(QString(400, QLatin1Char('x')));
        QCOMPARE(dialog.width(), 640);
    }

    void listDialogStaysWithinTheActiveWindow()
    {
        QWidget window;
        window.resize(300, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        GListDialog dialog(&window, QStringLiteral("Files"), QString());
        dialog.addItem(QString(400, QLatin1Char('x')));
        // The item would need far more room, but the active window's width of 300 is the limit
        // here instead of 640.
        QCOMPARE(dialog.width(), window.width());
    }

    void listDialogReturnsTheButtonId()
    {
        GListDialog dialog(nullptr, QStringLiteral("Files"), QStringLiteral("Reload?"));
        dialog.addButton(QStringLiteral("Keep"), 5);
        dialog.addButton(QStringLiteral("Reload"), 7);
        // Started before run(), which blocks. The click on Reload happens inside its loop and ends
        // it.
        QTimer::singleShot(0, &dialog, [&dialog] {
            const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
            for (QPushButton* button : buttons) {
                if (button->text() == QLatin1String("Reload"))
                    button->click();
            }
        });
        // run() returns the number that was given to addButton() with the pressed button.
        QCOMPARE(dialog.run(), 7);
    }

    // --- file choosers

    void buildFilter_data()
    {
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<bool>("allFiles");
        QTest::addColumn<bool>("allKnown");
        QTest::addColumn<QString>("filter");
        // The entry for all known types comes first and the one for all files last. Each extension
        // between them gets its own entry, in the order of the list.
        QTest::newRow("both entries") << QStringList{".po", ".pot"} << true << true
                                      << "All known types (*.po *.pot);;A (*.po);;B (*.pot);;All files (*)";
        // allKnown is set, yet the entry is left out, since with a single extension it would only
        // repeat that one.
        QTest::newRow("one extension, no known-types entry") << QStringList{".po"} << false << true << "A (*.po)";
        QTest::newRow("nothing, all files") << QStringList{} << true << true << "All files (*)";
        QTest::newRow("nothing") << QStringList{} << false << false << "";
        // An extension without a description still gets its entry. The empty description leaves
        // the leading space.
        QTest::newRow("no description") << QStringList{".xyz"} << false << false << " (*.xyz)";
        QTest::newRow("repeated") << QStringList{".po", ".po"} << false << false << "A (*.po);;A (*.po)";
        // The %1 must survive: if the description were put in first and the pattern by a second
        // arg() call, that call would fill the wrong place.
        QTest::newRow("placeholder in a description") << QStringList{".pct"} << false << false << "100%1 (*.pct)";
    }

    void buildFilter()
    {
        QFETCH(QStringList, extensions);
        QFETCH(bool, allFiles);
        QFETCH(bool, allKnown);
        QFETCH(QString, filter);
        GFileTypes types;
        types.extensions = extensions;
        // .unused has a description but stands in no row's extensions, so it must never show up in
        // a filter.
        types.descriptions = {{".po", "A"}, {".pot", "B"}, {".pct", "100%1"}, {".unused", "C"}};
        QCOMPARE(GFileDialog::buildFilter(types, allFiles, allKnown), filter);
    }

    void choosersAskTheAnswererAndTellTheHook()
    {
        QList<bool> closed;
        // The hook is static and refers to the local list closed, so it would outlive it; an empty
        // function takes it out again below.
        GFileDialog::setClosedHook([&closed](bool chosen) { closed << chosen; });
        ScriptedDialogAnswerer answers;
        // One answer for each of the five calls below, in the same order. The empty list stands
        // for a cancelled chooser.
        answers.queueFiles({QStringLiteral("/tmp/p.lexon")});
        answers.queueFiles({});
        answers.queueFiles({QStringLiteral("/tmp/a.po")});
        answers.queueFiles({QStringLiteral("/tmp/a.po"), QStringLiteral("/tmp/b.po")});
        answers.queueFiles({QStringLiteral("/tmp")});

        GFileTypes project;
        project.extensions = {QStringLiteral(".lexon")};
        GFileTypes bare;
        bare.extensions = {QStringLiteral("po")};
        QCOMPARE(GFileDialog::getSaveFileName(nullptr, QStringLiteral("Save As"), QString(), project, true, true),
                 QStringLiteral("/tmp/p.lexon"));
        QCOMPARE(GFileDialog::getSaveFileName(nullptr, QStringLiteral("Save"), QString(), bare, false, false),
                 QString());
        QCOMPARE(GFileDialog::getOpenFileName(nullptr, QStringLiteral("Open"), QString(), bare, true, false),
                 QStringLiteral("/tmp/a.po"));
        // Neither this call nor the folder chooser adds to closed, which therefore ends with three
        // entries after five calls.
        QCOMPARE(GFileDialog::getOpenFileNames(nullptr, QStringLiteral("Import"), QString(), bare, true, false).size(),
                 2);
        QCOMPARE(GFileDialog::getExistingDirectory(nullptr, QStringLiteral("Folder"), QString()),
                 QStringLiteral("/tmp"));
        GFileDialog::setClosedHook({});

        // The save chooser's default suffix comes from the first extension, dot or not.
        QCOMPARE(answers.fileRequests().at(0).defaultSuffix, QStringLiteral("lexon"));
        QCOMPARE(answers.fileRequests().at(0).kind, FileDialogRequest::SaveFile);
        QCOMPARE(answers.fileRequests().at(1).defaultSuffix, QStringLiteral("po"));
        // The request at index 2 is the getOpenFileName() call. In the filter the extension is
        // taken as it stands, so "po" without a dot gives *po.
        QCOMPARE(answers.fileRequests().at(2).filter, QStringLiteral(" (*po);;All files (*)"));
        // Only the open and save choosers report; the cancelled save reports false.
        QCOMPARE(closed, QList<bool>({true, false, true}));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
