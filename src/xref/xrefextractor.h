#pragma once

#include "xref/xreference.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

class IAbortCheck;
class QRegularExpressionMatch;

/// One ID found in a match: the captured text and its absolute position in the file's text.
struct IdCapture
{
    QString id;
    int offset = -1;
};

/// Finds the uses of translation IDs in one source file. The map function of the index
/// refresh: copies run side by side on different files and share the compiled expressions.
///
/// The scanner expression marks IDs with capture groups named "id" and digits (id1, id2, ...).
/// A sub-expression keyed by a group name is run inside that group's captured text, and its
/// matches give IDs in turn, down to a bounded depth.
class XrefExtractor
{
public:
    using result_type = QList<Xreference>;

    /// Files larger than this are not read.
    static constexpr qint64 maxFileSize = 10485760;
    /// How deep sub-expressions are run inside the captures of sub-expressions.
    static constexpr int maxSubExpressionDepth = 8;

    /// The expression arrives compiled; the abort check (may be null) is not owned.
    XrefExtractor(const QRegularExpression& expression, const QMap<QString, QRegularExpression>& subExpressions,
                  const IAbortCheck* abortCheck);

    QList<Xreference> operator()(const QString& filePath) const { return loadFileAndAddReferences(filePath); }

    /// The references of one file; an unreadable, too large or binary file gives none (and a
    /// warning in the log). Never throws for the file's sake.
    QList<Xreference> loadFileAndAddReferences(const QString& filePath) const;
    /// The references in a decoded text, matches in text order.
    QList<Xreference> scanContent(const QString& filePath, const QString& text) const;

    /// The IDs of a match made on a string that starts at `base` in the file's text: those of
    /// its own ID groups, then those found by the sub-expressions inside its groups.
    QList<IdCapture> collectIds(const QRegularExpressionMatch& match, int base) const;
    QList<IdCapture> idsFromNamedGroups(const QRegularExpressionMatch& match, int base) const;
    QList<IdCapture> idsFromSubExpressions(const QRegularExpressionMatch& match, int base) const;

    /// One reference per captured ID of one match.
    QList<Xreference> scanContentAndAddReferences(const QList<IdCapture>& ids, const QString& filePath, int offset,
                                                  int line, int lineCount, const QString& matchText,
                                                  const QString& text) const;

private:
    struct Descent;
    void collectIds(const QRegularExpressionMatch& match, int base, int depth, Descent& descent,
                    QList<IdCapture>& ids) const;
    void addSubExpressionIds(const QRegularExpressionMatch& match, int base, int depth, Descent& descent,
                             QList<IdCapture>& ids) const;

    QRegularExpression m_expression;
    QMap<QString, QRegularExpression> m_subExpressions;
    const IAbortCheck* m_abortCheck = nullptr;
};
