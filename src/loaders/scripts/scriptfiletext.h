#pragma once

// How the script loader turns a file's bytes into the text a script sees, and the script's
// text back into bytes: encodings, byte-order marks and line ends. Used by
// src/loaders/scripts/fileloader*.cpp only.

#include <QByteArray>
#include <QString>

#include "loaders/gettext/lineends.h"

namespace scriptfiletext {

bool isUtf8(const QString& encoding);

// What a byte-order mark at the start of a file says about its encoding. A mark outweighs the
// project's encoding: read as Latin-1, it would become part of the first key.
enum class ByteOrderMark { None, Utf8, Utf16LE, Utf16BE, Utf32 };

// How a file is laid out, so that a save keeps it: its byte-order mark and its line ends. Worked
// out once from the bytes a save reads, and applied once to what it writes.
struct FileShape
{
    ByteOrderMark mark = ByteOrderMark::None;
    LineEnds ends = LineEnds::None;

    // Whether the bytes past the mark are the text a script sees, in UTF-8: read as UTF-8 and
    // without a line end that the script would see otherwise. A text worked out on them keeps
    // the mark and gets no CR LF.
    bool holdsScriptTextInUtf8(const QString& encoding) const
    {
        const bool utf8 = mark == ByteOrderMark::Utf8 || (mark == ByteOrderMark::None && isUtf8(encoding));
        return utf8 && (ends == LineEnds::None || ends == LineEnds::Lf);
    }
};

ByteOrderMark byteOrderMark(const QByteArray& head);
qsizetype markLength(ByteOrderMark mark);
QString textForScript(const QByteArray& bytes, ByteOrderMark mark, const QString& encoding, const QString& path);
QString textForScript(const QByteArray& bytes, const QString& encoding, const QString& path);
FileShape shapeOfBytes(const QByteArray& bytes);
FileShape shapeOf(const QString& path);
QByteArray bytesLike(const QString& text, const FileShape& shape, const QString& encoding, const QString& path);

// The line (from 1) of the first byte beyond ASCII where bytes without a byte-order mark are
// UTF-8 and hold one, read in another encoding; 0 where they are not so. Such a file reads as
// other characters ("\u00c3\u00bc" for "\u00fc"), and an edit would be written in the other
// encoding beside its UTF-8.
int utf8LineReadOtherwise(const QByteArray& bytes, const QString& encoding);
// What to tell of such a file: at its load, or at a save that would write it in the other
// encoding (refused).
QString utf8ReadOtherwise(const QString& path, const QString& encoding, bool saving);

} // namespace scriptfiletext
