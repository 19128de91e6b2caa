#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// The line ends a text file was written with. A file whose lines end in two or more ways
/// (a CR LF among line feeds, a lone CR among CR LFs) cannot be written back as it was by a
/// writer that lays its lines out anew: it is Mixed.
enum class LineEnds : quint8 {
    /// No line end at all: one line, or no text.
    None,
    Lf,
    CrLf,
    /// A carriage return alone, as classic Mac files end their lines.
    Cr,
    Mixed,
};

/// The kind of line ends from how many of each a text holds.
LineEnds lineEndsOf(qsizetype lineFeeds, qsizetype crLfs, qsizetype carriageReturns);

/// The kind of line ends of bytes in an encoding in which the bytes of CR and LF stand for
/// nothing else (a CR alone ends a line), without changing them.
LineEnds lineEndsIn(QByteArrayView bytes);

/// What a writer ends each line with to keep the line ends: a line feed for None, Lf and Mixed
/// (which a writer must not write in place of the file's).
QString lineEndText(LineEnds ends);
QByteArray lineEndBytes(LineEnds ends);

/// Makes every line end of the text a line feed: each CR LF and each CR that stands alone, as
/// both end a line in most text formats (Java's properties, YAML); gives the kind found. A
/// text without a carriage return is left as it is. Works on the bytes of an encoding in which
/// the bytes of CR and LF stand for nothing else (not UTF-16).
LineEnds normaliseLineEnds(QString* text);
LineEnds normaliseLineEnds(QByteArray* bytes);

/// Why a file of Mixed line ends whose texts changed was not written: a save would give all
/// its lines one kind of line end.
QString mixedLineEndsNotWritten();

/// The text with its line feeds made the given line ends.
QString withLineEnds(const QString& text, LineEnds ends);
