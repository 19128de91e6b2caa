/*
 * Checks one block at a time and answers with signals only: a listener formats the ranges and, on
 * rehighlight, must pass its blocks in again.
 */
#include "spellcheck/highlighterbase.h"

#include "spellcheck/loader.h"
#include "spellcheck/speller.h"

namespace Sonnet {

HighlighterBase::HighlighterBase(const QString& code, QObject* parent)
    : QObject(parent)
    , m_code(code)
{
    connect(Loader::instance(), &Loader::changed, this, &HighlighterBase::rehighlight);
}

HighlighterBase::~HighlighterBase() = default;

void HighlighterBase::highlightBlock(const QString& text)
{
    Loader* loader = Loader::instance();
    if (!loader->isEnabled())
        return;
    // Fetched anew for each block: a refresh of the Loader destroys its Spellers, so a kept
    // pointer would dangle.
    Speller* speller = loader->speller(m_code);
    if (!speller)
        return;
    for (const WordRange& word : wordsToCheck(text)) {
        const bool correct = speller->isCorrect(text.mid(word.start, word.length));
        emit setFormat(word.start, word.length, correct ? Correct : Misspelled);
    }
}

} // namespace Sonnet
