/*
 * Turns the text of a source file into a list of ID references. A file has to get past the abort,
 * size and binary checks; then the main expression is matched over the whole text, and each match
 * is searched for IDs, first in its own named groups and then, by recursion, inside the groups
 * that have a sub-expression. On the way down each group's start is added to a base, so that every
 * ID ends up with an offset into the full text. Working state lives in locals handed down the
 * calls, never in members.
 */
#include "xref/xrefextractor.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/glogstream.h"
#include "core/iabortcheck.h"

#include <QFileInfo>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>

namespace {

const char* const loadFacility = "XrefExtractor::loadFileAndAddReferences";

// Group names that carry an ID: "id" followed by ASCII digits.
const QRegularExpression& idGroupName()
{
    // A function-local static is compiled once and its initialization is thread-safe, which
    // extractors running side by side rely on. The anchors turn away names such as "id1x" and
    // "myid2".
    static const QRegularExpression expression(QStringLiteral("^id\\d+$"));
    return expression;
}

int lineFeedsIn(QStringView text)
{
    return int(text.count(QLatin1Char('\n')));
}

} // namespace

// What one descent into sub-expressions has seen: the nesting bound is reported once.
struct XrefExtractor::Descent
{
    bool depthReported = false;
};

XrefExtractor::XrefExtractor(const QRegularExpression& expression,
                             const QMap<QString, QRegularExpression>& subExpressions, const IAbortCheck* abortCheck)
    : m_expression(expression)
    , m_subExpressions(subExpressions)
    , m_abortCheck(abortCheck)
{
}

QList<Xreference> XrefExtractor::loadFileAndAddReferences(const QString& filePath) const
{
    // A stopped refresh runs through its remaining files without touching them.
    if (m_abortCheck && m_abortCheck->shouldAbort())
        return {};

    // size() is 0 for a file that does not exist, so a missing file passes here and is left to the
    // read below.
    if (QFileInfo(filePath).size() > maxFileSize) {
        gLog(loadFacility, WARN) << "source file too large, skipping:" << filePath;
        return {};
    }

    QByteArray bytes;
    try {
        // Text mode, so that offsets and lines do not depend on the file's line ends.
        bytes = FileTools::readFile(filePath, true);
    } catch (const Error& error) {
        gLog(loadFacility, WARN) << error.text();
        return {};
    }

    const QString text = QString::fromUtf8(bytes);
    // fromUtf8() replaces invalid sequences instead of failing, so a NUL character is the only
    // sign of binary data.
    if (!text.isEmpty() && text.contains(QChar(u'\0'))) {
        gLog(loadFacility, WARN) << "source file contains binary data, skipping:" << filePath;
        return {};
    }
    return scanContent(filePath, text);
}

QList<Xreference> XrefExtractor::scanContent(const QString& filePath, const QString& text) const
{
    QList<Xreference> references;
    // Shared by all matches of the text, so the nesting warning appears at most once per file.
    Descent descent;
    QRegularExpressionMatchIterator it = m_expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QList<IdCapture> ids;
        collectIds(match, 0, 0, descent, ids);
        if (ids.isEmpty())
            continue;
        const int offset = int(match.capturedStart(0));
        const QString matchText = match.captured(0);
        const int lineCount = 1 + lineFeedsIn(matchText);
        const int line = 1 + lineFeedsIn(QStringView(text).left(offset));
        references.append(scanContentAndAddReferences(ids, filePath, offset, line, lineCount, matchText, text));
    }
    return references;
}

QList<IdCapture> XrefExtractor::collectIds(const QRegularExpressionMatch& match, int base) const
{
    QList<IdCapture> ids;
    Descent descent;
    collectIds(match, base, 0, descent, ids);
    return ids;
}

QList<IdCapture> XrefExtractor::idsFromNamedGroups(const QRegularExpressionMatch& match, int base) const
{
    QList<IdCapture> ids;
    // The list is indexed by group number, with empty names for unnamed groups, so the loop index
    // serves captured() directly and IDs come in group order, not by their digits.
    const QStringList names = match.regularExpression().namedCaptureGroups();
    for (int group = 0; group < names.size(); ++group) {
        if (!idGroupName().match(names.at(group)).hasMatch())
            continue;
        const QString id = match.captured(group);
        // A group that took no part in the match has an empty text and a start of -1, which must
        // not reach the offset sum.
        if (!id.isEmpty())
            ids.append({id, base + int(match.capturedStart(group))});
    }
    return ids;
}

QList<IdCapture> XrefExtractor::idsFromSubExpressions(const QRegularExpressionMatch& match, int base) const
{
    QList<IdCapture> ids;
    Descent descent;
    addSubExpressionIds(match, base, 0, descent, ids);
    return ids;
}

void XrefExtractor::collectIds(const QRegularExpressionMatch& match, int base, int depth, Descent& descent,
                               QList<IdCapture>& ids) const
{
    ids.append(idsFromNamedGroups(match, base));
    addSubExpressionIds(match, base, depth, descent, ids);
}

void XrefExtractor::addSubExpressionIds(const QRegularExpressionMatch& match, int base, int depth, Descent& descent,
                                        QList<IdCapture>& ids) const
{
    // QMap iterates by key, so the IDs follow the group names' sort order rather than their
    // position in the text.
    for (auto it = m_subExpressions.cbegin(); it != m_subExpressions.cend(); ++it) {
        if (!match.hasCaptured(it.key()))
            continue;
        // A sub-expression that captures its own group again would descend for ever.
        if (depth >= maxSubExpressionDepth) {
            if (!descent.depthReported) {
                descent.depthReported = true;
                gLog("XrefExtractor::collectIds", WARN) << "sub-expressions nested deeper than" << maxSubExpressionDepth
                                                        << "levels, not descending into group" << it.key();
            }
            // The remaining keys share this depth, so none of them could be descended into either.
            return;
        }
        // With base 100 and a group starting at 20, an ID at 3 inside the group's text gets offset
        // 123.
        const int start = base + int(match.capturedStart(it.key()));
        const QString subject = match.captured(it.key());
        QRegularExpressionMatchIterator subMatches = it.value().globalMatch(subject);
        while (subMatches.hasNext())
            collectIds(subMatches.next(), start, depth + 1, descent, ids);
    }
}

QList<Xreference> XrefExtractor::scanContentAndAddReferences(const QList<IdCapture>& ids, const QString& filePath,
                                                             int offset, int line, int lineCount,
                                                             const QString& matchText, const QString& text) const
{
    QList<Xreference> references;
    references.reserve(ids.size());
    for (const IdCapture& capture : ids) {
        references.append(Xreference(filePath, offset, line, lineCount, matchText, capture.id, capture.offset));
        // Checks the offset sums of the descent against the full text; the reference is already in
        // the list and stays there on a mismatch.
        if (QStringView(text).mid(capture.offset, capture.id.size()) != capture.id)
            gLog("XrefExtractor::scanContentAndAddReferences", CRIT);
    }
    return references;
}
