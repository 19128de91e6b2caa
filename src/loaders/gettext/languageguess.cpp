#include "loaders/gettext/languageguess.h"

#include "loaders/gettext/languagecodes.h"

#include <array>
#include <limits>

#include <cstdio> // the detector's header uses FILE without including it
#include <cld2/public/compact_lang_det.h>

namespace {

/// Where a path's text shows a spelling as the path patterns find it (LanguageCodes::
/// pathPatterns: "[_\\W](s)[_\\W]", "[_\\W](s)$", "^(s)[_\\W]"), without the patterns,
/// whose compilation costs more than every guess of a drop together. The separators are
/// what those patterns take for them: any code point but an ASCII letter or digit, a
/// character outside the BMP as one. Each pattern's position is that of the last of its
/// matches as QString::lastIndexOf finds them: matches one after the other, each beginning
/// where the one before it ended.
class SpellingFinder
{
public:
    explicit SpellingFinder(QStringView text)
        : m_text(text)
    {
    }

    /// The position of the last match of each pattern of the spelling, in the patterns'
    /// order; -1 for a pattern without a match.
    std::array<qsizetype, 3> positions(QStringView spelling) const
    {
        const qsizetype size = m_text.size();
        const qsizetype length = spelling.size();
        std::array<qsizetype, 3> found{-1, -1, -1};
        // Between separators, the matches one after the other.
        qsizetype from = 0;
        for (qsizetype at = m_text.indexOf(spelling, 1); at > 0; at = m_text.indexOf(spelling, at + 1)) {
            const qsizetype before = separatorBefore(at);
            const qsizetype start = at - before;
            if (before == 0 || start < from)
                continue;
            const qsizetype after = separatorAt(at + length);
            if (after == 0)
                continue;
            found[0] = start;
            from = at + length + after;
        }
        // At the end ("$" also before a line feed that ends the text).
        for (const qsizetype end : {size, size - 1}) {
            if (end < 0 || (end < size && m_text[end] != u'\n'))
                continue;
            const qsizetype at = end - length;
            if (at <= 0 || m_text.sliced(at, length) != spelling)
                continue;
            const qsizetype before = separatorBefore(at);
            if (before > 0) {
                found[1] = at - before;
                break;
            }
        }
        // At the start.
        if (m_text.startsWith(spelling) && separatorAt(length) > 0)
            found[2] = 0;
        return found;
    }

private:
    static bool isWordCharacter(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    }
    /// The length of the separator at i: 0 for none (a letter, a digit, the end), 2 for a
    /// character outside the BMP.
    qsizetype separatorAt(qsizetype i) const
    {
        if (i >= m_text.size() || isWordCharacter(m_text[i].unicode()))
            return 0;
        return m_text[i].isHighSurrogate() && i + 1 < m_text.size() && m_text[i + 1].isLowSurrogate() ? 2 : 1;
    }
    /// The length of the separator that ends just before i, as separatorAt.
    qsizetype separatorBefore(qsizetype i) const
    {
        if (i <= 0 || isWordCharacter(m_text[i - 1].unicode()))
            return 0;
        return m_text[i - 1].isLowSurrogate() && i >= 2 && m_text[i - 2].isHighSurrogate() ? 2 : 1;
    }

    QStringView m_text;
};

/// Whether every surrogate of the text is one of a pair: the patterns match nothing in
/// text that is not well-formed.
bool isWellFormed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

} // namespace

QString guessLanguageFromPath(const LanguageCodes& codes, const QString& path, const QString& prefix)
{
    QString text = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
    text = text.toLower();
    text.replace(u'\\', u'/');
    if (!isWellFormed(text))
        return QString();

    // The rightmost match wins, so a file name beats its folder; but a spelling is
    // never given up for a shorter one, so a full code beats any alias.
    const SpellingFinder finder(text);
    QString best;
    qsizetype bestPosition = -1;
    for (const QString& spelling : LanguageCodes::pathSpellings()) {
        for (const qsizetype position : finder.positions(spelling)) {
            if (position > bestPosition && spelling.size() >= best.size()) {
                best = spelling;
                bestPosition = position;
            }
        }
    }
    return best.isEmpty() ? QString() : codes.normalizeCode(best);
}

namespace {

thread_local TextLanguageVerdicts* currentVerdicts = nullptr;

} // namespace

TextLanguageVerdicts::TextLanguageVerdicts()
    : m_outer(currentVerdicts)
{
    currentVerdicts = this;
}

TextLanguageVerdicts::~TextLanguageVerdicts()
{
    currentVerdicts = m_outer;
}

QString detectTextLanguage(const LanguageCodes& codes, const QString& text)
{
    // toUtf8 always yields well-formed UTF-8, which is all the detector asks for.
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > std::numeric_limits<int>::max())
        return QString();
    TextLanguageVerdicts* const verdicts = currentVerdicts;
    const size_t hash = verdicts ? qHash(utf8) : 0;
    if (verdicts) {
        for (auto it = verdicts->m_verdicts.constFind(hash); it != verdicts->m_verdicts.constEnd() && it.key() == hash;
             ++it) {
            if (it->text == utf8)
                return it->reliable ? codes.normalizeCode(it->language) : QString();
        }
    }
    bool reliable = false;
    const CLD2::Language language =
        CLD2::DetectLanguage(utf8.constData(), static_cast<int>(utf8.size()), true, &reliable);
    const QString detected = QString::fromLatin1(CLD2::LanguageCode(language));
    if (verdicts)
        verdicts->m_verdicts.insert(hash, {utf8, detected, reliable});
    if (!reliable)
        return QString();
    return codes.normalizeCode(detected);
}

QString sourceLanguageOfText(const QString& text)
{
    const LanguageCodes codes;
    return codes.normalizeCode(detectTextLanguage(codes, text));
}
