#pragma once

#include "spellcheck/highlighterbase.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

/// Marks the misspelled words of a text edit with a red wavy underline and every no-break
/// space with a bold, stretched, grey-underlined character.
class Highlighter : public QSyntaxHighlighter
{
public:
    Highlighter(QObject* parent, const QString& language);
    ~Highlighter() override;

    /// A range reported by the spell checker: format value 0 is correct, anything else misspelled.
    void applySpellFormat(int start, int count, int format);

    const QTextCharFormat& noBreakSpaceFormat() const { return m_noBreakSpaceFormat; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat m_misspelledFormat;
    QTextCharFormat m_plainFormat;
    QTextCharFormat m_noBreakSpaceFormat;
    Sonnet::HighlighterBase m_base;
};
