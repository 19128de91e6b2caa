/*
 * Keeps what a project knows about its translation files and answers whether a save may write one,
 * whether its bytes changed on disk, and whether it still stands for the project's present state.
 * The records are held in separate sets and hashes that share one form of file name, so each
 * access has to go through key(). A file is recorded as read, unread or missing, and each of these
 * replaces the other two.
 */
#include "model/translationfilestates.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

// canonicalFilePath() resolves links and is empty for a file that does not exist, hence the second
// form. Two spellings of one existing file thus share their records.
QString TranslationFileStates::key(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void TranslationFileStates::setRead(const QString& file)
{
    const QString name = key(file);
    // Leaving the other two containers keeps the file in one of the three at most; writeBlocker
    // relies on this.
    m_unreadReasons.remove(name);
    m_missing.remove(name);
    m_read.insert(name);
}

void TranslationFileStates::setUnread(const QString& file, const QString& reason)
{
    const QString name = key(file);
    m_read.remove(name);
    m_missing.remove(name);
    m_unreadReasons.insert(name, reason);
}

void TranslationFileStates::setMissing(const QString& file)
{
    setMissing(file, QString());
}

void TranslationFileStates::setMissing(const QString& file, const QString& reason)
{
    const QString name = key(file);
    m_read.remove(name);
    m_unreadReasons.remove(name);
    m_missing.insert(name, reason);
    // The default state says that no file was there, so changedSinceRead answers true once one
    // appears.
    m_contentStates.insert(name, FileContentState());
}

QString TranslationFileStates::writeBlocker(const QString& file) const
{
    const QString name = key(file);
    // This has to come before the test for existence: a missing file usually does not exist, and
    // that test would let a save create it.
    if (const auto missing = m_missing.constFind(name); missing != m_missing.cend())
        return missing->isEmpty() ? tr("it was missing when the project was opened") : *missing;
    const QFileInfo info(file);
    if (!info.exists())
        return QString();
    if (m_read.contains(name))
        return QString();
    // The value is empty both for a file never recorded and for one recorded without a reason;
    // both get the general text.
    const QString reason = m_unreadReasons.value(name);
    return reason.isEmpty() ? tr("it was not read since the project was opened") : reason;
}

// After this, writeBlocker refuses every existing file until it is recorded as read again.
void TranslationFileStates::clear()
{
    m_read.clear();
    m_unreadReasons.clear();
    m_missing.clear();
    m_contentStates.clear();
    m_fingerprints.clear();
    m_readOrders.clear();
    m_changedBySave.clear();
    m_owedWrites.clear();
}

std::optional<int> TranslationFileStates::orderReadUnder(const QString& file) const
{
    const auto found = m_readOrders.constFind(key(file));
    return found == m_readOrders.constEnd() ? std::nullopt : std::optional<int>(*found);
}

void TranslationFileStates::setContentState(const QString& file, const FileContentState& state)
{
    m_contentStates.insert(key(file), state);
}

std::optional<FileContentState> TranslationFileStates::contentState(const QString& file) const
{
    const auto it = m_contentStates.constFind(key(file));
    if (it == m_contentStates.constEnd())
        return std::nullopt;
    return *it;
}

bool TranslationFileStates::changedSinceRead(const QString& file) const
{
    const std::optional<FileContentState> recorded = contentState(file);
    if (!recorded)
        return false;
    // The size first: most changes show there without reading the file.
    const QFileInfo info(file);
    // Catches both a file that went away and one that appeared since.
    if (info.isFile() != recorded->exists)
        return true;
    if (!recorded->exists)
        return false;
    if (info.size() != recorded->size)
        return true;
    // The sizes agree here, so only the hash can still differ, and the whole file is read for it.
    return !(fileContentState(file) == *recorded);
}

// Replaces the whole list, so digests of earlier states no longer match.
void TranslationFileStates::setFingerprint(const QString& file, const QByteArray& fingerprint)
{
    m_fingerprints.insert(key(file), {fingerprint});
}

void TranslationFileStates::addFingerprint(const QString& file, const QByteArray& fingerprint)
{
    // Saves that leave a file as it is through many states keep only the latest of them.
    constexpr qsizetype kept = 8;
    QList<QByteArray>& fingerprints = m_fingerprints[key(file)];
    // A digest already held moves to the end instead of appearing twice. With eight held,
    // repeating one leaves seven and drops no other; a new one pushes out the oldest.
    fingerprints.removeAll(fingerprint);
    if (fingerprints.size() >= kept)
        fingerprints.removeFirst();
    fingerprints.append(fingerprint);
}

bool TranslationFileStates::holdsFingerprint(const QString& file, const QByteArray& fingerprint) const
{
    // An empty digest never matches, even if one was stored.
    if (fingerprint.isEmpty())
        return false;
    const auto found = m_fingerprints.constFind(key(file));
    return found != m_fingerprints.constEnd() && found->contains(fingerprint);
}
