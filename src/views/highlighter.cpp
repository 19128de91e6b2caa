/*
 * Runs two passes over each text block: the Sonnet base reports spelling ranges through its
 * signal, then the no-break spaces are marked on top. Both passes end in setFormat, which works
 * only while Qt is highlighting a block.
 */
#include "views/highlighter.h"

#include "widgets/colorscheme.h"

Highlighter::Highlighter(QObject* parent, const QString& language)
    : QSyntaxHighlighter(parent)
    , m_base(language)
{
    m_misspelledFormat.setFontUnderline(true);
    m_misspelledFormat.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    m_misspelledFormat.setUnderlineColor(Qt::red);

    m_noBreakSpaceFormat.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    m_noBreakSpaceFormat.setFontWeight(700);
    // Decided once: the marks keep their grey when the scheme switches later.
    m_noBreakSpaceFormat.setUnderlineColor(isDarkMode() ? Qt::darkGray : Qt::lightGray);
    m_noBreakSpaceFormat.setFontStretch(QFont::Expanded);

    connect(&m_base, &Sonnet::HighlighterBase::rehighlight, this, &QSyntaxHighlighter::rehighlight);
    connect(
        &m_base, &Sonnet::HighlighterBase::setFormat, this,
        [this](int start, int count, const Sonnet::HighlighterBase::Format& format) {
            applySpellFormat(start, count, int(format));
        },
        Qt::DirectConnection);
}

Highlighter::~Highlighter() = default;

void Highlighter::applySpellFormat(int start, int count, int format)
{
    // The plain format removes an earlier underline from a range that is now correct.
    setFormat(start, count, format != 0 ? m_misspelledFormat : m_plainFormat);
}

void Highlighter::highlightBlock(const QString& text)
{
    // Spelling goes first: setFormat replaces the format of a character, so a later spelling range
    // would wipe the mark of a no-break space inside it.
    m_base.highlightBlock(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QChar(0x00A0))
            setFormat(int(i), 1, m_noBreakSpaceFormat);
    }
}
