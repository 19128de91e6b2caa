/*
 * Searches the texts that an iterator supplies and reports one hit per call. findNext() settles
 * the start entry and position, matchAtCurrent() tests a single entry, and the iterator moves on
 * until something matches or the walk is back at its start. Without an iterator findNext() does
 * nothing.
 */
#include "editing/searchtool.h"

#include "editing/translationiterator.h"
#include "model/translation.h"

SearchTool::SearchTool() = default;
SearchTool::~SearchTool() = default;

void SearchTool::setIterator(ITranslationIterator* iterator)
{
    m_iterator = iterator;
    m_position = 0;
}

void SearchTool::setSearchText(const QString& text)
{
    m_text = text;
}

bool SearchTool::matchAtCurrent()
{
    Translation* translation = m_iterator->translation();
    if (!translation || m_text.isEmpty())
        return false;
    const qsizetype at = translation->text().indexOf(m_text, m_position, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    m_match = SearchMatch(m_iterator->conceptNode(), translation, int(at), int(m_text.size()));
    // The next search begins behind this hit, so "aa" in "aaaa" is found at 0 and then at 2.
    m_position = int(at + m_text.size());
    return true;
}

void SearchTool::findNext(Translation* start, int position)
{
    if (!m_iterator)
        return;
    if (start) {
        if (start != m_iterator->translation())
            m_iterator->setCurrent(start);
        m_position = position;
    } else {
        start = m_iterator->translation();
    }
    // The round ends where it began: at the start translation, or, when the sequence
    // does not hold it, once every entry has been searched.
    const Translation* first = m_iterator->translation();
    for (;;) {
        if (matchAtCurrent()) {
            emit hasMatch(m_match);
            return;
        }
        if (!m_iterator->next())
            return;
        Translation* current = m_iterator->translation();
        if (current == start || current == first)
            return;
        // The position belonged to the entry just left; the next one is searched from its
        // beginning.
        m_position = 0;
    }
}
