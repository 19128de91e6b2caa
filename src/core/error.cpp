#include "core/error.h"

#include <QDir>
#include <QUrl>

namespace {

// Built before anything can run out of memory, so that reporting it needs no
// allocation: every OutOfMemoryError shares this one string.
const QString& outOfMemoryText()
{
    static const QString text = QStringLiteral("Out of memory");
    return text;
}

[[maybe_unused]] const QString& outOfMemoryTextAtStartup = outOfMemoryText();

} // namespace

Error::Error(const QString& message, const QString& fileName, int lineNumber)
    : m_message(message)
    , m_fileName(shownPath(fileName))
    , m_lineNumber(lineNumber)
{
}

Error::~Error() = default;

QString Error::shownPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(path);
}

const char* Error::what() const noexcept
{
    try {
        m_what = text().toUtf8();
        return m_what.constData();
    } catch (...) {
        return "Out of memory";
    }
}

QString Error::text() const
{
    // A null name is "no file"; an empty one still names a (nameless) file.
    if (m_fileName.isNull())
        return m_message;
    if (m_lineNumber < 1)
        return m_fileName + QLatin1String(": ") + m_message;
    return m_fileName + QLatin1Char(':') + QString::number(m_lineNumber) + QLatin1String(": ") + m_message;
}

QString Error::htmlText() const
{
    return htmlForm(m_message, m_fileName, m_lineNumber);
}

QString Error::htmlForm(const QString& message, const QString& fileName, int lineNumber)
{
    // Messages quote file contents and user input: they are text, never markup.
    QString html = message.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    if (fileName.isNull())
        return html;
    const QString link = QLatin1String("<a href='file://")
        + QString::fromLatin1(QUrl::toPercentEncoding(fileName, QByteArrayLiteral("/"))) + QLatin1String("'>")
        + fileName.toHtmlEscaped() + QLatin1String("</a><br> ");
    // A message that names its line itself ("... (line 21)") is not told the line twice.
    const QString ownLine = QLatin1String("(line ") + QString::number(lineNumber) + QLatin1Char(')');
    if (lineNumber < 1 || message.endsWith(ownLine))
        return link + html;
    return link + QLatin1String("Line ") + QString::number(lineNumber) + QLatin1String(": ") + html;
}

ErrorTypeConflict::ErrorTypeConflict(const QString& message)
    : Error(message)
{
}
ErrorTypeConflict::~ErrorTypeConflict() = default;

ErrorDoesNotExist::ErrorDoesNotExist(const QString& message)
    : Error(message)
{
}
ErrorDoesNotExist::~ErrorDoesNotExist() = default;

ErrorAlreadyExists::ErrorAlreadyExists(const QString& message)
    : Error(message)
{
}
ErrorAlreadyExists::~ErrorAlreadyExists() = default;

OutOfMemoryError::OutOfMemoryError()
    : Error(outOfMemoryText())
{
}
OutOfMemoryError::~OutOfMemoryError() = default;

EncoderError::EncoderError(const QString& message)
    : Error(message)
{
}
EncoderError::~EncoderError() = default;

Warning::Warning(const QString& message)
    : Error(message)
{
    m_isWarning = true;
}
Warning::~Warning() = default;
