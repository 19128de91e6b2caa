#pragma once

#include <QList>
#include <QString>
#include <string>

/// Scoring behind the similar-phrase search. Pure functions without shared state: safe
/// on any thread.
namespace SimilarPhrasesAlgorithm {

struct MatchedPhrase
{
    qint32 index = 0; ///< position in the candidate list that was passed in
    float score = 0; ///< similarity from 0 to 1
};

/// The candidates whose Jaro similarity to the phrase (both lower-cased, compared as
/// UTF-8 bytes) is above 0.75, best first.
QList<MatchedPhrase> findMatches(const QString& phrase, const QList<QString>& candidates);
/// The Jaro similarity of the UTF-8 forms of a and b.
float similarity(const QString& a, const QString& b);

} // namespace SimilarPhrasesAlgorithm

/// The Jaro similarity of two byte strings; 0 when either is empty.
double jaroSimilarity(const std::string& s1, const std::string& s2);
/// The Jaro-Winkler similarity: Jaro above 0.7 raised by a common prefix of up to four bytes.
double jaroWinklerSimilarity(const std::string& s1, const std::string& s2);
