#pragma once

#include "core/error.h"

#include <QStringList>

/// The application's error: an Error with a numeric code and detail strings that fill the
/// placeholders (%1, %2, ...) of the message only when the text is shown, so the variable parts
/// stay apart from the translatable message.
class LexonError : public Error
{
public:
    /// Code 16, "Default constructed error".
    LexonError();
    LexonError(int code, const QString &message, const QStringList &details);
    LexonError(int code, const QString &message, const QString &fileName, int lineNumber);
    LexonError(int code, const QString &message, const QStringList &details, const QString &fileName,
               int lineNumber);
    ~LexonError() override;

    int code() const { return m_code; }
    const QStringList &details() const { return m_details; }
    /// False only for an error of code 0 (LexonError::noError and its copies).
    bool isSet() const { return m_code != 0; }

    /// The message with each %n replaced by the n-th detail, in one pass.
    QString formattedMessage() const;
    QString text() const override;
    QString htmlText() const override;

    /// Copies a LexonError; any other Error gets a code chosen by its exact class.
    static LexonError fromError(const Error &error);

    /// Code 0: what operations that hand an error back by value return when all went well.
    static const LexonError noError;

private:
    QStringList m_details;
    int m_code = 16;
};
