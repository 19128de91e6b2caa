#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

/// Base of every exception the framework throws. Catch it by reference at the
/// level of a user action and show `text()` (plain) or `htmlText()` (rich).
class Error : public std::exception
{
public:
    /// A null fileName means the error refers to no file; a lineNumber below 1 means no line.
    Error(const QString& message, const QString& fileName = QString(), int lineNumber = -1);
    ~Error() override;

    /// text() in UTF-8, so that a handler of std::exception logs what went wrong. The
    /// pointer stays valid until the next call or the end of the error.
    const char* what() const noexcept override;

    /// "file:line: message", "file: message" or the bare message.
    virtual QString text() const;
    /// The message, escaped, with line breaks as "<br>", preceded by a link to the file when
    /// there is one (its address percent-encoded, its text escaped): no markup or link of the
    /// message or the file name ever becomes rich text.
    virtual QString htmlText() const;

    /// A path as an error names it, the path the user gave without the doubled separators and
    /// "." steps that joining paths leaves behind; a null or empty path stays as it is.
    static QString shownPath(const QString& path);

    QString message() const { return m_message; }
    QString fileName() const { return m_fileName; }
    int lineNumber() const { return m_lineNumber; }
    bool isWarning() const { return m_isWarning; }

protected:
    /// The HTML form of `message` (plain text) for the given file and line.
    static QString htmlForm(const QString& message, const QString& fileName, int lineNumber);

    QString m_message;
    QString m_fileName;
    int m_lineNumber = -1;
    bool m_isWarning = false;

private:
    mutable QByteArray m_what;
};

/// A value, list element or member of the wrong type, or an enumeration value without element.
class ErrorTypeConflict : public Error
{
public:
    explicit ErrorTypeConflict(const QString& message);
    ~ErrorTypeConflict() override;
};

/// A lookup by name, key or index that found nothing.
class ErrorDoesNotExist : public Error
{
public:
    explicit ErrorDoesNotExist(const QString& message);
    ~ErrorDoesNotExist() override;
};

/// Adding a named member or item that exists already.
class ErrorAlreadyExists : public Error
{
public:
    explicit ErrorAlreadyExists(const QString& message);
    ~ErrorAlreadyExists() override;
};

/// Memory ran out; the message is always "Out of memory".
class OutOfMemoryError : public Error
{
public:
    OutOfMemoryError();
    ~OutOfMemoryError() override;
};

/// A text that the target character set cannot hold.
class EncoderError : public Error
{
public:
    explicit EncoderError(const QString& message);
    ~EncoderError() override;
};

/// A condition the user is to see as a warning rather than a failure.
class Warning : public Error
{
public:
    explicit Warning(const QString& message);
    ~Warning() override;
};
