// The plain JSON road's rewriter: a file that holds the saved texts in their order, with
// the new texts put in; and the save's front, which tries it before the reorder.

#include "loaders/scripts/plainjsonlayout.h"

#include "model/translationbuffer.h"

#include <utility>
#include <vector>

namespace PlainJson {

using namespace detail;

namespace {

// Rewrites a file that holds the saved texts in their order, in its own units.
template<typename Unit>
class Rewriter : public LayoutReader<Unit>
{
    using Base = LayoutReader<Unit>;
    using Base::m_literalEnd;
    using Base::m_literalEscaped;
    using Base::m_literalValue;
    using Base::m_n;
    using Base::m_p;
    using Base::m_pos;
    using Base::m_spacing;

public:
    using typename Base::Output;
    // Declined means that the file does not fit the saved texts one by one; Unchanged that each
    // text is already there, so no output was built.
    enum class Outcome { Declined, Unchanged, Changed };

    // The saved texts are held by reference and must outlive the rewriter.
    Rewriter(const Unit* p, qsizetype n, const std::vector<SavedText>& saved)
        : Base(p, n)
        , m_saved(saved)
    {
    }

    // Walks the file once, matching each text with the next saved one. Output left from a declined
    // walk is incomplete and must not be taken.
    Outcome rewrite()
    {
        if (!this->readBounds())
            return Outcome::Declined;
        m_pos = this->m_start;
        // Saved texts left over are ones the file lacks, which only the merge can add.
        if (!object(0) || m_pos != this->m_end || m_next != m_saved.size())
            return Outcome::Declined;
        if (!m_changed)
            return Outcome::Unchanged;
        // The rest after the last replaced text. In a file of 50 units with one text replaced at
        // 20 to 25, leaf() has put out units 0 to 20 and the new literal, and 25 to 50 follow
        // here.
        appendUnits(&m_out, m_p + m_copied, m_n - m_copied);
        return Outcome::Changed;
    }

    /// The rewritten file, once rewrite() changed it.
    Output takeOutput() { return std::move(m_out); }

private:
    // Compares a segment with the key last read at that level. Only a match is remembered, by the
    // address of its characters, which holds as long as the saved texts are not changed during the
    // walk.
    bool sameKey(int level, const QString& segment)
    {
        Key& key = m_keys[level];
        // The IDs of one object share its key's segment, mostly the very string: compared
        // once, it need not be read again for every ID below it.
        if (key.matched && key.matched == segment.constData() && key.matchedSize == segment.size())
            return true;
        // An unescaped key is compared in place, without its quotes.
        const bool same =
            key.escaped ? key.value == segment : sameCharacters(m_p + key.start + 1, key.end - key.start - 2, segment);
        if (same) {
            key.matched = segment.constData();
            key.matchedSize = segment.size();
        }
        return same;
    }

    QString keyText(int level) const
    {
        const Key& key = m_keys[level];
        if (key.escaped)
            return key.value;
        return toQString(m_p + key.start + 1, key.end - key.start - 2);
    }

    // Takes the text at m_pos as the next saved one. A different number of keys, or a key that
    // differs, declines the file, since its order is then not the saved one.
    bool leaf(int depth)
    {
        if (m_next >= m_saved.size())
            return false;
        prefetchAhead(m_saved, m_next, kSegments | kTexts);
        const SavedText& saved = m_saved[m_next];
        const QStringList& segments = *saved.segments;
        const qsizetype skipped = saved.skipped;
        // The keys from the top object down must be just the segments not skipped: 3 segments with
        // 1 skipped fit a text at depth 1.
        if (segments.size() - skipped != depth + 1)
            return false;
        for (int i = 0; i <= depth; ++i) {
            if (!sameKey(i, segments.at(skipped + i)))
                return false;
        }
        const qsizetype start = m_pos;
        if (!this->literal(start))
            return false;
        // Texts are compared by their characters, so one that is merely escaped differently counts
        // as the same and keeps its spelling.
        const bool same = m_literalEscaped ? sameText(saved, m_literalValue)
                                           : sameText(saved, m_p + start + 1, m_literalEnd - start - 2);
        if (!same) {
            // Space is reserved at the first change only, for the file and a sixteenth more: 1700
            // units for 1600. An unchanged file costs no buffer.
            if (!m_changed)
                m_out.reserve(m_n + m_n / 16);
            // Everything since the last replaced text goes out as it was, with its keys, spaces
            // and scalars.
            appendUnits(&m_out, m_p + m_copied, start - m_copied);
            appendLiteral(&m_out, this->literalOf(saved));
            m_copied = m_literalEnd;
            m_changed = true;
        }
        m_pos = m_literalEnd;
        ++m_next;
        return true;
    }

