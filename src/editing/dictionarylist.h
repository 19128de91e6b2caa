#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

/// Which downloadable dictionary archive serves which language code. The table is compiled
/// in (":/dictionaries.json") and shared by every instance; it is read when the first
/// instance is made and again only while it is still empty. Codes are matched exactly.
class DictionaryList
{
public:
    DictionaryList();

    /// Every code of the table, sorted.
    QStringList languages() const;
    bool hasDictionary(const QString& code) const;
    /// The archive's download address; empty when the table has no such code.
    QUrl downloadUrl(const QString& code) const;
    /// Writes to the log which codes of the table the program does not know and which known
    /// codes have no dictionary (with the bare-language fallback where there is one).
    void logCoverage() const;
};
