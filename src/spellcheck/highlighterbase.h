#pragma once

#include <QObject>
#include <QString>

namespace Sonnet {

/// Finds the misspelled words of one block of text and reports each checked word's range
/// through setFormat; a highlighter of the text edit turns them into character formats.
class HighlighterBase : public QObject
{
    Q_OBJECT

public:
    enum Format { Correct = 0, Misspelled = 1 };
    Q_ENUM(Format)

    explicit HighlighterBase(const QString& code, QObject* parent = nullptr);
    ~HighlighterBase() override;

    QString language() const { return m_code; }
    /// Reports the range of every checked word of the block; nothing while spell checking
    /// is switched off or no dictionary serves the language.
    void highlightBlock(const QString& text);

signals:
    void setFormat(int start, int count, const Sonnet::HighlighterBase::Format& format);
    /// The dictionaries or the switch changed: the whole document must be checked again.
    void rehighlight();

private:
    QString m_code;
};

} // namespace Sonnet
