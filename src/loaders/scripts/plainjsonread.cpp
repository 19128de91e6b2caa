// The plain JSON road's reader: the texts an import of a file reports.

#include "loaders/scripts/plainjsoninternal.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace PlainJson {

using namespace detail;

namespace {

// Reads a file's texts as the script's import does. A reader that sends nothing only checks
// that the file holds nothing unusual, making no string of a text; the one that sends hands
// each batch on as soon as it is full, as the script does.
template<bool Sends>
class TextReader
{
public:
    TextReader(const QString& text, const QString& delimiter, bool split,
               const std::function<void(const ImportBatch&)>* send)
        : m_p(reinterpret_cast<const char16_t*>(text.constData()))
        , m_n(text.size())
        , m_delimiter(delimiter)
        , m_split(split)
        , m_send(send)
    {
    }

    bool read()
    {
        ws();
        if (m_pos >= m_n || m_p[m_pos] != u'{' || !object(0))
            return false;
        ws();
        if (m_pos != m_n)
            return false;
        if constexpr (Sends) {
            if (!m_batch.texts.isEmpty())
                (*m_send)(m_batch);
        }
        return true;
    }

    /// Whether two keys of the file read may spell one ID ("a.b" beside "a": {"b": ...}): one
    /// key holds the delimiter and another object is nested.
    bool maySpellAnIdTwice() const { return m_dottedKey && m_nested; }
    /// Makes the reading decline a file where two keys spell the ID of a text: the script
    /// reads it and tells where.
    void declineIdsSpelledTwice() { m_ids.emplace(); }

private:
    void ws()
    {
        while (m_pos < m_n && isJsonSpace(m_p[m_pos]))
            ++m_pos;
    }

    // The literal at m_pos, which opens with a quote; its value where `value` is given.
    bool string(QString* value)
    {
        qsizetype i = m_pos + 1;
        while (i < m_n) {
            const char16_t c = m_p[i];
            if (c == u'"') {
                if (value)
                    *value = QString(reinterpret_cast<const QChar*>(m_p + m_pos + 1), i - m_pos - 1);
                m_pos = i + 1;
                return true;
            }
            if (c == u'\\' || c < 0x20)
                break;
            ++i;
        }
        QString decoded;
        qsizetype end = 0;
        if (!decodeLiteral(m_p, m_n, m_pos, value ? value : &decoded, &end))
            return false;
        m_pos = end;
        return true;
    }

    int lineOf(qsizetype at)
    {
        for (; m_counted < at; ++m_counted) {
            if (m_p[m_counted] == u'\n')
                ++m_line;
        }
        return m_line;
    }

    bool object(int depth)
    {
        if (depth >= kMaxNesting)
            return false;
        ++m_pos;
        ws();
        if (m_pos < m_n && m_p[m_pos] == u'}') {
            ++m_pos;
            return true;
        }
        KeySet seen;
        QString key;
        for (;;) {
            ws();
            if (m_pos >= m_n || m_p[m_pos] != u'"')
                return false;
            const qsizetype keyStart = m_pos;
            if (!string(&key) || !seen.insert(key))
                return false;
            if (!m_dottedKey && key.contains(m_delimiter))
                m_dottedKey = true;
            ws();
            if (m_pos >= m_n || m_p[m_pos] != u':')
                return false;
            ++m_pos;
            ws();
            if (m_pos >= m_n)
                return false;
            const char16_t c = m_p[m_pos];
            if (c == u'"') {
                if constexpr (Sends) {
                    QString value;
                    if (!string(&value) || !add(key, value, lineOf(keyStart)))
                        return false;
                } else {
                    if (!string(nullptr) || !countable(key) || (m_ids && !isNewId(key)))
                        return false;
                }
            } else if (c == u'{') {
                m_nested = true;
                m_keys.append(key);
                if (!object(depth + 1))
                    return false;
                m_keys.removeLast();
            } else if (c == u'[') {
                // Lists hold no texts, but objects in them are read on other terms.
                return false;
            } else {
                const qsizetype end = scalarEnd(m_p, m_n, m_pos);
                if (end < 0)
                    return false;
                m_pos = end;
            }
            ws();
            if (m_pos < m_n && m_p[m_pos] == u',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_n && m_p[m_pos] == u'}') {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    // The segments a key makes: split at the delimiter, unless that makes empty segments.
    QStringList splitKey(const QString& key) const
    {
        if (!key.contains(m_delimiter))
            return {key};
        const QStringList parts = key.split(m_delimiter);
        if (std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part.isEmpty(); }))
            return {key};
        return parts;
    }

