/*
 * Keeps a plain-text editor at the height of its document. Text changes set the height at once,
 * and painting checks it again, so a width change that rewraps lines is caught as well. Both go
 * through one height calculation that falls back to counting lines while there is no layout. Key
 * events are sorted before the base class sees them, so undo, redo and focus keys can be left to
 * others.
 */
#include "widgets/gresizingtextedit.h"

#include "widgets/eventfilters.h"

#include <QKeyEvent>
#include <QStyle>
#include <QTextCursor>

GResizingTextEdit::GResizingTextEdit(QWidget* parent)
    : QTextEdit(parent)
    , m_deleteWordShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backspace), this)
{
    // With this context the shortcut fires only while this very widget has the focus, so several
    // editors in one window do not compete for the same keys.
    m_deleteWordShortcut.setContext(Qt::WidgetShortcut);
    connect(&m_deleteWordShortcut, &QShortcut::activated, this, &GResizingTextEdit::deletePreviousWord);
    setAcceptRichText(false);
    setAutoFormatting(QTextEdit::AutoNone);
    document()->setUndoRedoEnabled(false);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    EventEater::eatWheelEvents(viewport());
    updateHeight();
    connect(this, &QTextEdit::textChanged, this, &GResizingTextEdit::updateHeight);
}

GResizingTextEdit::~GResizingTextEdit() = default;

int GResizingTextEdit::targetHeight() const
{
    // The cast drops the fraction before the margin is added: a document 33.6 pixels high gives 33
    // + 2 = 35.
    const int h = int(document()->size().height());
    if (h > 0)
        return h + 2;
    // Not laid out yet.
    const int lines = int(toPlainText().count(QLatin1Char('\n'))) + 1;
    // One newline means two lines, so with a line spacing of 15 the estimate is 2 * 15 + 10 = 40.
    return lines * fontMetrics().lineSpacing() + 10;
}

bool GResizingTextEdit::updateHeight()
{
    const int target = targetHeight();
    if (height() == target)
        return false;
    setFixedHeight(target);
    return true;
}

void GResizingTextEdit::deletePreviousWord()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
        return;
    }
    // The word is measured by moving back without selecting, then selected forwards. From position
    // 11 in "hello world" the cursor goes to 6, so five characters are removed; at the start of
    // the text the count is 0 and nothing is.
    const int position = cursor.position();
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::MoveAnchor);
    const int count = position - cursor.position();
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, count);
    cursor.removeSelectedText();
}

bool GResizingTextEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::ReadOnlyChange:
        // Style sheet rules that test a property are not evaluated again when it changes, so the
        // widget is unpolished and polished by hand.
        setProperty("focused", hasFocus());
        style()->unpolish(this);
        style()->polish(this);
        {
            QEvent styleChange(QEvent::StyleChange);
            QTextEdit::event(&styleChange);
        }
        break;
    default:
        break;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning false reports the key as unhandled, which lets it travel on to the
        // application.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            return false;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
            return false;
        if (key->key() == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
            // The replacement goes straight to the base class; sent through this function, a plain
            // Tab would be turned away by the check above.
            QKeyEvent tab(key->type(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), false, 1);
            return QTextEdit::event(&tab);
        }
    }
    return QTextEdit::event(event);
}

void GResizingTextEdit::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void GResizingTextEdit::paintEvent(QPaintEvent* event)
{
    // Each pass either resizes or paints, so text is not drawn at an outdated height.
    const int target = targetHeight();
    if (height() != target) {
        setFixedHeight(target); // the resize brings a new paint
        return;
    }
    QTextEdit::paintEvent(event);
}
