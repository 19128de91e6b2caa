#pragma once

#include "core/compacttext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

/// The two things the loader scripts of JSON frameworks do most, done without the script
/// engine for files that hold nothing unusual: the texts an import of a file of a known
/// format reports, and a save of a file that holds just texts in the writer's layout. Each
/// either gives what the script's reader, or its save through its document (the shared
/// merge and the JSON writer), would give, or declines, and the script then reads or writes
/// the file (its errors included).
///
/// A script offers this by exporting `fileio.plainJson = { delimiter, nestedFormat,
/// flatFormat }` (common/json-framework.mjs does for frameworks whose every string is a
/// text and whose files it may rewrite).
namespace PlainJson {

/// What `fileio.plainJson` says: how IDs are split and which formats split them.
struct Framework
{
    QString delimiter;
    /// Empty where the framework has no such format.
    QString nestedFormat;
    QString flatFormat;
    /// The indentation of a new file.
    QString indent = QStringLiteral("  ");
    /// Whether the framework reads dotted keys only: new keys of a file without nested
    /// objects are never nested.
    bool flatFile = false;

    /// Whether a file read in `format` has its keys split at the delimiter into segments.
    bool splits(const QString& format) const { return !nestedFormat.isEmpty() && format != flatFormat; }
};

/// Where a save puts keys the file does not hold yet, and how a new file is laid out.
struct Placement
{
    QString delimiter;
    /// Whether the save's format splits IDs at the delimiter (a file without nested objects
    /// and without dotted keys then gets nested ones).
    bool splitsFormat = false;
    bool flatFile = false;
    QString indent = QStringLiteral("  ");

    /// For a save of `format` (the configured one; empty for the framework's first format).
    static Placement of(const Framework& framework, const QString& format)
    {
        const QString effective = format.isEmpty()
            ? (framework.nestedFormat.isEmpty() ? framework.flatFormat : framework.nestedFormat)
            : format;
        return {framework.delimiter, framework.splits(effective), framework.flatFile, framework.indent};
    }
};

/// The translations one call of the importer's addTranslations takes, as the script sends
/// them: the segments of every ID one after another, the number of each ID's segments as a
/// character of `counts`, the texts and the line of each text's key.
struct ImportBatch
{
    QStringList segments;
    QString counts;
    QStringList texts;
    QList<int> lines;
};

/// Sends the batches an import of `text` (a file as the script sees it) sends, in order,
/// where the file holds only objects, strings and scalars, read as the script's reader reads
/// them; false, having sent nothing, for anything else (lists, faults, keys twice in an
/// object, two keys that spell the ID of a text, very deep nesting), which the script must read.
bool readTexts(const QString& text, const QString& delimiter, bool split,
               const std::function<void(const ImportBatch&)>& send);

/// One saved text: the segments of its ID (those of `segments` after the first `skipped`)
/// and the text, as a string or as a translation keeps it (`compact`, then `text` is null).
struct SavedText
{
    const QStringList* segments;
    const QString* text;
    qsizetype skipped = 0;
    const CompactText* compact = nullptr;
};

/// The file's text with the saved texts put in, as the script's save through its document
/// gives it: only where the file holds just the saved texts at the keys of their segments, in
/// their order, laid out as the writer lays out the file (numbers, booleans, null and empty
/// objects may stand between them); `text` itself where no text changed. A null string where
/// the script must decide.
QString rewriteTexts(const QString& text, const std::vector<SavedText>& saved);

/// What rewriteUtf8Texts made of a file's bytes.
struct RewrittenBytes
{
    enum class Outcome {
        /// The script must decide (the bytes are no UTF-8, or the rewrite declines).
        Declined,
        /// No text changed: the file stays as it is.
        Unchanged,
        /// `bytes` hold the new file.
        Changed,
    };
    Outcome outcome = Outcome::Declined;
    QByteArray bytes;
    /// Changed, and only in the order of the file's entries: it holds the saved texts, each
    /// at its keys, as they are.
    bool orderOnly = false;
};

/// The same rewrite of a file's bytes read as UTF-8: rewriteTexts of the decoded text, encoded
/// again as UTF-8, worked out on the bytes without making either text. Bytes that are not
/// well-formed UTF-8 are declined, and so are bytes that start with a byte-order mark: the
/// caller knows what a mark stands for.
RewrittenBytes rewriteUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved);

/// The file's text with the saved texts put in, in the order saved, as the script's save
/// through its document gives it: only where the file holds just the saved texts, each a
/// string at the keys of its segments, laid out as the writer lays out the file, whatever their order
/// (a file of another tool, or one saved in another order before). Each object's entries go
/// in the order of the first text saved below them, each keeping its key and, where the text
/// stayed, its value as the file spells them. A null string where the script must decide.
QString reorderTexts(const QString& text, const std::vector<SavedText>& saved);

/// The same reorder of a file's bytes read as UTF-8, as rewriteUtf8Texts is to rewriteTexts.
RewrittenBytes reorderUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved);

/// The file's text after a save of texts that it need not hold, as the script's save through
/// its document gives it: as reorderTexts, and beyond it the texts the file holds that are not
/// saved are dropped (and the objects they leave empty), and saved texts the file lacks get
/// new keys where the document's merge puts them (`placement`), quoted as the file's escapes
/// have them. A text that is empty or all JSON space is a new file, laid out as the writer lays
/// out one. Only where the file holds nothing but strings and the objects that hold them, laid
/// out as the writer lays out the file, no key the project cannot hold, and no ID that two
/// keys spell where the set of texts changed; a null string where the script must decide.
QString mergeTexts(const QString& text, const std::vector<SavedText>& saved, const Placement& placement);

/// The same merge of a file's bytes read as UTF-8, as rewriteUtf8Texts is to rewriteTexts.
RewrittenBytes mergeUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement& placement);

/// What a save of the file gives without the script, tried as the script tries it: the
/// texts put in where they stand (rewriteTexts), else the merge (mergeTexts), which also
/// puts a file in the saved order. A null string where the script must decide.
QString writeTexts(const QString& text, const std::vector<SavedText>& saved, const Placement& placement);

/// The same of a file's bytes read as UTF-8 (rewriteUtf8Texts, else mergeUtf8Texts).
RewrittenBytes writeUtf8Texts(QByteArrayView bytes, const std::vector<SavedText>& saved, const Placement& placement);

/// A JSON string literal of the text as the script's writer makes it for a file that uses
/// ASCII escapes (asciiOnly) or escaped slashes.
QString quote(const QString& text, bool asciiOnly, bool escapeSlash);

} // namespace PlainJson
