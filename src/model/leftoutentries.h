#pragma once

#include "model/translationbuffer.h"

#include <QHash>
#include <QList>
#include <QString>

/// The entries of translation files that their loads left out because the ID tree could not
/// hold their IDs in the file format of that time ("x..y" where IDs are split at the
/// delimiter; each was warned about as skipped), as each file's last load read them. Once
/// the project's IDs become flat, the project takes in those it can hold then
/// (TranslationLoadTools::takeInLeftOutEntries): the session then shows what the next open
/// of the saved project reads, and no file's texts of them are missing from it.
class LeftOutEntries
{
public:
    /// What one file's last load left out.
    struct File
    {
        QString package;
        /// The language of the file's translations.
        QString language;
        QList<BufferedTranslation> translations;
        /// The source texts the file gave the left-out IDs (embedded source texts).
        QList<BufferedTranslation> sourceTexts;
    };

    /// A load read the file again: what an earlier load left out of it goes.
    void forget(const QString& file) { m_files.remove(file); }
    /// The entry of the file, made where there is none.
    File& file(const QString& file) { return m_files[file]; }
    const QHash<QString, File>& files() const { return m_files; }

private:
    QHash<QString, File> m_files;
};
