/*
 * Connects the text a QTextEdit shows with the form in which it is stored, and reports which edit
 * is the current target. Focus, mouse and cursor events all lead to focusChanged; two flags carry
 * state between them, one for a focusing click not yet reported and one for a search hit. Line
 * ends of a paste are held only while the paste is being inserted, so the text must be stored from
 * within that change to use them.
 */
#include "views/resizingtextedit.h"

#include "model/lineends.h"
#include "model/translationbuffer.h"
#include "shell/globalsettings.h"
#include "shell/settingschanges.h"
#include "shell/themestylesheets.h"
#include "widgets/theme.h"

#include <QFocusEvent>
#include <QMimeData>
#include <QTextDocumentFragment>

#include <utility>

QString rawTextOf(const QTextEdit* edit)
{
    // The raw text is needed because toPlainText would turn no-break spaces into ordinary ones.
    return normalizeLineSeparators(QTextDocumentFragment(edit->document()).toRawText());
}

QString storedTextOf(QTextEdit* edit, const QString& stored)
{
    // A plain QTextEdit is accepted too; it just has no pasted line ends to offer. Calling this
    // uses up those of a ResizingTextEdit.
    auto* ours = qobject_cast<ResizingTextEdit*>(edit);
    QStringList pasted = ours ? ours->takePastedLineEnds() : QStringList();
    return lineends::withLineEndsOf(rawTextOf(edit), stored, &pasted);
}

ResizingTextEdit::ResizingTextEdit(QWidget* parent, bool commentKind)
    : GResizingTextEdit(parent)
    , m_commentKind(commentKind)
    , m_initialFont(font())
{
    setThemeAwareStyleSheet(this, m_commentKind ? commentTextEditStyleSheet : translationTextEditStyleSheet);
    applyFont();
    connectGlobalSettingsChanged(this, [this] { applyFont(); });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        // A focusing click that moves the cursor is reported here, and clearing the flag keeps
        // mousePressEvent from reporting it again. Cursor moves set by code in an unfocused edit
        // stay unreported.
        if (hasFocus()) {
            emitFocus();
            m_mouseFocus = false;
        }
    });
}

ResizingTextEdit::~ResizingTextEdit() = default;

void ResizingTextEdit::emitFocus()
{
    const QTextCursor cursor = textCursor();
    emit focusChanged(this, cursor.position(), cursor.anchor());
}

void ResizingTextEdit::selectRange(int start, int length, bool searchSelection)
{
    QTextCursor cursor = textCursor();
    // The anchor stays at the start and the cursor ends behind the hit: start 5 and length 3 give
    // anchor 5 and position 8. Both ends must lie within the document.
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_searchSelection = searchSelection;
}

void ResizingTextEdit::applyFont()
{
    if (!m_commentKind) {
        setFont(GlobalSettings().editorFont());
        return;
    }
    if (hasFocus()) {
        setFont(m_initialFont);
    } else {
        // Starting from the initial font keeps repeated calls from shrinking the text further; an
        // application font of 10 points gives 9.
        QFont small = m_initialFont;
        small.setPointSizeF(QFont().pointSizeF() * 0.9);
        setFont(small);
    }
}

// QTextEdit's own cut, copy and paste are not virtual; these three overrides make them reachable
// through CopyPasteInterface.
void ResizingTextEdit::cut()
{
    QTextEdit::cut();
}

void ResizingTextEdit::copy()
{
    QTextEdit::copy();
}

void ResizingTextEdit::paste()
{
    QTextEdit::paste();
}

QStringList ResizingTextEdit::takePastedLineEnds()
{
    // Hands the list over and empties it, so one paste is applied to one stored text.
    return std::exchange(m_pastedLineEnds, QStringList());
}

void ResizingTextEdit::insertFromMimeData(const QMimeData* source)
{
    // The document makes every line end a line break alike; the row asks for the pasted ones
    // when it stores the text.
    m_pastedLineEnds = source && source->hasText() ? lineends::lineEndsOf(source->text()) : QStringList();
    // The insertion signals the text change before it returns, which is when a listener can take
    // the line ends. What nobody took is dropped afterwards, so that later typing does not inherit
    // it.
    GResizingTextEdit::insertFromMimeData(source);
    m_pastedLineEnds.clear();
}

void ResizingTextEdit::mousePressEvent(QMouseEvent* event)
{
    GResizingTextEdit::mousePressEvent(event);
    if (m_mouseFocus) {
        // Reported only now, with the cursor where the click put it.
        emitFocus();
        m_mouseFocus = false;
    }
}

void ResizingTextEdit::focusInEvent(QFocusEvent* event)
{
    // The focus arrives before the mouse press, when the cursor is still at its old place; other
    // reasons can be reported at once.
    if (event->reason() == Qt::MouseFocusReason)
        m_mouseFocus = true;
    else
        emitFocus();
    GResizingTextEdit::focusInEvent(event);
    applyFont();
}

void ResizingTextEdit::focusOutEvent(QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    // Returning before the base class also keeps the search selection and the comment's font size.
    case Qt::MenuBarFocusReason:
        // A menu, popup or other window borrows the focus: the edit stays the target.
        return;
    default:
        break;
    }
    // Only a search hit loses its selection; one the user made stays.
    if (m_searchSelection) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
        m_searchSelection = false;
    }
    emit focusChanged(nullptr, 0, 0);
    GResizingTextEdit::focusOutEvent(event);
    applyFont();
}

QMimeData* ResizingTextEdit::createMimeDataFromSelection() const
{
    // Only text is set, so no formatting reaches the clipboard, and no-break spaces survive the
    // copy. The caller owns the object.
    auto* data = new QMimeData;
    data->setText(normalizeLineSeparators(textCursor().selection().toRawText()));
    return data;
}
