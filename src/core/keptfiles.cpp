/*
 * Boils the inputs of one save down to a digest and remembers such digests by path. The parts are
 * gathered in a buffer of 8192 bytes, which goes through two differently seeded hash chains when
 * the next part does not fit and again in result. Each hash call starts from the value the last
 * one gave, so where the bytes are cut shapes the digest: different ways of adding the same parts
 * must cut alike. KeptFiles holds the digests in a map behind a mutex.
 */
#include "core/keptfiles.h"

#include <QMutexLocker>

#include <cstring>

// m_pending stays uninitialised, which spares clearing it for each digest: only its first
// m_pendingSize bytes are read.
SaveInputs::SaveInputs() = default;

namespace {

/// Writes Latin-1 bytes at out as the UTF-16 code units of the string they make; returns the end.
char* putWidened(char* out, QByteArrayView latin1)
{
    for (const char c : latin1) {
        // Through uchar, since char may be signed: the byte 0xE9 must become 0x00E9, not 0xFFE9.
        const char16_t unit = uchar(c);
        // Copied, not assigned through a pointer: one-byte flags can leave out at an odd address.
        std::memcpy(out, &unit, sizeof unit);
        out += sizeof unit;
    }
    return out;
}

} // namespace

void SaveInputs::addBytes(const QByteArray* bytes)
{
    addNumber(bytes ? bytes->size() : -1);
    if (bytes)
        add(bytes->constData(), bytes->size());
}

void SaveInputs::addText(const QString& text)
{
    // No size is -1, so null and empty differ here; add then copies nothing for either.
    addNumber(text.isNull() ? -1 : text.size());
    add(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
}

void SaveInputs::addText(const CompactText& text)
{
    const QByteArrayView kept = text.keptBytes();
    if (text.isNull()) {
        addNumber(-1);
        return;
    }
    if (text.isWide()) {
        // Counted in UTF-16 units, as QString::size counts: six bytes give 3.
        addNumber(kept.size() / qsizetype(sizeof(char16_t)));
        add(kept.data(), kept.size());
        return;
    }
    // Latin-1 widened to UTF-16 as it goes in, in the same pieces as add() would take the
    // string's bytes: the digest is the string's.
    addNumber(kept.size());
    const qsizetype size = kept.size() * qsizetype(sizeof(char16_t));
    const qsizetype capacity = qsizetype(m_pending.size());
    // The test add makes, on the widened size: a flush at another point would change the digest.
    if (m_pendingSize + size > capacity)
        flush();
    // True from 2049 characters on (4098 bytes, over half the buffer).
    if (size > capacity / 2) {
        const QString wide = QString::fromLatin1(kept);
        hash(reinterpret_cast<const char*>(wide.constData()), size);
        return;
    }
    putWidened(m_pending.data() + m_pendingSize, kept);
    m_pendingSize += size;
}

void SaveInputs::addFlag(bool flag)
{
    add(flag ? "1" : "0", 1);
}

void SaveInputs::addNumber(qint64 number)
{
    add(reinterpret_cast<const char*>(&number), sizeof number);
}

void SaveInputs::addTranslationParts(qint64 ordinal, const QString& pluralForm, const CompactText& text, bool approved,
                                     bool sourceChanged, qint64 sortId)
{
    // Where all of them fit, none of the steps one by one would flush or hash a part on its
    // own: the bytes pending are the same.
    const QByteArrayView kept = text.keptBytes();
    const qsizetype pluralSize = pluralForm.size() * qsizetype(sizeof(QChar));
    const qsizetype textSize = text.isWide() ? kept.size() : kept.size() * qsizetype(sizeof(char16_t));
    const qsizetype capacity = qsizetype(m_pending.size());
    // Four numbers (ordinal, two lengths, sortId) and two flags. A plural form of 3 characters and
    // a Latin-1 text of 10 make 32 + 6 + 20 + 2 = 60 bytes; with 8140 pending that is 8200, too
    // many, and the parts go in one by one.
    const qsizetype total = 4 * qsizetype(sizeof(qint64)) + pluralSize + textSize + 2;
    if (pluralSize > capacity / 2 || textSize > capacity / 2 || m_pendingSize + total > capacity) {
        addNumber(ordinal);
        addText(pluralForm);
        addText(text);
        addFlag(approved);
        addFlag(sourceChanged);
        addNumber(sortId);
        return;
    }
    char* out = m_pending.data() + m_pendingSize;
    const auto put = [&out](const void* data, qsizetype size) {
        std::memcpy(out, data, size_t(size));
        out += size;
    };
    const auto putNumber = [&put](qint64 number) { put(&number, sizeof number); };
    putNumber(ordinal);
    putNumber(pluralForm.isNull() ? -1 : pluralForm.size());
    put(pluralForm.constData(), pluralSize);
    // An untranslated text, half the translations of many projects, goes in as its length alone.
    if (text.isNull()) {
        putNumber(-1);
    } else if (text.isWide()) {
        putNumber(kept.size() / qsizetype(sizeof(char16_t)));
        put(kept.data(), kept.size());
    } else {
        putNumber(kept.size());
        out = putWidened(out, kept);
    }
    put(approved ? "1" : "0", 1);
    put(sourceChanged ? "1" : "0", 1);
    putNumber(sortId);
    m_pendingSize = out - m_pending.data();
}

QByteArray SaveInputs::result()
{
    // The last parts may still be pending. Call this once all parts are in, as it cuts the bytes
    // here.
    flush();
    return QByteArray(reinterpret_cast<const char*>(m_hash), sizeof m_hash);
}

void SaveInputs::add(const char* data, qsizetype size)
{
    const qsizetype capacity = qsizetype(m_pending.size());
    if (m_pendingSize + size > capacity)
        flush();
    if (size > capacity / 2) {
        hash(data, size);
        return;
    }
    std::memcpy(m_pending.data() + m_pendingSize, data, size_t(size));
    m_pendingSize += size;
}

void SaveInputs::flush()
{
    if (m_pendingSize > 0)
        hash(m_pending.data(), m_pendingSize);
    m_pendingSize = 0;
}

void SaveInputs::hash(const char* data, qsizetype size)
{
    // Both chains take the same bytes; only their seeds set them apart.
    for (size_t& h : m_hash)
        h = qHashBits(data, size_t(size), h);
}

// Paths are compared as given, so callers must spell a file's path the same way in each call.
bool KeptFiles::contains(const QString& path, const QByteArray& inputs)
{
    const QMutexLocker lock(&m_mutex);
    const auto it = m_inputs.constFind(path);
    return it != m_inputs.constEnd() && *it == inputs;
}

bool KeptFiles::has(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    return m_inputs.contains(path);
}

void KeptFiles::set(const QString& path, const QByteArray& inputs, bool kept)
{
    const QMutexLocker lock(&m_mutex);
    if (kept)
        m_inputs.insert(path, inputs);
    else
        m_inputs.remove(path);
}
