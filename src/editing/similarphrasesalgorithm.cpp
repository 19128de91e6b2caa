/*
 * Rates how alike two byte strings are and filters a candidate list by that rating. findMatches()
 * scores the candidates with jaroSimilarity(), keeps those above the threshold and sorts them;
 * jaroWinklerSimilarity() refines the same score, but findMatches() does not use it.
 */
#include "editing/similarphrasesalgorithm.h"

#include <algorithm>
#include <vector>

double jaroSimilarity(const std::string& s1, const std::string& s2)
{
    const int l1 = int(s1.size());
    const int l2 = int(s2.size());
    if (l1 == 0 || l2 == 0)
        return 0.0;

    // Equal bytes pair up only within this distance: two lengths of 6 give 6 / 2 - 1 = 2. The
    // lower bound matters for two one-byte strings, where -1 would compare nothing.
    const int window = std::max(0, std::max(l1, l2) / 2 - 1);
    std::vector<bool> matched1(size_t(l1), false);
    std::vector<bool> matched2(size_t(l2), false);
    int m = 0;
    for (int i = 0; i < l1; ++i) {
        const int end = std::min(l2, i + window + 1);
        for (int j = std::max(0, i - window); j < end; ++j) {
            if (!matched2[size_t(j)] && s2[size_t(j)] == s1[size_t(i)]) {
                matched1[size_t(i)] = true;
                matched2[size_t(j)] = true;
                ++m;
                break;
            }
        }
    }
    if (m == 0)
        return 0.0;

    int mismatched = 0;
    int j = 0;
    for (int i = 0; i < l1; ++i) {
        if (!matched1[size_t(i)])
            continue;
        // Both sides have m marked bytes, so this stops before the end of matched2.
        while (!matched2[size_t(j)])
            ++j;
        if (s1[size_t(i)] != s2[size_t(j)])
            ++mismatched;
        ++j;
    }
    // "MARTHA" and "MARHTA" pair all 6 bytes but differ at two places, T/H and H/T, which makes
    // one transposition and a score of about 0.944.
    const int t = mismatched / 2;

    const double third = 0.3333333333333333;
    const double q = m * third;
    return q / l1 + q / l2 + (m - t) * third / m;
}

double jaroWinklerSimilarity(const std::string& s1, const std::string& s2)
{
    const double j = jaroSimilarity(s1, s2);
    if (!(j > 0.7))
        return j;
    const size_t limit = std::min<size_t>({4, s1.size(), s2.size()});
    size_t prefix = 0;
    while (prefix < limit && s1[prefix] == s2[prefix])
        ++prefix;
    // For the same pair the prefix is 3, so 0.944 rises by 0.056 * 0.3 to about 0.961.
    return j + (1 - j) * (double(prefix) * 0.1);
}

namespace SimilarPhrasesAlgorithm {

float similarity(const QString& a, const QString& b)
{
    return float(jaroSimilarity(a.toStdString(), b.toStdString()));
}

QList<MatchedPhrase> findMatches(const QString& phrase, const QList<QString>& candidates)
{
    // The phrase is converted once, not again for every candidate.
    const std::string lowered = phrase.toLower().toStdString();
    QList<MatchedPhrase> matches;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const float score = float(jaroSimilarity(lowered, candidates.at(i).toLower().toStdString()));
        if (score > 0.75f)
            matches.append(MatchedPhrase{qint32(i), score});
    }
    // The stored index survives the reordering. Candidates with equal scores come in no fixed
    // order.
    std::sort(matches.begin(), matches.end(),
              [](const MatchedPhrase& a, const MatchedPhrase& b) { return a.score > b.score; });
    return matches;
}

} // namespace SimilarPhrasesAlgorithm
