#pragma once

// A compact, readable form of a PO model for comparisons in tests: null strings show as "-",
// present ones in double quotes.

#include "loaders/gettext/pofile.h"

#include <QFile>

/// The header of a German UTF-8 file with two plural forms, as tests start their files.
inline const QByteArray poHeaderDe = "msgid \"\"\n"
                                     "msgstr \"\"\n"
                                     "\"Language: de\\n\"\n"
                                     "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                     "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";

inline QString poQuote(const QString& s)
{
    return s.isNull() ? QStringLiteral("-") : u'"' + s + u'"';
}

inline QString poDump(const POEntry& e)
{
    QStringList parts;
    if (!e.msgctxt().isNull())
        parts << QStringLiteral("ctxt=") + poQuote(e.msgctxt());
    parts << QStringLiteral("id=") + poQuote(e.msgid());
    if (e.hasPlural())
        parts << QStringLiteral("plural=") + poQuote(e.msgidPlural());
    QStringList texts;
    for (const QString& t : e.msgstr())
        texts << poQuote(t);
    parts << QStringLiteral("str=") + texts.join(u',');
    if (!e.flags().isEmpty())
        parts << QStringLiteral("flags=") + e.flags().join(u',');
    if (!e.translatorComments().isEmpty())
        parts << QStringLiteral("#=") + e.translatorComments().join(u'|');
    if (!e.extractedComments().isEmpty())
        parts << QStringLiteral("#.=") + e.extractedComments().join(u'|');
    if (!e.references().isEmpty())
        parts << QStringLiteral("#:=") + e.references().join(u'|');
    if (!e.previous().isEmpty())
        parts << QStringLiteral("#|=") + e.previous().join(u'|');
    return parts.join(u' ');
}

inline QString poDump(const POFile& file)
{
    QStringList lines;
    if (!file.header().isEmpty())
        lines << QStringLiteral("header ") + poDump(file.header());
    for (const POEntry& e : file.entries())
        lines << poDump(e);
    for (const QStringList& o : file.obsoleteEntries())
        lines << QStringLiteral("obsolete ") + o.join(u'/');
    return lines.join(u'\n');
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write test file");
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

/// The file as the writer writes it at that width, then as it writes what it wrote at the
/// width its lines measure, until that stays: a file of the writer's own layout.
inline QByteArray writtenAt(const QByteArray& bytes, int width)
{
    const QString path = QStringLiteral("written.po");
    POFile file = POFile::fromBytes(bytes, path);
    file.setWrapWidth(width);
    QByteArray written = file.encoded(path);
    for (QByteArray again; (again = POFile::fromBytes(written, path).encoded(path)) != written;)
        written = again;
    return written;
}
