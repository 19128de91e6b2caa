#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class ConceptNode;

/// What one language of a project holds: how many IDs are untranslated, translated and
/// approved, and the words and letters of its texts.
struct LanguageStatistics
{
    qsizetype untranslated = 0;
    qsizetype translated = 0;
    qsizetype approved = 0;
    qsizetype words = 0;
    qsizetype characters = 0;
};

/// Words are maximal runs of Unicode letters; digits, spaces and punctuation separate them
/// and are not counted. Adds the text's words and letters (in UTF-16 code units).
void countWords(QStringView text, qsizetype* words, qsizetype* letters);

/// The figures of each language over the IDs, in the order of the languages. An ID is
/// translated when none of its translations in the language (one per plural form) is blank,
/// approved when its first one is; an ID without a translation in the language counts as
/// untranslated and not approved.
QList<LanguageStatistics> countStatistics(const QList<ConceptNode*>& concepts, const QStringList& languages);