    // Expects m_pos on the opening brace and leaves it after the closing one. Spacing other than
    // the layout's for this depth declines the file.
    bool object(int depth)
    {
        if (depth >= kMaxNesting)
            return false;
        ++m_pos;
        m_spacing->at(depth);
        if (!this->gap(m_spacing->opens[depth], u'"')) {
            // An empty object stays as it is, unless the space inside breaks the line.
            while (m_pos < m_n && (m_p[m_pos] == u' ' || m_p[m_pos] == u'\t' || m_p[m_pos] == u'\r'))
                ++m_pos;
            if (m_pos >= m_n || m_p[m_pos] != u'}')
                return false;
            ++m_pos;
            return true;
        }
        if (qsizetype(m_keys.size()) <= depth)
            m_keys.resize(depth + 1);
        KeySet objectKeys;
        for (;;) {
            // Fetched again for each entry, because a nested object may enlarge m_keys and move
            // its elements.
            Key& key = m_keys[depth];
            key.start = m_pos;
            // The slot still holds the previous key's match; left there, sameKey() would accept
            // the old segment for the new key.
            key.matched = nullptr;
            if (!this->literal(m_pos))
                return false;
            key.end = m_literalEnd;
            key.escaped = m_literalEscaped;
            if (m_literalEscaped)
                key.value = m_literalValue;
            m_pos = m_literalEnd;
            if (!this->separator())
                return false;
            const Unit c = m_pos < m_n ? m_p[m_pos] : Unit(0);
            if (c == u'"') {
                if (!leaf(depth))
                    return false;
            } else if (c == u'{') {
                // Keys of objects must not repeat: the document would refuse the file.
                if (!objectKeys.insert(keyText(depth)) || !object(depth + 1))
                    return false;
            } else {
                // Lists hold no texts, but what the writer makes of them is the document's.
                if (c == u'[')
                    return false;
                // A scalar uses up no saved text. It is stepped over and later copied with the
                // units around it.
                const qsizetype end = scalarEnd(m_p, m_n, m_pos);
                if (end < 0)
                    return false;
                m_pos = end;
            }
            if (this->gap(m_spacing->betweens[depth], u'"'))
                continue;
            if (!this->gap(m_spacing->closes[depth], u'}'))
                return false;
            ++m_pos;
            return true;
        }
    }

    // The key last read at one level. Its offsets include the quotes, and value counts only while
    // escaped is set; otherwise it may be left from an earlier key.
    struct Key
    {
        qsizetype start = 0;
        qsizetype end = 0;
        bool escaped = false;
        QString value;
        /// The characters of a segment found equal to the key, which the key's IDs share.
        const QChar* matched = nullptr;
        qsizetype matchedSize = 0;
    };

