#include "model/sourcescannerregex.h"

#include <QDebug>

namespace {

const QString quotedIdPlaceholder = QStringLiteral("%QUOTEDID%");
const QString idPlaceholder = QStringLiteral("%ID%");
const QString simpleIdPlaceholder = QStringLiteral("%SIMPLEID%");
const QString stringPlaceholder = QStringLiteral("%STRING%");

// A literal must close with the quote it opened with, hence the relative back-references.
const QString quotedIdReplacement = QStringLiteral(R"((['"`])(?<id%1>(?:[^\\\n]|\\.)+?)\g{-2})");
const QString idReplacement = QStringLiteral("(?<id%1>.+?)");
const QString simpleIdReplacement = QStringLiteral(R"((?<id%1>[A-Za-z0-9_\$]+))");
const QString stringReplacement = QStringLiteral(R"((['"`])(?:[^\\\n]|\\.)+?\g{-1})");

// Quoted by hand: the debug stream's own quoting would escape the pattern's backslashes.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString replaceNumberedPlaceholder(const QString& pattern, const QString& placeholder,
                                   const QString& replacementTemplate, int& counter)
{
    QString result = pattern;
    qsizetype pos = result.indexOf(placeholder);
    while (pos >= 0) {
        ++counter;
        const QString replacement = replacementTemplate.arg(counter);
        result.replace(pos, placeholder.size(), replacement);
        // Continue behind the inserted text; replacements hold no "%", so none can form a placeholder.
        pos = result.indexOf(placeholder, pos + replacement.size());
    }
    return result;
}

QRegularExpression buildSourceScannerRegex(const QString& pattern, const QString& definitionFileName)
{
    if (!pattern.contains(quotedIdPlaceholder) && !pattern.contains(idPlaceholder)
        && !pattern.contains(simpleIdPlaceholder)) {
        qCritical().noquote()
            << quoted(definitionFileName)
            << "Regular expression for source code scanner must contain %ID% or %QUOTEDID% or %SIMPLEID%"
            << quoted(pattern);
    }

    // Groups are numbered kind by kind, so the numbers follow the kinds, not the positions.
    int counter = 0;
    QString expression = replaceNumberedPlaceholder(pattern, quotedIdPlaceholder, quotedIdReplacement, counter);
    expression = replaceNumberedPlaceholder(expression, idPlaceholder, idReplacement, counter);
    expression = replaceNumberedPlaceholder(expression, simpleIdPlaceholder, simpleIdReplacement, counter);
    expression.replace(stringPlaceholder, stringReplacement);

    QRegularExpression regex(expression, QRegularExpression::DotMatchesEverythingOption);
    if (!regex.isValid()) {
        qCritical().noquote() << quoted(definitionFileName) << quoted(regex.errorString());
    } else {
        // Compile now: the source scan matches on worker threads and must not race to compile.
        regex.optimize();
    }
    return regex;
}
