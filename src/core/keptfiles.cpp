#include "core/keptfiles.h"

#include "core/compacttext.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

SaveInputs::SaveInputs() = default;

void SaveInputs::addBytes(const QByteArray* bytes)
{
    addNumber(bytes ? bytes->size() : -1);
    if (bytes)
        add(bytes->constData(), bytes->size());
}

void SaveInputs::addText(const QString& text)
{
    addNumber(text.isNull() ? -1 : text.size());
    add(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
}

void SaveInputs::addCompactText(QStringView text, bool isNull)
{
    if (isNull) {
        addNumber(-1);
        return;
    }
    const qsizetype size = text.size();
    addNumber(size);
    const char16_t* units = text.utf16();
    const bool narrow = std::all_of(units, units + size, [](char16_t unit) { return unit < 0x100; });
    if (!narrow) {
        add(&CompactText::Wide, 1);
        add(reinterpret_cast<const char*>(units), size * qsizetype(sizeof(char16_t)));
        return;
    }
    add(&CompactText::Narrow, 1);
    // Narrowed a piece at a time into the pending bytes, as the compact text holds them.
    constexpr qsizetype piece = 1024;
    char narrowed[piece];
    for (qsizetype at = 0; at < size; at += piece) {
        const qsizetype count = std::min(piece, size - at);
        for (qsizetype i = 0; i < count; ++i)
            narrowed[i] = char(units[at + i]);
        add(narrowed, count);
    }
}

void SaveInputs::addCompactText(const CompactText& text)
{
    const QByteArray& kept = text.keptForm();
    if (kept.isNull()) {
        addNumber(-1);
        return;
    }
    const bool wide = !kept.isEmpty() && kept.front() == CompactText::Wide;
    // An empty text may be kept as its tag alone, or as nothing at all.
    if (kept.size() <= 1) {
        addNumber(0);
        add(&CompactText::Narrow, 1);
        return;
    }
    addNumber(wide ? (kept.size() - 1) / 2 : kept.size() - 1);
    add(kept.constData(), kept.size());
}

void SaveInputs::addFlag(bool flag)
{
    add(flag ? "1" : "0", 1);
}

void SaveInputs::addNumber(qint64 number)
{
    add(reinterpret_cast<const char*>(&number), sizeof number);
}

QByteArray SaveInputs::result()
{
    flush();
    return QByteArray(reinterpret_cast<const char*>(m_hash), sizeof m_hash);
}

void SaveInputs::add(const char* data, qsizetype size)
{
    // The hash goes over the parts' bytes in pieces of the buffer's size whatever parts
    // they came in: one text given whole or a piece at a time hashes alike.
    const qsizetype capacity = qsizetype(m_pending.size());
    while (size > 0) {
        const qsizetype count = std::min(size, capacity - m_pendingSize);
        std::memcpy(m_pending.data() + m_pendingSize, data, size_t(count));
        m_pendingSize += count;
        data += count;
        size -= count;
        if (m_pendingSize == capacity)
            flush();
    }
}

void SaveInputs::flush()
{
    if (m_pendingSize > 0)
        hash(m_pending.data(), m_pendingSize);
    m_pendingSize = 0;
}

void SaveInputs::hash(const char* data, qsizetype size)
{
    for (size_t& h : m_hash)
        h = qHashBits(data, size_t(size), h);
}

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
