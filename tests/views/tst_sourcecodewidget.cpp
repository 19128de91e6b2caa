/*
 * Checks the read-only source view that shows where an ID is used. Most tests write a small file
 * into a temporary tree, let the real scanner find the references in it, hand one to showFile()
 * and then inspect the text, the cursor's selection, the line marks or the scroll position.
 * Scanner and view are thus tested against each other: the offsets and line numbers the first
 * reports must fit the text the second displays. Window, view and tree are built anew by init()
 * for each test and for each data row.
 */
#include "shell/themecolors.h"
#include "support/sourcetree.h"
#include "views/sourcecodewidget.h"
#include "xref/xrefextractor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The group id1 captures what stands between the quotes, so t("one") yields "one". No white space
// is allowed inside the parentheses; the test of a call over several lines brings its own pattern.
const QRegularExpression callExpression(u"t\\(\"(?<id1>[^\"]*)\"\\)"_s, QRegularExpression::DotMatchesEverythingOption);

// Changes just the window colours of the current palette, which is enough to turn the application
// light or dark for the view.
QPalette paletteWith(const QColor& window, const QColor& text)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

} // namespace

class tst_SourceCodeWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readOnlyFixedPitch();
    void cacheByPathAndModificationTime();
    void matchLinesMarkedAndIdSelected();
    void horizontalScroll_data();
    void horizontalScroll();
    void unreadableFileShowsTheErrorAsText();
    void crLfFileMarksTheRightCharacters();
    void followsLightAndDark();
    void copyCopiesTheSelectionCutAndPasteDoNothing();

private:
    QString write(const QString& name, const QByteArray& content) { return m_tree->write(name, content); }
    /// The references the scanner finds in the file.
    QList<Xreference> scan(const QString& path) const;

    std::unique_ptr<SourceTree> m_tree;
    // The view lives inside a window, as in the references panel.
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child; null between tests.
    SourceCodeWidget* m_view = nullptr;
};

