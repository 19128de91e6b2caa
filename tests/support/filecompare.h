#pragma once

// Comparing files and texts in tests: on a difference the test fails with a unified diff of
// the lines, so the report shows what changed instead of two blobs.
//
//   LX_COMPARE_FILES(actualPath, expectedPath);
//   LX_COMPARE_TEXT(actualBytes, expectedBytes);

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

#include <algorithm>
#include <vector>

namespace testsupport {

/// The lines of b against a as a unified diff with three lines of context ("--- expected",
/// "+++ actual"); empty when they are equal. Very long texts are cut to their first
/// differing region.
inline QByteArray unifiedDiff(const QByteArray& expected, const QByteArray& actual)
{
    if (expected == actual)
        return {};
    QList<QByteArray> a = expected.split('\n');
    QList<QByteArray> b = actual.split('\n');
    // Common head and tail need no table.
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a.at(head) == b.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
        ++tail;
    const qsizetype limit = 2000;
    const qsizetype n = std::min(a.size() - head - tail, limit);
    const qsizetype m = std::min(b.size() - head - tail, limit);
    // Longest common subsequence of the middle parts.
    std::vector<std::vector<int>> lcs(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            lcs[i][j] =
                a.at(head + i) == b.at(head + j) ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    // The edit script: ' ' kept, '-' only expected, '+' only actual, with the context around it.
    QList<QPair<char, QByteArray>> script;
    for (qsizetype k = std::max<qsizetype>(0, head - 3); k < head; ++k)
        script.append({' ', a.at(k)});
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a.at(head + i) == b.at(head + j)) {
            script.append({' ', a.at(head + i)});
            ++i;
            ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            script.append({'-', a.at(head + i)});
            ++i;
        } else {
            script.append({'+', b.at(head + j)});
            ++j;
        }
    }
    for (qsizetype k = a.size() - tail; k < std::min(a.size(), a.size() - tail + 3); ++k)
        script.append({' ', a.at(k)});
    QByteArray out =
        "--- expected\n+++ actual\n@@ from line " + QByteArray::number(std::max<qsizetype>(0, head - 3) + 1) + " @@\n";
    for (const auto& [mark, line] : script)
        out += mark + line + '\n';
    if (a.size() - head - tail > limit || b.size() - head - tail > limit)
        out += "... (cut)\n";
    return out;
}

/// A file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

/// A file's bytes, or "<missing>" when it cannot be read, so that a missing file and an
/// empty one compare differently.
inline QByteArray bytesOrMissing(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

/// Puts the bytes in place of the file's (a test's own file, made or changed by hand).
inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray readForCompare(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

inline bool compareText(const QByteArray& actual, const QByteArray& expected, const char* actualText,
                        const char* expectedText, const char* file, int line)
{
    if (actual == expected)
        return true;
    const QByteArray message =
        QByteArray(actualText) + " differs from " + expectedText + ":\n" + unifiedDiff(expected, actual);
    QTest::qFail(message.constData(), file, line);
    return false;
}

inline bool compareFiles(const QString& actualPath, const QString& expectedPath, const char* file, int line)
{
    bool actualRead = false;
    bool expectedRead = false;
    const QByteArray actual = readForCompare(actualPath, &actualRead);
    const QByteArray expected = readForCompare(expectedPath, &expectedRead);
    if (!actualRead || !expectedRead) {
        const QByteArray message = "cannot read " + (actualRead ? expectedPath : actualPath).toUtf8();
        QTest::qFail(message.constData(), file, line);
        return false;
    }
    return compareText(actual, expected, actualPath.toUtf8().constData(), expectedPath.toUtf8().constData(), file,
                       line);
}

} // namespace testsupport

#define LX_COMPARE_TEXT(actual, expected)                                                                              \
    do {                                                                                                               \
        if (!testsupport::compareText((actual), (expected), #actual, #expected, __FILE__, __LINE__))                   \
            return;                                                                                                    \
    } while (false)

#define LX_COMPARE_FILES(actualPath, expectedPath)                                                                     \
    do {                                                                                                               \
        if (!testsupport::compareFiles((actualPath), (expectedPath), __FILE__, __LINE__))                              \
            return;                                                                                                    \
    } while (false)