    bool splitsAny(const QString& key) const
    {
        return key.contains(m_delimiter) || std::any_of(m_keys.cbegin(), m_keys.cend(), [this](const QString& k) {
                   return k.contains(m_delimiter);
               });
    }

    // Whether the ID of the text at the key goes to the importer in a batch: a longer one
    // goes on its own in the script.
    bool countable(const QString& key) const
    {
        if (!m_split || !splitsAny(key))
            return m_split ? m_keys.size() + 1 < 0xFFFF : true;
        qsizetype count = splitKey(key).size();
        for (const QString& k : m_keys)
            count += splitKey(k).size();
        return count < 0xFFFF;
    }

    // Whether no text read before had the ID of the text at the key.
    bool isNewId(const QString& key)
    {
        QString id;
        for (const QString& k : std::as_const(m_keys)) {
            id += k;
            id += m_delimiter;
        }
        id += key;
        const qsizetype known = m_ids->size();
        m_ids->insert(id);
        return m_ids->size() != known;
    }

    bool add(const QString& key, const QString& value, int line)
    {
        ImportBatch& batch = m_batch;
        const qsizetype before = batch.segments.size();
        if (!m_split) {
            QString id;
            for (const QString& k : std::as_const(m_keys)) {
                id += k;
                id += m_delimiter;
            }
            batch.segments.append(id + key);
        } else if (!splitsAny(key)) {
            batch.segments.append(m_keys);
            batch.segments.append(key);
        } else {
            for (const QString& k : std::as_const(m_keys))
                batch.segments.append(splitKey(k));
            batch.segments.append(splitKey(key));
        }
        const qsizetype count = batch.segments.size() - before;
        if (count >= 0xFFFF)
            return false;
        batch.counts.append(QChar(char16_t(count)));
        batch.texts.append(value);
        batch.lines.append(line);
        if (batch.texts.size() >= kImportBatch) {
            (*m_send)(batch);
            batch = ImportBatch();
        }
        return true;
    }

    const char16_t* m_p;
    qsizetype m_n;
    qsizetype m_pos = 0;
    qsizetype m_counted = 0;
    int m_line = 1;
    QString m_delimiter;
    bool m_split;
    bool m_dottedKey = false;
    bool m_nested = false;
    std::optional<QSet<QString>> m_ids;
    QStringList m_keys;
    const std::function<void(const ImportBatch&)>* m_send;
    ImportBatch m_batch;
};

} // namespace

bool readTexts(const QString& text, const QString& delimiter, bool split,
               const std::function<void(const ImportBatch&)>& send)
{
    if (delimiter.isEmpty())
        return false;
    // The file is checked whole first: the script must read a file it would decline
    // partway, and what was sent by then would come twice.
    TextReader<false> check(text, delimiter, split, nullptr);
    if (!check.read())
        return false;
    if (check.maySpellAnIdTwice()) {
        TextReader<false> ids(text, delimiter, split, nullptr);
        ids.declineIdsSpelledTwice();
        if (!ids.read())
            return false;
    }
    const bool read = TextReader<true>(text, delimiter, split, &send).read();
    Q_ASSERT(read);
    return read;
}

} // namespace PlainJson
