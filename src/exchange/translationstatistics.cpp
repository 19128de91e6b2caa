#include "exchange/translationstatistics.h"

#include "core/compacttext.h"

#include "model/conceptnode.h"
#include "model/translation.h"

#include <QHash>

void countWords(QStringView text, qsizetype* words, qsizetype* letters)
{
    // One pass over the code points: a regular expression split made a list of strings of
    // every text, the most of what counting a large project cost.
    bool inWord = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text[i].unicode();
        int units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (QChar::isLetter(c)) {
            if (!inWord)
                ++*words;
            inWord = true;
            *letters += units;
        } else {
            inWord = false;
        }
        i += units - 1;
    }
}

namespace {

/// Adds the words and letters of a text kept as Latin-1 bytes, as countWords does for its
/// characters; whether it is blank (white space alone, as a trimmed text is empty).
bool countLatin1Words(QByteArrayView bytes, qsizetype* words, qsizetype* letters)
{
    bool blank = true;
    bool inWord = false;
    for (const char byte : bytes) {
        const char16_t c = uchar(byte);
        if (QChar::isLetter(c)) {
            if (!inWord)
                ++*words;
            inWord = true;
            ++*letters;
        } else {
            inWord = false;
        }
        blank = blank && QChar::isSpace(c);
    }
    return blank;
}

/// Adds the translation's words and letters; whether its text is blank. A text kept as
/// Latin-1 bytes is read as it is kept, without a string made of it.
bool countTranslation(const Translation& translation, LanguageStatistics* figures)
{
    const CompactText* kept = translation.keptText();
    if (kept && !kept->isWide())
        return countLatin1Words(kept->keptBytes(), &figures->words, &figures->characters);
    const QString text = translation.text();
    countWords(text, &figures->words, &figures->characters);
    return QStringView(text).trimmed().isEmpty();
}

} // namespace

QList<LanguageStatistics> countStatistics(const QList<ConceptNode*>& concepts, const QStringList& languages)
{
    QList<LanguageStatistics> figures(languages.size());
    QHash<QString, qsizetype> rows;
    for (qsizetype i = languages.size() - 1; i >= 0; --i)
        rows.insert(languages.at(i), i);
    // One pass over each ID's translations, which stand grouped by language (one per plural
    // form): a look-up per language of each ID, no list made per ID and language.
    for (const ConceptNode* conceptNode : concepts) {
        const PropertyListT<Translation>* translations = conceptNode->translations();
        const int count = translations->count();
        for (int begin = 0, end = 0; begin < count; begin = end) {
            const Translation* first = translations->at(begin);
            const QString& language = first->languageRef();
            end = begin + 1;
            while (end < count && translations->at(end)->isOf(language))
                ++end;
            const auto row = rows.constFind(language);
            if (row == rows.cend())
                continue;
            LanguageStatistics& counted = figures[*row];
            bool anyBlank = false;
            for (int i = begin; i < end; ++i)
                anyBlank = countTranslation(*translations->at(i), &counted) || anyBlank;
            if (first->isApproved())
                ++counted.approved;
            if (!anyBlank)
                ++counted.translated;
        }
    }
    for (LanguageStatistics& counted : figures)
        counted.untranslated = concepts.size() - counted.translated;
    return figures;
}
