#pragma once

#include "core/error.h"

#include <QStringList>

/// The codes of LexonError. The numbers are shown to users and written to logs by earlier
/// versions; they stay as they are (8 and 11 are not used).
enum class LexonErrorCode : int {
    /// No error: LexonError::noError and its copies.
    None = 0,
    Warning = 1,
    /// An invalid or conflicting translation ID.
    InvalidId = 2,
    /// A name already taken by a sibling.
    NameTaken = 3,
    /// The package of a path is missing.
    PackageNotFound = 4,
    /// Conflicting IDs met while loading, handled by switching to the list format.
    ConflictsFlattened = 5,
    /// An invalid ID or name.
    InvalidName = 6,
    UnknownLanguage = 7,
    /// A translation file that cannot be read.
    UnreadableFile = 9,
    /// A loader, loader script, framework definition or project file that cannot be used.
    Unusable = 10,
    OutOfMemory = 12,
    TypeConflict = 13,
    DoesNotExist = 14,
    AlreadyExists = 15,
    /// Any other failure.
    Other = 16,
};

/// The application's error: an Error with a numeric code and detail strings that fill the
/// placeholders (%1, %2, ...) of the message only when the text is shown, so the variable parts
/// stay apart from the translatable message.
class [[nodiscard]] LexonError : public Error
{
public:
    /// Code Other, "Default constructed error".
    LexonError();
    LexonError(LexonErrorCode code, const QString& message, const QStringList& details);
    LexonError(LexonErrorCode code, const QString& message, const QString& fileName, int lineNumber);
    LexonError(LexonErrorCode code, const QString& message, const QStringList& details, const QString& fileName,
               int lineNumber);
    ~LexonError() override;

    LexonErrorCode code() const { return m_code; }
    const QStringList& details() const { return m_details; }
    /// False only for an error of code None (LexonError::noError and its copies).
    bool isSet() const { return m_code != LexonErrorCode::None; }

    /// The message with each %n replaced by the n-th detail, in one pass.
    QString formattedMessage() const;
    QString text() const override;
    QString htmlText() const override;

    /// Copies a LexonError; any other Error gets a code chosen by its exact class.
    static LexonError fromError(const Error& error);
    /// As fromError, naming `file` where the error names no file: a failure met while reading
    /// or writing a file is that file's.
    static LexonError fromError(const Error& error, const QString& file);

    /// Code None: what operations that hand an error back by value return when all went well.
    static const LexonError noError;

private:
    QStringList m_details;
    LexonErrorCode m_code = LexonErrorCode::Other;
};