    const std::vector<SavedText>& m_saved;
    // The saved text expected next; it moves on only when a text has matched its keys.
    size_t m_next = 0;
    std::vector<Key> m_keys;
    Output m_out;
    // The file's units before this one are already in m_out, copied or replaced. It stays 0 until
    // the first change.
    qsizetype m_copied = 0;
    bool m_changed = false;
};

const char16_t kHex[] = u"0123456789abcdef";

void appendEscape(QString* out, char16_t c)
{
    char16_t escape[6] = {u'\\', u'u'};
    for (int digit = 0; digit < 4; ++digit)
        escape[2 + digit] = kHex[(c >> (12 - 4 * digit)) & 0xF];
    out->append(QStringView(escape, 6));
}

} // namespace

namespace detail {

// The rewrite and the reorder of bytes known to be well-formed UTF-8.
RewrittenBytes rewriteValidUtf8(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    RewrittenBytes result;
    Rewriter<uchar> rewriter(reinterpret_cast<const uchar*>(bytes.data()), bytes.size(), saved);
    switch (rewriter.rewrite()) {
    case Rewriter<uchar>::Outcome::Unchanged:
        result.outcome = RewrittenBytes::Outcome::Unchanged;
        break;
    case Rewriter<uchar>::Outcome::Changed:
        result.outcome = RewrittenBytes::Outcome::Changed;
        result.bytes = rewriter.takeOutput();
        break;
    default:
        break;
    }
    return result;
}

} // namespace detail

// A null string means declined, which writeTexts() tests for; an unchanged file gives back the
// text it came with.
QString rewriteTexts(const QString& text, const std::vector<SavedText>& saved)
{
    Rewriter<char16_t> rewriter(reinterpret_cast<const char16_t*>(text.constData()), text.size(), saved);
    switch (rewriter.rewrite()) {
    case Rewriter<char16_t>::Outcome::Unchanged:
        return text;
    case Rewriter<char16_t>::Outcome::Changed:
        return rewriter.takeOutput();
    default:
        return QString();
    }
}

RewrittenBytes rewriteUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved)
{
    // Bytes that are no UTF-8 are the decoder's to report.
    if (!isUtf8(bytes))
        return RewrittenBytes();
    return rewriteValidUtf8(bytes, saved);
}

QString writeTexts(const QString& text, const std::vector<SavedText>& saved, const Placement& placement)
{
    const QString rewritten = rewriteTexts(text, saved);
    return rewritten.isNull() ? mergeTexts(text, saved, placement) : rewritten;
}

// The bytes are checked once here for both the rewrite and the merge, which rely on it.
RewrittenBytes writeUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement& placement)
{
    if (!isUtf8(bytes))
        return RewrittenBytes();
    RewrittenBytes rewritten = rewriteValidUtf8(bytes, saved);
    // Unchanged is a result too; only a declined file goes on to the merge.
    if (rewritten.outcome != RewrittenBytes::Outcome::Declined)
        return rewritten;
    return mergeValidUtf8(bytes, saved, placement);
}

// Makes a JSON literal of the text. Characters that need no escape are gathered into runs: for a"b
// the quote at 1 puts out "a" and the escape, run becomes 2, and the "b" follows after the loop.
QString quote(const QString& text, bool asciiOnly, bool escapeSlash)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'"');
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\' && c != u'/')
            continue;
        // A surrogate may stay only beside its other half, as a lone one has no UTF-8 form. In
        // D83D D83D DE00 the first is escaped, while the other two are a pair.
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        bool paired = false;
        if (surrogate && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF)
            paired = true;
        else if (surrogate && c >= 0xDC00 && i > 0 && p[i - 1] >= 0xD800 && p[i - 1] <= 0xDBFF)
            paired = true;
        // U+2028 and U+2029 are escaped even when other characters beyond ASCII stay, since older
        // JavaScript takes them for line ends.
        const bool plain = (c == u'/' && !escapeSlash) || c == 0x7F
            || (c > 0x7F && !asciiOnly && c != 0x2028 && c != 0x2029 && (!surrogate || paired));
        if (plain)
            continue;
        out.append(QStringView(p + run, i - run));
        run = i + 1;
        switch (c) {
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        case u'/':
            out.append(QLatin1String("\\/"));
            break;
        case 0x08:
            out.append(QLatin1String("\\b"));
            break;
        case 0x0C:
            out.append(QLatin1String("\\f"));
            break;
        case 0x0A:
            out.append(QLatin1String("\\n"));
            break;
        case 0x0D:
            out.append(QLatin1String("\\r"));
            break;
        case 0x09:
            out.append(QLatin1String("\\t"));
            break;
        default:
            appendEscape(&out, c);
        }
    }
    out.append(QStringView(p + run, n - run));
    out.append(u'"');
    return out;
}

} // namespace PlainJson
