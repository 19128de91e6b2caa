/*
 * Carries an error's code, raw message, details and place, and builds the texts shown from them.
 * Details stay apart from the message until formattedMessage() merges them; text() and htmlText()
 * both go through it. The fromError() functions turn errors of other classes into this one.
 */
#include "model/lexonerror.h"

#include <typeinfo>

const LexonError LexonError::noError(LexonErrorCode::None, QStringLiteral("No error"), QStringList(), QString(), -1);

LexonError::LexonError()
    : Error(QStringLiteral("Default constructed error"), QString(), -1)
    , m_code(LexonErrorCode::Other)
{
}

LexonError::LexonError(LexonErrorCode code, const QString& message, const QStringList& details)
    : Error(message, QString(), -1)
    , m_details(details)
    , m_code(code)
{
}

LexonError::LexonError(LexonErrorCode code, const QString& message, const QString& fileName, int lineNumber)
    : Error(message, fileName, lineNumber)
    , m_code(code)
{
}

LexonError::LexonError(LexonErrorCode code, const QString& message, const QStringList& details, const QString& fileName,
                       int lineNumber)
    : Error(message, fileName, lineNumber)
    , m_details(details)
    , m_code(code)
{
}

LexonError::~LexonError() = default;

QString LexonError::formattedMessage() const
{
    // One pass over the message: a detail that itself holds "%2" (a path, a user's ID) must
    // never be taken for a placeholder, which successive QString::arg calls would do.
    const QString message = Error::message();
    // Without details the message is returned as it stands, placeholders included.
    if (m_details.isEmpty())
        return message;
    QString result;
    result.reserve(message.size());
    const qsizetype size = message.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = message.at(i);
        if (c == u'%' && i + 1 < size && message.at(i + 1).isDigit() && message.at(i + 1) != u'0') {
            // Like QString::arg: one or two digits name the placeholder.
            qsizetype end = i + 2;
            int number = message.at(i + 1).digitValue();
            // The second digit is always taken along: with one detail, "%12" means number 12 and
            // stays in the text as "%12", rather than becoming the first detail followed by "2".
            if (end < size && message.at(end).isDigit()) {
                number = number * 10 + message.at(end).digitValue();
                ++end;
            }
            if (number <= m_details.size()) {
                result += m_details.at(number - 1);
                // Continues behind the placeholder in the message, so the inserted detail is never
                // scanned.
                i = end;
                continue;
            }
            result += message.mid(i, end - i);
            i = end;
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

QString LexonError::text() const
{
    const QString m = formattedMessage();
    const QString file = fileName();
    // Only a null name means that there is no file. With one, the forms are "a.json: text" and,
    // for a line from 1 up, "a.json:12: text".
    if (file.isNull())
        return m;
    if (lineNumber() < 1)
        return file + QStringLiteral(": ") + m;
    return file + u':' + QString::number(lineNumber()) + QStringLiteral(": ") + m;
}

QString LexonError::htmlText() const
{
    return htmlForm(formattedMessage(), fileName(), lineNumber());
}

// Compares exact types, so an object of a class derived from one of those listed gets the code
// Other. A LexonError is copied whole and keeps its code and details.
LexonError LexonError::fromError(const Error& error)
{
    const std::type_info& type = typeid(error);
    if (type == typeid(LexonError))
        return static_cast<const LexonError&>(error);
    LexonErrorCode code = LexonErrorCode::Other;
    if (type == typeid(Warning))
        code = LexonErrorCode::Warning;
    else if (type == typeid(OutOfMemoryError))
        code = LexonErrorCode::OutOfMemory;
    else if (type == typeid(ErrorTypeConflict))
        code = LexonErrorCode::TypeConflict;
    else if (type == typeid(ErrorDoesNotExist))
        code = LexonErrorCode::DoesNotExist;
    else if (type == typeid(ErrorAlreadyExists))
        code = LexonErrorCode::AlreadyExists;
    return LexonError(code, error.message(), QStringList(), error.fileName(), error.lineNumber());
}

LexonError LexonError::fromError(const Error& error, const QString& file)
{
    const LexonError copy = fromError(error);
    // The given file only fills a gap: a name the error already has wins.
    if (!copy.fileName().isNull() || file.isEmpty())
        return copy;
    return LexonError(copy.code(), copy.message(), copy.details(), file, copy.lineNumber());
}
