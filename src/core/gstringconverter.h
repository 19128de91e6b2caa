#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

/// Converts bytes from one named character set to another through the C library's iconv.
/// Problems never throw: they go to the debug log and to the optional error flag, and the
/// caller decides. Used by one thread at a time.
class GStringConverter
{
public:
    GStringConverter(const QString& fromCharset, const QString& toCharset);
    virtual ~GStringConverter();

    /// False when the conversion could not be opened (an unknown charset name).
    bool isValid() const { return valid; }
    /// Returns the conversion to its initial shift state.
    void reset();
    /// The converted bytes, the shift state closed at the end. Bytes that cannot be converted are
    /// left out and set *error; with equal charset names the input comes back unchanged and
    /// *error is not written.
    QByteArray convert(const QByteArray& input, bool* error = nullptr);

private:
    Q_DISABLE_COPY(GStringConverter)

    void* handle;
    bool passThrough = false;
    bool valid = true;
};

/// From Unicode text to the bytes of a named character set.
class GStringEncoder : public GStringConverter
{
public:
    explicit GStringEncoder(const QString& targetCharset);
    /// Characters that the target charset cannot hold are left out and set *error.
    QByteArray encode(const QString& text, bool* error = nullptr);
};

/// From the bytes of a named character set to Unicode text.
class GStringDecoder : public GStringConverter
{
public:
    explicit GStringDecoder(const QString& sourceCharset);
    QString decode(const QByteArray& bytes);
};
