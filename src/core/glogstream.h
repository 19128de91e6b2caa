#pragma once

#include "core/glogserver.h" // GLogLevel, and GLogServer for callers that configure it

#include <QChar>
#include <QString>

class QByteArray;
class QDate;
class QDateTime;
class QEvent;
class QLine;
class QLineF;
class QPoint;
class QPointF;
class QRect;
class QRectF;
class QSize;
class QSizeF;
class QTime;
class QUrl;
class QVariant;

/// One log record under construction. A statement opens it for a facility source
/// and a level, inserts values with <<, and the record goes to the log server when
/// the last handle on it is destroyed. A disabled statement is a null handle: it
/// allocates nothing and every insertion does nothing.
///
/// While spacing is on (the default) every item is followed by one space; strings
/// are written between double quotes.
class GLogStream
{
public:
    struct Stream;

    GLogStream(const char* source, int level);
    GLogStream(const GLogStream& other);
    GLogStream& operator=(const GLogStream& other);
    ~GLogStream();

    /// Whether the statement is disabled (nothing will be written).
    bool isNull() const { return m_stream == nullptr; }

    /// Turns spacing off; writes nothing.
    GLogStream& nospace();
    /// Turns spacing on and writes one space.
    GLogStream& space();
    /// Writes one space when spacing is on.
    GLogStream& maybeSpace();

    GLogStream& operator<<(const char* text);
    GLogStream& operator<<(const QString& text);
    GLogStream& operator<<(const QByteArray& bytes);
    GLogStream& operator<<(char c);
    GLogStream& operator<<(QChar c);
    GLogStream& operator<<(short n);
    GLogStream& operator<<(unsigned short n);
    GLogStream& operator<<(int n);
    GLogStream& operator<<(unsigned int n);
    GLogStream& operator<<(long n);
    GLogStream& operator<<(unsigned long n);
    GLogStream& operator<<(long long n);
    GLogStream& operator<<(unsigned long long n);
    GLogStream& operator<<(float n);
    GLogStream& operator<<(double n);

private:
    friend class GLogServer;
    friend QString formatVariantForLog(const QVariant& value);
    explicit GLogStream(Stream* stream);
    // Qt's message text goes in unquoted and whole.
    GLogStream& writeUnquoted(const QString& text);

    Stream* m_stream = nullptr;
};

GLogStream operator<<(GLogStream s, const QSize& v);
GLogStream operator<<(GLogStream s, const QSizeF& v);
GLogStream operator<<(GLogStream s, const QPoint& v);
GLogStream operator<<(GLogStream s, const QPointF& v);
GLogStream operator<<(GLogStream s, const QRect& v);
GLogStream operator<<(GLogStream s, const QRectF& v);
GLogStream operator<<(GLogStream s, const QLine& v);
GLogStream operator<<(GLogStream s, const QLineF& v);
GLogStream operator<<(GLogStream s, const QDate& v);
GLogStream operator<<(GLogStream s, const QTime& v);
GLogStream operator<<(GLogStream s, const QDateTime& v);
GLogStream operator<<(GLogStream s, const QUrl& v);
GLogStream operator<<(GLogStream s, const QEvent& v);
GLogStream operator<<(GLogStream s, const QVariant& v);

/// The text a log stream writes for the variant.
QString formatVariantForLog(const QVariant& value);

// Log statements filed under the signature of the enclosing function.
#define gDebug() GLogStream(Q_FUNC_INFO, DEBG)
#define gWarning() GLogStream(Q_FUNC_INFO, WARN)
#define gCritical() GLogStream(Q_FUNC_INFO, CRIT)
#define gFatal() GLogStream(Q_FUNC_INFO, FATAL)
#define gFunc() GLogStream(Q_FUNC_INFO, FUNC)
#define gInfo() GLogStream(Q_FUNC_INFO, INFO)
// A log statement filed under a literal facility name, such as a class name.
#define gLog(facility, level) GLogStream(facility, level)