void tst_SourceCodeWidget::init()
{
    m_tree = std::make_unique<SourceTree>();
    QVERIFY(m_tree->isValid());
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new SourceCodeWidget(m_window.get());
    layout->addWidget(m_view);
    m_window->resize(400, 200);
    m_window->show();
    // The scroll test compares pixel positions, which need a window that is laid out and on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_SourceCodeWidget::cleanup()
{
    // Deletes the view too, so its pointer is cleared right after. The files go last, when no view
    // is left that shows them.
    m_window.reset();
    m_view = nullptr;
    m_tree.reset();
}

QList<Xreference> tst_SourceCodeWidget::scan(const QString& path) const
{
    return XrefExtractor(callExpression, {}, nullptr)(path);
}

void tst_SourceCodeWidget::readOnlyFixedPitch()
{
    QVERIFY(m_view->isReadOnly());
    QCOMPARE(m_view->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(m_view->focusPolicy(), Qt::ClickFocus);
    // What the user sees: every character as wide as the next, whatever fonts are installed.
    const QFontMetricsF metrics(m_view->document()->defaultFont());
    // The width of a space is the measure for the other characters and for the tab stops, so it
    // must not be zero.
    const qreal space = metrics.horizontalAdvance(u' ');
    QVERIFY(space > 0);
    for (const QString& text : {u"i"_s, u"W"_s, u"m"_s, u"0"_s, u"."_s})
        QCOMPARE(metrics.horizontalAdvance(text), space);
    // Runs of characters are compared as well as single ones, since columns line up only if the
    // widths also add up equally.
    QCOMPARE(metrics.horizontalAdvance(u"iiiii"_s), metrics.horizontalAdvance(u"WWWWW"_s));
    QCOMPARE(m_view->tabStopDistance(), 4 * space);
}

void tst_SourceCodeWidget::cacheByPathAndModificationTime()
{
    const QString path = write(u"a.js"_s, "t(\"one\") t(\"two\")\n");
    const QList<Xreference> references = scan(path);
    QCOMPARE(references.size(), 2);
    m_view->showFile(references.at(0));
    QCOMPARE(m_view->textCursor().selectedText(), u"one"_s);

    // Rewritten with the same modification time: the second reference reuses the text read before.
    QFile file(path);
    // Kept so that the rewritten file can be given its old time again; writing would otherwise
    // change it.
    const QDateTime modified = QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The new content has the same 18 bytes as the old, 8 for each call plus a space and a line
    // end. The offsets of the earlier scan therefore fit both versions, and the selected word
    // alone tells which one is displayed.
    QCOMPARE(file.write("t(\"ONE\") t(\"TWO\")\n"), 18);
    // Buffered data must reach the file before the time is set, or the later write would move the
    // time on again.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    m_view->showFile(references.at(1));
    QCOMPARE(m_view->textCursor().selectedText(), u"two"_s);
    QCOMPARE(m_view->toPlainText(), u"t(\"one\") t(\"two\")\n"_s);
    // The first ID's format went with the text that was set again.
    QTextCursor first(m_view->document());
    // A cursor's charFormat() is that of the character before it. Position 3 holds the "o" of
    // "one", so position 4 reads its format.
    first.setPosition(4);
    QCOMPARE(first.charFormat().fontWeight(), int(QFont::Normal));

    // A new modification time: read again.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(modified.addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    m_view->showFile(references.at(1));
    QCOMPARE(m_view->textCursor().selectedText(), u"TWO"_s);

    // A reference without a path changes nothing.
    m_view->showFile(Xreference());
    QCOMPARE(m_view->textCursor().selectedText(), u"TWO"_s);
}

void tst_SourceCodeWidget::matchLinesMarkedAndIdSelected()
{
    const QString path = write(u"m.js"_s, "zero\nt(\"x\") +\n  t(\n\"multi\"\n) tail\nlast\n");
    // Unlike callExpression, this pattern accepts white space and so line breaks around the quoted
    // ID.
    const QRegularExpression spanning(u"t\\(\\s*\"(?<id1>[^\"]*)\"\\s*\\)"_s);
    const QList<Xreference> references = XrefExtractor(spanning, {}, nullptr)(path);
    QCOMPARE(references.size(), 2);
    const Xreference multi = references.at(1);
    QCOMPARE(multi.line(), 3);
    QCOMPARE(multi.lineCount(), 3);
    m_view->showFile(multi);

    const QList<QTextEdit::ExtraSelection> selections = m_view->extraSelections();
    QCOMPARE(selections.size(), 1);
    const QTextEdit::ExtraSelection& marked = selections.first();
    QVERIFY(marked.format.property(QTextFormat::FullWidthSelection).toBool());
    QCOMPARE(marked.format.background().color(), highlightBackgroundColor());
    // A brush may have a colour and still paint nothing if its style is NoBrush, so the style is
    // checked too.
    QCOMPARE(marked.format.background().style(), Qt::SolidPattern);
    // Lines 3 to 5 are marked: from the first character of line 3 to the start of line 6.
    const QTextDocument* document = m_view->document();
    QCOMPARE(marked.cursor.selectionStart(), document->findBlockByNumber(2).position());
    QCOMPARE(marked.cursor.selectionEnd(), document->findBlockByNumber(5).position());

    const QTextCursor cursor = m_view->textCursor();
    // The lines are marked by an extra selection, while the ID itself is the selection of the
    // view's own cursor.
    QCOMPARE(cursor.selectedText(), u"multi"_s);
    QTextCursor inside(m_view->document());
    // One past the start, because charFormat() looks at the character before the position, here
    // the "m".
    inside.setPosition(multi.idOffset() + 1);
    QCOMPARE(inside.charFormat().fontWeight(), 900);
    QVERIFY(inside.charFormat().fontUnderline());
}

void tst_SourceCodeWidget::horizontalScroll_data()
{
    QTest::addColumn<int>("indent");
    QTest::addColumn<bool>("scrolls");
    // An ID after 4 spaces is visible without scrolling; after 300 spaces it lies far outside a
    // window 400 pixels wide.
    QTest::newRow("fits") << 4 << false;
    QTest::newRow("far right") << 300 << true;
}

void tst_SourceCodeWidget::horizontalScroll()
{
    QFETCH(int, indent);
    QFETCH(bool, scrolls);
    // The 300 spaces behind the call make the line wider than the view in both rows. In the first,
    // the view must stay at 0 although it could scroll; in the second, they leave enough room on
    // the right to bring the ID near the left edge.
    const QString path = write(
        u"wide.js"_s, "first\n" + QByteArray(indent, ' ') + "t(\"far.away.id\")" + QByteArray(300, ' ') + "end\n");
    const QList<Xreference> references = scan(path);
    QCOMPARE(references.size(), 1);
    m_view->showFile(references.first());

    // A separate cursor measures where the ID starts without disturbing the selection in the view.
    QTextCursor start(m_view->document());
    start.setPosition(references.first().idOffset());
    if (scrolls) {
        QVERIFY(m_view->horizontalScrollBar()->value() > 0);
        // The ID starts a quarter of the view's width in from the left edge.
        QCOMPARE(m_view->cursorRect(start).left(), m_view->viewport()->width() / 4);
    } else {
        QCOMPARE(m_view->horizontalScrollBar()->value(), 0);
    }
}

void tst_SourceCodeWidget::unreadableFileShowsTheErrorAsText()
{
    // The path's "<b>" must show as text, not become markup.
    const QString missing = m_tree->path(u"x<b>y/missing.js"_s);
    // The scanner cannot find a reference in a file that does not exist, so this one is made by
    // hand.
    m_view->showFile(Xreference(missing, 0, 1, 1, u"t(\"a\")"_s, u"a"_s, 3));
    const QString shown = m_view->toPlainText();
    QVERIFY2(shown.startsWith(u"Failed to load "_s), qPrintable(shown));
    QVERIFY2(shown.contains(missing), qPrintable(shown));

    // The next reference is shown as usual.
    const QString path = write(u"ok.js"_s, "t(\"fine\")");
    m_view->showFile(scan(path).first());
    QCOMPARE(m_view->toPlainText(), u"t(\"fine\")"_s);
    QCOMPARE(m_view->textCursor().selectedText(), u"fine"_s);
}

void tst_SourceCodeWidget::crLfFileMarksTheRightCharacters()
{
    // CR LF line ends and one stray CR: the scanner's offsets count neither.
    const QString path = write(u"crlf.js"_s, "one\r\ntwo\r\r\nx = t(\"crlf.id\");\r\n");
    const QList<Xreference> references = scan(path);
    QCOMPARE(references.size(), 1);
    m_view->showFile(references.first());
    QCOMPARE(m_view->textCursor().selectedText(), u"crlf.id"_s);
    // The call is on the third line, block 2. The stray CR must not have produced a line of its
    // own.
    QCOMPARE(m_view->extraSelections().first().cursor.selectionStart(),
             m_view->document()->findBlockByNumber(2).position());
}

void tst_SourceCodeWidget::followsLightAndDark()
{
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette original = QApplication::palette();
    const QString path = write(u"a.js"_s, "t(\"id\")\n");
    m_view->showFile(scan(path).first());

    QApplication::setPalette(paletteWith(QColor(0x20, 0x20, 0x20), Qt::white));
    // The change reaches the view through events, hence the retrying comparison. No new showFile()
    // is needed: the existing mark is recoloured.
    QTRY_COMPARE(m_view->extraSelections().first().format.background().color(), QColor(u"#404020"_s));
    QApplication::setPalette(paletteWith(QColor(0xf0, 0xf0, 0xf0), Qt::black));
    QTRY_COMPARE(m_view->extraSelections().first().format.background().color(), QColor(u"#ffffe0"_s));
    QApplication::setPalette(original);
}

void tst_SourceCodeWidget::copyCopiesTheSelectionCutAndPasteDoNothing()
{
    const QString path = write(u"a.js"_s, "t(\"copied.id\")\n");
    m_view->showFile(scan(path).first());
    QClipboard* clipboard = QApplication::clipboard();
    // Gives paste() something it could insert, and shows whether cut() has touched the clipboard.
    clipboard->setText(u"before"_s);

    // Calls go through the interface, so its overrides are tested and not the slots of the text
    // edit with the same names.
    CopyPasteInterface* editing = m_view;
    editing->cut();
    QCOMPARE(clipboard->text(), u"before"_s);
    editing->paste();
    QCOMPARE(m_view->toPlainText(), u"t(\"copied.id\")\n"_s);
    editing->copy();
    QCOMPARE(clipboard->text(), u"copied.id"_s);
}

QTEST_MAIN(tst_SourceCodeWidget)
#include "tst_sourcecodewidget.moc"
