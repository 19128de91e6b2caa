#pragma once

#include "core/compacttext.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <array>

/// A digest of what the save of one file is made from. Each part goes in with its length, so
/// that no two sequences of parts hash alike. 128 bits from two differently seeded runs of
/// Qt's hash over the parts, which takes a save's hundreds of megabytes in milliseconds: it
/// tells changed inputs from unchanged ones, though not bytes made to collide on purpose.
class SaveInputs
{
public:
    SaveInputs();

    /// Bytes, or none (null) as a part of its own.
    void addBytes(const QByteArray* bytes);
    /// A null text differs from an empty one.
    void addText(const QString& text);
    /// The same as addText(text.toString()), without making the string.
    void addText(const CompactText& text);
    void addFlag(bool flag);
    void addNumber(qint64 number);
    /// addNumber(ordinal), addText(pluralForm), addText(text), addFlag(approved),
    /// addFlag(sourceChanged) and addNumber(sortId), the parts of a translation: the same
    /// digest, in one step where they fit beside the parts pending.
    void addTranslationParts(qint64 ordinal, const QString& pluralForm, const CompactText& text, bool approved,
                             bool sourceChanged, qint64 sortId);
    QByteArray result();

private:
    void add(const char* data, qsizetype size);
    void flush();
    void hash(const char* data, qsizetype size);

    size_t m_hash[2] = {0x6c78736176650001, 0x6c78736176650002};
    /// Small parts gathered before they go to the hash, which takes one call per part.
    std::array<char, 8192> m_pending;
    qsizetype m_pendingSize = 0;
};

/// For each file, the inputs of the last save that gave back the very bytes the file held: a
/// save from the same inputs gives them again, so it need not be worked out nor written.
/// Shared by the threads that save files at once.
class KeptFiles
{
public:
    bool contains(const QString& path, const QByteArray& inputs);
    /// Whether any inputs are kept for the file: without them contains answers false
    /// whatever the inputs, which then need not be worked out before the save.
    bool has(const QString& path);
    /// Records the inputs when the save gave back the file's bytes (kept), else forgets the file.
    void set(const QString& path, const QByteArray& inputs, bool kept);

private:
    QMutex m_mutex;
    QHash<QString, QByteArray> m_inputs;
};
