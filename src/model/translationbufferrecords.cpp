// The buffer's records: their texts, the hashes and paths of their IDs, and the helpers
// over texts and paths that the records' users share.
#include "model/translationbuffer.h"

#include "core/textutils.h"

#include <QHash>
#include <algorithm>

const QString& BufferedTranslation::emptyText()
{
    static const QString empty;
    return empty;
}

void BufferedTranslation::setOrigin(const QString& package, const QString& nameSpace, const QString& file)
{
    origin = new RecordOrigin(package, nameSpace, file);
}

const QString& BufferedTranslation::emptyButThere()
{
    static const QString empty(QLatin1String(""));
    return empty;
}

void BufferedTranslation::setDescription(const QString& description)
{
    emptyDescription = !description.isNull() && description.isEmpty();
    RecordIdTexts texts = idTexts;
    texts.description = emptyDescription ? QString() : description;
    idTexts = texts;
}

void BufferedTranslation::setComment(const QString& comment)
{
    emptyComment = !comment.isNull() && comment.isEmpty();
    // Most records get an empty comment, or none, and hold no other text of their ID: nothing
    // is kept out of line for them.
    if (comment.isEmpty() && idTexts.value().isEmpty())
        return;
    RecordIdTexts texts = idTexts;
    texts.comment = emptyComment ? QString() : comment;
    idTexts = texts;
}

void BufferedTranslation::setParameters(const ITranslationsConsumer::Parameters& parameters)
{
    RecordIdTexts texts = idTexts;
    texts.parameters = parameters;
    idTexts = texts;
}

QStringList idPathSegments(const BufferedTranslation& record)
{
    QStringList segments;
    segments.reserve(2 + record.path.size());
    segments.append(record.package());
    if (!record.nameSpace().isEmpty())
        segments.append(record.nameSpace());
    segments.append(record.path);
    return segments;
}

namespace {

/// A hash worked out before, which qHashMulti combines as it would combine the hash of the
/// value it stands for.
struct KnownHash
{
    size_t value;
    friend size_t qHash(KnownHash known, size_t = 0) { return known.value; }
};

} // namespace

size_t recordIdHash(const BufferedTranslation& record)
{
    return qHashMulti(0, record.package(), record.nameSpace(), record.path);
}

size_t recordIdHash(const BufferedTranslation& record, size_t pathHash)
{
    return recordIdHash(recordOriginHash(record.package(), record.nameSpace()), pathHash);
}

size_t recordOriginHash(const QString& package, const QString& nameSpace)
{
    return qHashMulti(0, package, nameSpace);
}

size_t recordIdHash(size_t originHash, size_t pathHash)
{
    // The hashes fold from left to right: the origin's part, then the path's.
    return qHashMulti(originHash, KnownHash{pathHash});
}

QStringList flatIdPathSegments(const BufferedTranslation& record, const QString& delimiter)
{
    QStringList segments;
    segments.reserve(3);
    segments.append(record.package());
    if (!record.nameSpace().isEmpty())
        segments.append(record.nameSpace());
    // One element needs no joining, and so keeps sharing the loader's string.
    segments.append(record.path.size() == 1 ? record.path.first() : record.path.join(delimiter));
    return segments;
}

CompactText compactTranslationText(const QString& text)
{
    // A null text comes back empty, as a text that is there.
    if (text.isNull())
        return CompactText(QString(QLatin1String("")));
    // The text as the file holds it, line and paragraph separators too: the editor keeps them.
    return CompactText(text);
}

QString normalizeLineSeparators(const QString& text)
{
    const auto isSeparator = [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
    };
    // Almost no text has one: those keep sharing the loader's string rather than each
    // becoming a copy. Most have no character as high as the lowest of them either, which
    // one pass without branches tells.
    char16_t highest = 0;
    for (const QChar c : text)
        highest = std::max(highest, c.unicode());
    qsizetype i =
        highest < 0x2028 ? text.size() : std::find_if(text.cbegin(), text.cend(), isSeparator) - text.cbegin();
    if (i == text.size()) {
        // A null text has always come back empty, as a text that is there.
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    QString result = text;
    for (; i < result.size(); ++i) {
        if (isSeparator(result.at(i)))
            result[i] = QLatin1Char('\n');
    }
    return result;
}

bool stringListStartsWith(const QStringList& a, const QStringList& b)
{
    if (a.size() < b.size())
        return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}

bool stringListLessThan(const QStringList& a, const QStringList& b)
{
    return pathListLessThan(a, b, NaturalNameOrder);
}
