#include "core/keptfiles.h"

#include <QByteArrayView>
#include <QMutexLocker>

SaveInputs::SaveInputs()
    : m_hash(QCryptographicHash::Blake2b_256)
{
}

void SaveInputs::addBytes(const QByteArray* bytes)
{
    addNumber(bytes ? bytes->size() : -1);
    if (bytes)
        m_hash.addData(*bytes);
}

void SaveInputs::addText(const QString& text)
{
    addNumber(text.isNull() ? -1 : text.size());
    m_hash.addData(
        QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar))));
}

void SaveInputs::addFlag(bool flag)
{
    m_hash.addData(QByteArrayView(flag ? "1" : "0", 1));
}

void SaveInputs::addNumber(qint64 number)
{
    m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(&number), sizeof number));
}

QByteArray SaveInputs::result() const
{
    return m_hash.result();
}

bool KeptFiles::contains(const QString& path, const QByteArray& inputs)
{
    const QMutexLocker lock(&m_mutex);
    const auto it = m_inputs.constFind(path);
    return it != m_inputs.constEnd() && *it == inputs;
}

void KeptFiles::set(const QString& path, const QByteArray& inputs, bool kept)
{
    const QMutexLocker lock(&m_mutex);
    if (kept)
        m_inputs.insert(path, inputs);
    else
        m_inputs.remove(path);
}
