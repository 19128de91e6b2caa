/*
 * Catches the context menu event of a text edit and shows the edit's standard menu with spelling
 * suggestions put at its top. The word under the pointer is looked for in the ranges of
 * wordsToCheck, the same split the highlighter uses, so both agree on where a word begins and
 * ends. createContextMenu builds the menu; eventFilter shows and deletes it.
 */
#include "spellcheck/spellcheckdecorator.h"

#include "spellcheck/loader.h"
#include "spellcheck/speller.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

namespace Sonnet {

namespace {
// More would push the edit's own entries out of sight.
constexpr int MaxSuggestions = 10;
} // namespace

SpellCheckDecorator::SpellCheckDecorator(QTextEdit* edit, const QString& code)
    : QObject(edit)
    , m_edit(edit)
    , m_code(code)
{
    edit->installEventFilter(this);
    // The event may reach the edit or its viewport, each with its own coordinates; eventFilter
    // brings both to the viewport's.
    edit->viewport()->installEventFilter(this);
}

SpellCheckDecorator::~SpellCheckDecorator() = default;

bool SpellCheckDecorator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu || !m_edit)
        return false;
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    QPoint pos = menuEvent->pos();
    if (watched == m_edit)
        pos = m_edit->viewport()->mapFrom(m_edit, pos);
    QMenu* menu = createContextMenu(pos);
    menu->exec(menuEvent->globalPos());
    delete menu;
    // Reported as handled, or the edit would open its own menu as well.
    return true;
}

QMenu* SpellCheckDecorator::createContextMenu(const QPoint& viewportPos)
{
    // createStandardContextMenu expects document coordinates, cursorForPosition viewport ones:
    // scrolled down by 300, a click at y 20 lies at 320 in the document.
    const QPoint documentPos(viewportPos.x() + m_edit->horizontalScrollBar()->value(),
                             viewportPos.y() + m_edit->verticalScrollBar()->value());
    QMenu* menu = m_edit->createStandardContextMenu(documentPos);
    Loader* loader = Loader::instance();
    Speller* speller = loader->isEnabled() && !m_edit->isReadOnly() ? loader->speller(m_code) : nullptr;
    if (!speller)
        return menu;

    const QTextCursor at = m_edit->cursorForPosition(viewportPos);
    const QTextBlock block = at.block();
    const QString text = block.text();
    const int inBlock = at.position() - block.position();
    for (const WordRange& word : wordsToCheck(text)) {
        // The position after the last letter counts too: a word at 4 of length 5 is hit from 4 to
        // 9.
        if (inBlock < word.start || inBlock > word.start + word.length)
            continue;
        const QString spelled = text.mid(word.start, word.length);
        if (speller->isCorrect(spelled))
            break;
        // Inserting each entry before the old first one keeps the suggestions in the speller's
        // order.
        QAction* first = menu->actions().value(0);
        const QStringList suggestions = speller->suggest(spelled).mid(0, MaxSuggestions);
        const int start = block.position() + word.start;
        for (const QString& suggestion : suggestions) {
            auto* action = new QAction(suggestion, menu);
            connect(action, &QAction::triggered, this, [this, start, length = word.length, suggestion] {
                if (!m_edit)
                    return;
                QTextCursor cursor(m_edit->document());
                // The range was fixed when the menu was built. Selecting the word first makes
                // insertText replace it in one undo step.
                cursor.setPosition(start);
                cursor.setPosition(start + length, QTextCursor::KeepAnchor);
                cursor.insertText(suggestion);
                m_edit->setTextCursor(cursor);
            });
            menu->insertAction(first, action);
        }
        if (suggestions.isEmpty()) {
            auto* none = new QAction(tr("No suggestions"), menu);
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        menu->insertSeparator(first);
        break;
    }
    return menu;
}

} // namespace Sonnet
