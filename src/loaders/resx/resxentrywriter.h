#pragma once

#include "loaders/resx/resxentrytable.h"

#include <QByteArray>
#include <QString>

/// Writes the `data` entries of one resource file that a save changes or adds, laid out like
/// the file's own entries (its table's layout and line ends): a changed entry is its bytes as
/// read with only what changed written in (the name attribute's value, the content of `value`
/// or `comment`), so its other attributes, children, comments and white space stay; a new
/// entry gets the indentation and attributes of the file's last entry. Texts are plain text,
/// as loads report them (see xmltext). Throws Error naming the text when a text holds a character
/// that XML cannot store.
class ResxEntryWriter
{
public:
    /// file: the table of the file written; the writer must not outlive it.
    explicit ResxEntryWriter(const ResxEntryTable& file);

    /// The element of base (an entry of from, the file's own table or another file's) named
    /// name, with value and comment written in where given (null: as base has them).
    QByteArray rewritten(const ResxEntryTable& from, const ResxEntryTable::Entry& base, const QString& name,
                         const QString* value, const QString* comment) const;
    /// A new entry's element; a comment child only where comment is given.
    QByteArray created(const QString& name, const QString& value, const QString* comment) const;
    /// The white space in front of a new entry.
    const QByteArray& lead() const { return m_file.layout.lead; }

private:
    /// `<tag>text</tag>` in the file's line ends; old: the content the element held, whose
    /// bytes stay where the text still shows them.
    QByteArray element(const QString& tag, const QString& text, QByteArrayView old = QByteArrayView()) const;
    QByteArray inFileLineEnds(QByteArray bytes) const;

    const ResxEntryTable& m_file;
};
