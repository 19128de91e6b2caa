#include "loaders/gettext/poappendedentries.h"

#include <algorithm>

#include <QMutexLocker>

namespace {

/// Entries kept at most: a few times the messages of a large catalogue.
constexpr qsizetype maxKnown = 1 << 16;

// The writer tells an absent string from an empty one.
bool sameString(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}

bool sameStrings(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameString(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

size_t hashString(const QString& text, size_t seed)
{
    return text.isNull() ? qHash(seed, size_t(0x9e3779b9)) : qHash(text, seed);
}

size_t hashStrings(const QStringList& texts, size_t seed)
{
    seed = qHash(texts.size(), seed);
    for (const QString& text : texts)
        seed = hashString(text, seed);
    return seed;
}

} // namespace

size_t POAppendedEntries::hashOf(const POEntry& entry, int wrapWidth)
{
    size_t seed = qHash(wrapWidth, size_t(1));
    seed = hashString(entry.msgid(), seed);
    seed = hashString(entry.msgidPlural(), seed);
    seed = hashString(entry.msgctxt(), seed);
    seed = hashStrings(entry.msgstr(), seed);
    seed = hashStrings(entry.flags(), seed);
    seed = hashStrings(entry.references(), seed);
    seed = hashStrings(entry.translatorComments(), seed);
    seed = hashStrings(entry.extractedComments(), seed);
    return hashStrings(entry.previous(), seed);
}

bool POAppendedEntries::same(const POEntry& a, const POEntry& b)
{
    return sameString(a.msgid(), b.msgid()) && sameString(a.msgidPlural(), b.msgidPlural())
        && sameString(a.msgctxt(), b.msgctxt()) && sameStrings(a.msgstr(), b.msgstr())
        && sameStrings(a.flags(), b.flags()) && sameStrings(a.references(), b.references())
        && sameStrings(a.translatorComments(), b.translatorComments())
        && sameStrings(a.extractedComments(), b.extractedComments()) && sameStrings(a.previous(), b.previous());
}

const POAppendedEntries::Known* POAppendedEntries::lookUp(size_t hash, const POEntry& entry, int wrapWidth) const
{
    for (auto it = m_known.constFind(hash); it != m_known.constEnd() && it.key() == hash; ++it) {
        if (it->wrapWidth == wrapWidth && same(it->entry, entry))
            return &*it;
    }
    return nullptr;
}

int POAppendedEntries::keyWidth(const POEntry& entry, int wrapWidth)
{
    if (wrapWidth == -1)
        return -1;
    // As writeKeyword writes a short plain string whether or not the file is wrapped.
    const auto fits = [wrapWidth](qsizetype prefix, const QString& text) {
        return text.size() <= wrapWidth - 2 - prefix && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                   const char16_t u = c.unicode();
                   return u >= 0x20 && u < 0x7f && u != u'"' && u != u'\\';
               });
    };
    static constexpr qsizetype msgctxt = 8, msgid = 6, msgidPlural = 13, msgstr = 7;
    if ((!entry.msgctxt().isNull() && !fits(msgctxt, entry.msgctxt())) || !fits(msgid, entry.msgid()))
        return wrapWidth;
    const QStringList& texts = entry.msgstr();
    if (!entry.hasPlural())
        return fits(msgstr, texts.value(0)) ? -1 : wrapWidth;
    if (!fits(msgidPlural, entry.msgidPlural()))
        return wrapWidth;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // "msgstr[i] "
        if (!fits(9 + QString::number(i).size(), texts.at(i)))
            return wrapWidth;
    }
    return -1;
}

std::optional<POAppendedEntries::Written> POAppendedEntries::find(const POEntry& entry, int wrapWidth) const
{
    wrapWidth = keyWidth(entry, wrapWidth);
    const size_t hash = hashOf(entry, wrapWidth);
    const QMutexLocker lock(&m_mutex);
    if (const Known* known = lookUp(hash, entry, wrapWidth))
        return known->written;
    return std::nullopt;
}

void POAppendedEntries::keep(const POEntry& entry, int wrapWidth, const Written& written)
{
    wrapWidth = keyWidth(entry, wrapWidth);
    const size_t hash = hashOf(entry, wrapWidth);
    const QMutexLocker lock(&m_mutex);
    if (m_known.size() >= maxKnown || lookUp(hash, entry, wrapWidth))
        return;
    m_known.insert(hash, Known{entry, wrapWidth, written});
}

void POAppendedEntries::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_known.clear();
}
