/*
 * Shows the file of one reference in a text view, with the match marked. showFile() drives the
 * rest: it reads the file or takes the kept copy, refills the document, marks the lines, then
 * selects the ID and scrolls to it. Both later steps work on positions in the text just set, so
 * the refill has to come first. An Error thrown on the way replaces the text with its message.
 */
#include "views/sourcecodewidget.h"

#include "core/error.h"
#include "core/filetools.h"
#include "shell/themecolors.h"
#include "widgets/widgethelpers.h"

#include <QEvent>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

SourceCodeWidget::SourceCodeWidget(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // markReferenceLines() counts on this: without wrapping, one step down is one line of the
    // file.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);

    const QFont font = equalAdvanceFont();
    setFont(font);
    document()->setDefaultFont(font);
    setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
}

SourceCodeWidget::~SourceCodeWidget() = default;

void SourceCodeWidget::cut()
{
}

void SourceCodeWidget::copy()
{
    QPlainTextEdit::copy();
}

void SourceCodeWidget::paste()
{
}

void SourceCodeWidget::showFile(const Xreference& reference)
{
    const QString path = reference.filePath();
    if (path.isEmpty())
        return;
    try {
        // Taken before the read: if the file is written in between, the next call sees another
        // time and reads again. The members change after a successful read, so an error leaves
        // path, time and text matching.
        const QDateTime modified = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
        if (path != m_loadedFilePath || modified != m_loadedModified) {
            // Text mode, as the scanner reads: the reference's offsets count no CRs.
            const QString text = QString::fromUtf8(FileTools::readFile(path, true));
            m_loadedFilePath = path;
            m_loadedModified = modified;
            m_loadedText = text;
        }
        // setPlainText() can take over the character format at the text cursor, which after an
        // earlier reference is the bold, underlined ID. A null cursor has no format to pass on.
        setTextCursor(QTextCursor());
        setPlainText(m_loadedText);
        markReferenceLines(reference);
        selectReference(reference);
    } catch (const Error& error) {
        showHtml(error.text().toHtmlEscaped());
    }
}

void SourceCodeWidget::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateHighlightColor();
}

void SourceCodeWidget::markReferenceLines(const Xreference& reference)
{
    QTextCursor cursor(document()->findBlockByNumber(reference.line() - 1));
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, reference.lineCount());
    QTextEdit::ExtraSelection selection;
    selection.cursor = cursor;
    selection.format.setBackground(QBrush(highlightBackgroundColor()));
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    setExtraSelections({selection});
}

void SourceCodeWidget::selectReference(const Xreference& reference)
{
    const int start = reference.idOffset();
    const int end = start + int(reference.id().size());
    QTextCharFormat format;
    format.setFontWeight(QFont::Black);
    format.setFontUnderline(true);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.setCharFormat(format);
    setTextCursor(cursor);
    centerCursor();
    scrollToSelection();
}

// With a viewport 800 wide and spaces 8 wide, an ID from x 900 to 1100 needs 900 + 64, which does
// not fit: the bar goes to 700 and the ID starts 200 in from the left.
void SourceCodeWidget::scrollToSelection()
{
    const QTextCursor selection = textCursor();
    QTextCursor start(selection);
    start.setPosition(selection.selectionStart());
    QTextCursor end(selection);
    end.setPosition(selection.selectionEnd());
    QScrollBar* bar = horizontalScrollBar();
    // cursorRect() is relative to the viewport; adding the bar's value gives the position in the
    // unscrolled text.
    const int x1 = cursorRect(start).left() + bar->value();
    const int x2 = cursorRect(end).left() + bar->value();
    const int width = viewport()->width();
    const int space = QFontMetrics(document()->defaultFont()).horizontalAdvance(QLatin1Char(' '));
    // The start of the ID and up to eight spaces of it stay visible, a quarter of the width
    // in from the left edge when the view has to scroll.
    if (x1 + std::min(x2 - x1, 8 * space) > width)
        bar->setValue(x1 - width / 4);
    else
        bar->setValue(0);
}

void SourceCodeWidget::showHtml(const QString& html)
{
    clear();
    appendHtml(html);
}

void SourceCodeWidget::updateHighlightColor()
{
    // This is a copy, so the recoloured selections have to be set again below.
    QList<QTextEdit::ExtraSelection> selections = extraSelections();
    if (selections.isEmpty())
        return;
    for (QTextEdit::ExtraSelection& selection : selections)
        selection.format.setBackground(QBrush(highlightBackgroundColor()));
    setExtraSelections(selections);
}
