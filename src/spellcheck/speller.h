#pragma once

#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>

class Hunspell;

namespace Sonnet {

/// One open hunspell dictionary. Words go to it in the dictionary's declared encoding;
/// a word the encoding cannot hold is misspelled.
class Speller
{
public:
    Speller(const QString& affPath, const QString& dicPath);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    /// False when the files could not be read or their encoding is unknown.
    bool isValid() const { return m_valid; }
    bool isCorrect(const QString& word);
    QStringList suggest(const QString& word);

private:
    bool encode(const QString& word, std::string& out);

    std::unique_ptr<Hunspell> m_hunspell;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
    bool m_valid = false;
};

struct WordRange
{
    int start = 0;
    int length = 0;
    bool operator==(const WordRange& other) const = default;
};

/// The words of a text to check, found at Unicode word boundaries: text in braces, printf
/// directives, markup tags, entities and words with digits are left out.
QList<WordRange> wordsToCheck(const QString& text);

} // namespace Sonnet
