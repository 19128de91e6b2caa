#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// What the language finder asks of a PO file: the msgids of its entries in their order, joined
/// by blanks (an entry without one gives an empty one), and the "Language" field of its header
/// (null for none).
struct POFileIds
{
    QString joinedIds;
    /// Where each msgid ends in joinedIds.
    QList<qsizetype> idEnds;
    QString language;

    /// Each msgid, a view of joinedIds.
    QList<QStringView> ids() const;
    void appendId(QStringView id)
    {
        startId();
        joinedIds += id;
        endId();
    }
    /// The next msgid's text is appended to joinedIds between these two.
    void startId()
    {
        if (!idEnds.isEmpty())
            joinedIds += u' ';
    }
    void endId() { idEnds.append(joinedIds.size()); }
};

/// Reads what POFileIds holds from the bytes of a PO file as a parse of them (POFile::fromBytes)
/// gives it, without making the entries: a drop's files are examined before any of them is
/// loaded. Only files in UTF-8 (however the header spells it) with line feeds are read so; where the bytes ask for more than the
/// scan tells (another charset, a byte-order mark, a carriage return, a numeric escape, bytes not
/// valid in UTF-8, a line or an entry the parse refuses) it returns nothing and the caller parses
/// them. Throws LexonError (code 9) where the lines up to the header do not parse, as the parse
/// does.
std::optional<POFileIds> scanPOFileIds(const QByteArray& bytes, const QString& path);
