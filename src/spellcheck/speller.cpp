/*
 * Wraps a hunspell dictionary for QString words and splits texts into the words worth checking. A
 * word is encoded for hunspell and its suggestions decoded back, with converters set up from the
 * encoding the dictionary names. A Speller that fails to open can still be called: it accepts
 * every word and suggests nothing. wordsToCheck needs no dictionary; its callers cut the ranges
 * out of the text and pass them to isCorrect.
 */
#include "spellcheck/speller.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <hunspell.hxx>

namespace Sonnet {

Speller::Speller(const QString& affPath, const QString& dicPath)
{
    // hunspell reports missing files on the standard error only: look first.
    if (!QFileInfo(affPath).isFile() || !QFileInfo(dicPath).isFile()) {
        qWarning("Spell checker: cannot read the dictionary %s", qPrintable(dicPath));
        return;
    }
    m_hunspell = std::make_unique<Hunspell>(affPath.toLocal8Bit().constData(), dicPath.toLocal8Bit().constData());
    const QByteArray encoding = QByteArray::fromStdString(m_hunspell->get_dict_encoding());
    m_encoder = QStringEncoder(encoding.constData());
    m_decoder = QStringDecoder(encoding.constData());
    if (!m_encoder.isValid() || !m_decoder.isValid()) {
        qWarning("Spell checker: the encoding %s of %s is not supported", encoding.constData(), qPrintable(dicPath));
        return;
    }
    // Reached only when both the files and the encoding are usable; the early returns leave the
    // flag false.
    m_valid = true;
}

Speller::~Speller() = default;

bool Speller::encode(const QString& word, std::string& out)
{
    // Clears an error the previous word may have left, which would otherwise fail this one too.
    m_encoder.resetState();
    const QByteArray bytes = m_encoder.encode(word);
    if (m_encoder.hasError())
        return false;
    out = bytes.toStdString();
    return true;
}

bool Speller::isCorrect(const QString& word)
{
    if (!m_valid)
        return true;
    std::string encoded;
    if (!encode(word, encoded))
        return false;
    return m_hunspell->spell(encoded);
}

QStringList Speller::suggest(const QString& word)
{
    QStringList result;
    std::string encoded;
    if (!m_valid || !encode(word, encoded))
        return result;
    for (const std::string& suggestion : m_hunspell->suggest(encoded)) {
        m_decoder.resetState();
        result.append(m_decoder.decode(QByteArrayView(suggestion.data(), qsizetype(suggestion.size()))));
    }
    return result;
}

QList<WordRange> wordsToCheck(const QString& text)
{
    // Placeholders and markup are no words of the language: {name}, {0}, %s, %1$d, %.2f,
    // %(name)s, %1, <b>, </a>, &amp;, &#160;.
    static const QRegularExpression skipped(QStringLiteral(
        R"(\{[^{}]*\}|<[^<>]*>|&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);|)"
        R"(%(?:\([^)]*\)|\d+\$)?[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcspn@%]|%\d+)"));
    // One flag per UTF-16 unit. The word finder knows nothing of the patterns: in "%sname" it
    // finds the word "sname", which the hidden "s" then rules out.
    QList<bool> hidden(text.size(), false);
    for (auto it = skipped.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
            hidden[i] = true;
    }

    QList<WordRange> words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    // The pieces between boundaries include blanks and punctuation, which the letter test drops.
    // "Open %s file2 now" yields {0, 4} and {14, 3}: the "s" is hidden and "file2" has a digit. An
    // empty text has no next boundary and so gives no words.
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        bool letter = false;
        bool usable = true;
        for (qsizetype i = start; i < end && usable; ++i) {
            const QChar c = text.at(i);
            if (hidden.at(i) || c.isDigit())
                usable = false;
            else if (c.isLetter())
                letter = true;
        }
        if (letter && usable)
            words.append(WordRange{int(start), int(end - start)});
        start = end;
    }
    return words;
}

} // namespace Sonnet
