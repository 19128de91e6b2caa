#include "exchange/translationstatistics.h"

#include "model/conceptnode.h"
#include "model/translation.h"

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

LanguageStatistics countLanguageStatistics(const QList<ConceptNode*>& concepts, const QString& language)
{
    LanguageStatistics figures;
    for (const ConceptNode* conceptNode : concepts) {
        const QList<Translation*> translations = conceptNode->translationsForLanguage(language);
        // Nothing to read: untranslated and not approved.
        if (translations.isEmpty())
            continue;
        bool anyBlank = false;
        for (const Translation* translation : translations) {
            const QString text = translation->text();
            countWords(text, &figures.words, &figures.characters);
            if (QStringView(text).trimmed().isEmpty())
                anyBlank = true;
        }
        if (translations.first()->isApproved())
            ++figures.approved;
        if (!anyBlank)
            ++figures.translated;
    }
    figures.untranslated = concepts.size() - figures.translated;
    return figures;
}
