#pragma once

#include "loaders/xmlcontent.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

/// A resource file as it was read: its bytes and where each text entry (a `data` child of the
/// root that holds a text) stands in them, with the texts read from it. Everything between the
/// entries (the declaration, the schema, the headers, binary resources, comments, the author's
/// white space) is kept as bytes and never looked into: a save copies it. The bytes are UTF-8;
/// those of a UTF-16 file are its text in UTF-8, turned back when written. Never changed once
/// read, so the loads and saves of a session share one table per file.
struct ResxEntryTable
{
    /// A child element of an entry (its first `value` or `comment`); offsets into bytes.
    struct Child
    {
        qsizetype start = -1;
        /// Where its content starts and ends; -1 for an empty element tag (`<value/>`).
        qsizetype contentStart = -1;
        qsizetype contentEnd = -1;
        qsizetype end = -1;
        bool exists() const { return start >= 0; }
        bool empty() const { return contentStart < 0; }
    };
    struct Entry
    {
        /// The "name" attribute as the file spells it.
        QString name;
        /// The texts of the first `value` and `comment` children, as a load reports them.
        QString value;
        QString comment;
        bool hasComment = false;
        /// Its name names no ID a project can hold (see unheldId): the load made no node for it,
        /// so a save keeps it as it stands.
        bool unheld = false;
        /// The line of the entry's start tag.
        int line = 0;
        /// Where the bytes that go and come with the element begin: the comments right above it
        /// (no blank line between) and the white space before them and it.
        qsizetype lead = 0;
        qsizetype start = 0;
        /// Behind the start tag's ">".
        qsizetype tagEnd = 0;
        /// Where the end tag starts; -1 for an empty element tag.
        qsizetype closeStart = -1;
        /// Behind the element.
        qsizetype end = 0;
        Child valueChild;
        Child commentChild;
    };

    /// Null in the tables a loader keeps for the session, which give them back from disk or
    /// from where a save kept them (LoadedFiles); a save splices a copy that holds them (a cheap
    /// one: the lists are shared).
    QByteArray bytes;
    XmlFileEncoding encoding;
    QList<Entry> entries;
    /// The entries of each name, in file order.
    QHash<QString, QList<qsizetype>> byName;
    /// Where the root's content ends (before the white space in front of its end tag): entries
    /// added to the file go here.
    qsizetype tailStart = 0;
    /// Where the root element's start tag ends; for an empty root element (`<root/>`) where its
    /// "/>" begins.
    qsizetype rootTagEnd = 0;
    bool rootIsEmpty = false;

    /// How the file lays out its entries, for the entries a save adds: the white space before
    /// an entry, before its first child and before its end tag, and whether its entries carry
    /// xml:space="preserve" (before or after the name).
    struct Layout
    {
        QByteArray lead;
        QByteArray inner;
        QByteArray close;
        bool preserve = false;
        bool preserveFirst = false;
    };
    Layout layout;
    /// The headers a file this session made starts from: every ID is new to it.
    bool madeNew = false;
    /// Such a file was made as the source language's: every entry it was made with has a
    /// comment, an empty one where the ID has none. Its entries are made again the same way
    /// at every save, whichever language is the source by then.
    bool madeWithComments = false;
    QByteArray lineEnd() const { return encoding.crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n"); }

    QByteArrayView slice(qsizetype from, qsizetype to) const { return QByteArrayView(bytes).sliced(from, to - from); }
    /// Whether the byte is XML white space (space, tab, line feed, carriage return), whatever
    /// the locale.
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    /// Reads the file at path. Throws Error when it cannot be read, LexonError (code 9, with the
    /// file and line) when it is not well-formed XML or no resource file.
    static std::shared_ptr<const ResxEntryTable> read(const QString& path);
    /// The same for the bytes of a file at path; the caller's own to complete.
    static std::shared_ptr<ResxEntryTable> fromBytes(const QByteArray& data, const QString& path);
    /// The bytes of a file in this table's encoding as the table holds them (in UTF-8).
    QByteArray bytesOf(const QByteArray& data) const;
};
