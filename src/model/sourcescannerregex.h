#pragma once

#include <QRegularExpression>
#include <QString>

/// Replaces every occurrence of `placeholder` in `pattern` by `replacementTemplate`
/// with "%1" filled by the running counter, which is advanced once per occurrence.
QString replaceNumberedPlaceholder(const QString& pattern, const QString& placeholder,
                                   const QString& replacementTemplate, int& counter);

/// Turns a framework's source-scanner pattern into a compiled expression whose ID
/// placeholders became the named groups id1, id2, ... Problems are logged as critical
/// messages naming `definitionFileName`; they never fail: an invalid expression is
/// returned as it is and matches nothing.
QRegularExpression buildSourceScannerRegex(const QString& pattern, const QString& definitionFileName);
