#include "core/keptfiles.h"

#include <QMutexLocker>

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

void SaveInputs::addText(const CompactText& text)
{
    if (text.isNull()) {
        addNumber(-1);
        return;
    }
    const CompactText::Characters characters = text.characters();
    addNumber(characters.size);
    if (characters.wide)
        add(characters.data, characters.size * qsizetype(sizeof(QChar)));
    else
        addWidened(characters.data, characters.size);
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

void SaveInputs::addWidened(const char* latin1, qsizetype size)
{
    // The parts go to the hash as add would send the string's code units: a digest must not
    // depend on the form a text is kept in.
    const qsizetype bytes = size * qsizetype(sizeof(char16_t));
    const qsizetype capacity = qsizetype(m_pending.size());
    if (bytes > capacity / 2) {
        const QString text = QString::fromLatin1(latin1, size);
        add(reinterpret_cast<const char*>(text.constData()), bytes);
        return;
    }
    if (m_pendingSize + bytes > capacity)
        flush();
    char* out = m_pending.data() + m_pendingSize;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = uchar(latin1[i]);
        std::memcpy(out + 2 * i, &unit, sizeof unit);
    }
    m_pendingSize += bytes;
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
