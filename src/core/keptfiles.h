#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QString>

/// A digest of what the save of one file is made from. Each part goes in with its length, so
/// that no two sequences of parts hash alike.
class SaveInputs
{
public:
    SaveInputs();

    /// Bytes, or none (null) as a part of its own.
    void addBytes(const QByteArray* bytes);
    /// A null text differs from an empty one.
    void addText(const QString& text);
    void addFlag(bool flag);
    void addNumber(qint64 number);
    QByteArray result() const;

private:
    QCryptographicHash m_hash;
};

/// For each file, the inputs of the last save that gave back the very bytes the file held: a
/// save from the same inputs gives them again, so it need not be worked out nor written.
/// Shared by the threads that save files at once.
class KeptFiles
{
public:
    bool contains(const QString& path, const QByteArray& inputs);
    /// Records the inputs when the save gave back the file's bytes (kept), else forgets the file.
    void set(const QString& path, const QByteArray& inputs, bool kept);

private:
    QMutex m_mutex;
    QHash<QString, QByteArray> m_inputs;
};
