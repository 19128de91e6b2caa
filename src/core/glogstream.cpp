/*
 * Collects the text of one log statement and hands it to the log server as a single record.
 * Handles share a counted Stream, and the last one to go passes the buffer on and deletes it; a
 * handle without a Stream belongs to a disabled statement and ignores what is written. The member
 * operators write simple values and return the same handle, while the operators for Qt's value
 * types take a handle by value and return it, so callers that go on using theirs assign the result
 * back. A flag in the Stream decides whether a space follows each item, and the nested writers
 * depend on how the previous one left it.
 */
#include "core/glogstream.h"

#include "core/glogserver.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QEvent>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTextStream>
#include <QTime>
#include <QUrl>
#include <QVariant>

// The record that all handles of one statement share. The count is a plain int, so the handles of
// a record must stay within one thread.
struct GLogStream::Stream
{
    Stream(const char* source, int level)
        : ts(&buffer, QIODevice::WriteOnly)
        , level(level)
        , source(source)
    {
    }

    // Writes straight into the buffer, which can therefore be read without a flush.
    QTextStream ts;
    QString buffer;
    // Starts at 1 for the handle that creates the record.
    int ref = 1;
    int level = 0;
    // Only the pointer is kept, so the text must live until the record is logged; string literals
    // and Q_FUNC_INFO do.
    const char* source = nullptr;
    // While true, maybeSpace() adds a space after each item.
    bool space = true;
};

// Leaves the handle null unless the statement is wanted, so that later insertions cost one pointer
// test each.
GLogStream::GLogStream(const char* source, int level)
{
    // The class-wide mask comes first so that a disabled statement costs one bit test.
    if (level != FATAL && !(GLogServer::levelMask.load(std::memory_order_relaxed) & level))
        return;
    // The server is null once it has been destroyed at exit. isEnabled also remembers the
    // facility, so a statement stopped by the mask above does not make its facility known.
    GLogServer* server = GLogServer::instance();
    if (!server || !server->isEnabled(source, level))
        return;
    m_stream = new Stream(source, level);
}

// Takes over a reference the caller already holds; the count is not raised.
GLogStream::GLogStream(Stream* stream)
    : m_stream(stream)
{
}

// Each copy counts, which keeps the record open while a handle travels through the by-value
// operators.
GLogStream::GLogStream(const GLogStream& other)
    : m_stream(other.m_stream)
{
    if (m_stream)
        ++m_stream->ref;
}

GLogStream& GLogStream::operator=(const GLogStream& other)
{
    // The new record is counted before the old one is released. In a self-assignment the count
    // goes from 1 to 2 and back to 1; releasing first would close the record still in use.
    if (other.m_stream)
        ++other.m_stream->ref;
    GLogStream old(m_stream); // releases the record held so far
    m_stream = other.m_stream;
    return *this;
}

GLogStream::~GLogStream()
{
    // Only the handle that brings the count to 0 goes on to log and delete.
    if (!m_stream || --m_stream->ref > 0)
        return;
    // A record that outlived the server (statements at exit) is dropped.
    if (GLogServer* server = GLogServer::instance())
        server->log(m_stream->source, m_stream->level, m_stream->buffer);
    // Reached with or without a server, but not after a FATAL record, as log() aborts the process.
    delete m_stream;
}

// Turns spacing off for all handles of the record until space() is called.
GLogStream& GLogStream::nospace()
{
    if (m_stream)
        m_stream->space = false;
    return *this;
}

// Writes one space at once, even if spacing was already on, so a call after an item that added its
// own leaves two.
GLogStream& GLogStream::space()
{
    if (m_stream) {
        m_stream->space = true;
        m_stream->ts << ' ';
    }
    return *this;
}

// Follows each item; writes nothing while spacing is off.
GLogStream& GLogStream::maybeSpace()
{
    if (m_stream && m_stream->space)
        m_stream->ts << ' ';
    return *this;
}

// Plain text goes out without quotes, unlike QString and QByteArray: the literal n, the QString a
// and the number 3 give `n "a" 3 ` with a space at the end.
GLogStream& GLogStream::operator<<(const char* text)
{
    if (m_stream) {
        m_stream->ts << QString::fromUtf8(text);
        maybeSpace();
    }
    return *this;
}

GLogStream& GLogStream::operator<<(const QString& text)
{
    if (m_stream) {
        m_stream->ts << '"' << text << '"';
        maybeSpace();
    }
    return *this;
}

// The bytes are taken as UTF-8; invalid sequences show as replacement characters.
GLogStream& GLogStream::operator<<(const QByteArray& bytes)
{
    if (m_stream) {
        m_stream->ts << '"' << QString::fromUtf8(bytes) << '"';
        maybeSpace();
    }
    return *this;
}

GLogStream& GLogStream::writeUnquoted(const QString& text)
{
    if (m_stream) {
        m_stream->ts << text;
        maybeSpace();
    }
    return *this;
}

// Defines the member operator for a type that QTextStream formats itself. The null test comes
// first, so a disabled statement formats nothing.
#define LX_LOG_STREAM_PLAIN(Type)                                                                                      \
    GLogStream& GLogStream::operator<<(Type value)                                                                     \
    {                                                                                                                  \
        if (m_stream) {                                                                                                \
            m_stream->ts << value;                                                                                     \
            maybeSpace();                                                                                              \
        }                                                                                                              \
        return *this;                                                                                                  \
    }

// A char is written as a character, not as its code. The integer types have an overload each, as
// an argument without an exact match could be ambiguous between the others.
LX_LOG_STREAM_PLAIN(char)
LX_LOG_STREAM_PLAIN(QChar)
LX_LOG_STREAM_PLAIN(short)
LX_LOG_STREAM_PLAIN(unsigned short)
LX_LOG_STREAM_PLAIN(int)
LX_LOG_STREAM_PLAIN(unsigned int)
LX_LOG_STREAM_PLAIN(long)
LX_LOG_STREAM_PLAIN(unsigned long)
LX_LOG_STREAM_PLAIN(long long)
LX_LOG_STREAM_PLAIN(unsigned long long)
LX_LOG_STREAM_PLAIN(float)
LX_LOG_STREAM_PLAIN(double)

#undef LX_LOG_STREAM_PLAIN

namespace {

// The common shape of a value: prefix, parts joined by ", ", ")" and one space.
// Spacing is off inside, so a simple value's parts touch their separators; a
// nested value switches it on again, which is why its followers get a space.
template<typename... Parts>
GLogStream writeValue(GLogStream s, const char* prefix, const Parts&... parts)
{
    // Nothing may touch the Stream of a null handle, and there is no point in formatting the
    // parts.
    if (s.isNull())
        return s;
    s.nospace();
    s << prefix;
    bool first = true;
    // Called for each part from left to right; only the first goes without a separator. "QSize("
    // with 3 and 4 gives `QSize(3, 4) `.
    auto part = [&](const auto& p) {
        if (!first)
            s << ", ";
        first = false;
        s = s << p;
    };
    (part(parts), ...);
    s << ")";
    // Ends the value with a space and leaves spacing on, whatever it was before. Callers that
    // continue inside an enclosing value have to allow for that.
    s.space();
    return s;
}

// Pairs the number of an event type with the name to log.
struct EventName
{
    int type;
    const char* name;
};

// Only these types are named; every other one, user types included, is "UNKNOWN".
constexpr EventName eventNames[] = {
    {0, "None"},
    {1, "Timer"},
    {2, "MouseButtonPress"},
    {3, "MouseButtonRelease"},
    {4, "MouseButtonDblClick"},
    {5, "MouseMove"},
    {6, "KeyPress"},
    {7, "KeyRelease"},
    {8, "FocusIn"},
    {9, "FocusOut"},
    {10, "Enter"},
    {11, "Leave"},
    {12, "Paint"},
    {13, "Move"},
    {14, "Resize"},
    {17, "Show"},
    {18, "Hide"},
    {19, "Close"},
    {21, "ParentChange"},
    {22, "ThreadChange"},
    {23, "FocusAboutToChange"},
    {24, "WindowActivate"},
    {25, "WindowDeactivate"},
    {26, "ShowToParent"},
    {27, "HideToParent"},
    {31, "Wheel"},
    {33, "WindowTitleChange"},
    {34, "WindowIconChange"},
    {35, "ApplicationWindowIconChange"},
    {36, "ApplicationFontChange"},
    {37, "ApplicationLayoutDirectionChange"},
    {38, "ApplicationPaletteChange"},
    {39, "PaletteChange"},
    {40, "Clipboard"},
    {43, "MetaCall"},
    {50, "SockAct"},
    {51, "ShortcutOverride"},
    {52, "DeferredDelete"},
    {60, "DragEnter"},
    {61, "DragMove"},
    {62, "DragLeave"},
    {63, "Drop"},
    {68, "ChildAdded"},
    {69, "ChildPolished"},
    {71, "ChildRemoved"},
    {74, "PolishRequest"},
    {75, "Polish"},
    {76, "LayoutRequest"},
    {77, "UpdateRequest"},
    {78, "UpdateLater"},
    {82, "ContextMenu"},
    {83, "InputMethod"},
    {87, "TabletMove"},
    {88, "LocaleChange"},
    {89, "LanguageChange"},
    {90, "LayoutDirectionChange"},
    {92, "TabletPress"},
    {93, "TabletRelease"},
    {94, "OkRequest"},
    {96, "IconDrag"},
    {97, "FontChange"},
    {98, "EnabledChange"},
    {99, "ActivationChange"},
    {100, "StyleChange"},
    {101, "IconTextChange"},
    {102, "ModifiedChange"},
    {103, "WindowBlocked"},
    {104, "WindowUnblocked"},
    {105, "WindowStateChange"},
    {109, "MouseTrackingChange"},
    {110, "ToolTip"},
    {111, "WhatsThis"},
    {112, "StatusTip"},
    {113, "ActionChanged"},
    {114, "ActionAdded"},
    {115, "ActionRemoved"},
    {116, "FileOpen"},
    {117, "Shortcut"},
    {118, "WhatsThisClicked"},
    {120, "ToolBarChange"},
    {121, "ApplicationActivate"},
    {122, "ApplicationDeactivate"},
    {123, "QueryWhatsThis"},
    {124, "EnterWhatsThisMode"},
    {125, "LeaveWhatsThisMode"},
    {126, "ZOrderChange"},
    {127, "HoverEnter"},
    {128, "HoverLeave"},
    {129, "HoverMove"},
    {131, "ParentAboutToChange"},
    {132, "WinEventAct"},
    {155, "GraphicsSceneMouseMove"},
    {156, "GraphicsSceneMousePress"},
    {157, "GraphicsSceneMouseRelease"},
    {158, "GraphicsSceneMouseDoubleClick"},
    {159, "GraphicsSceneContextMenu"},
    {160, "GraphicsSceneHoverEnter"},
    {161, "GraphicsSceneHoverMove"},
    {162, "GraphicsSceneHoverLeave"},
    {163, "GraphicsSceneHelp"},
    {164, "GraphicsSceneDragEnter"},
    {165, "GraphicsSceneDragMove"},
    {166, "GraphicsSceneDragLeave"},
    {167, "GraphicsSceneDrop"},
    {168, "GraphicsSceneWheel"},
    {169, "KeyboardLayoutChange"},
    {170, "DynamicPropertyChange"},
    {171, "TabletEnterProximity"},
    {172, "TabletLeaveProximity"},
    {173, "NonClientAreaMouseMove"},
    {174, "NonClientAreaMouseButtonPress"},
    {175, "NonClientAreaMouseButtonRelease"},
    {176, "NonClientAreaMouseButtonDblClick"},
    {177, "MacSizeChange"},
    {178, "ContentsRectChange"},
    {181, "GraphicsSceneResize"},
    {182, "GraphicsSceneMove"},
    {183, "CursorChange"},
    {184, "ToolTipChange"},
    {186, "GrabMouse"},
    {187, "UngrabMouse"},
    {188, "GrabKeyboard"},
    {189, "UngrabKeyboard"},
    {192, "StateMachineSignal"},
    {193, "StateMachineWrapped"},
    {194, "TouchBegin"},
    {195, "TouchUpdate"},
    {196, "TouchEnd"},
    {198, "Gesture"},
    {199, "RequestSoftwareInputPanel"},
    {200, "CloseSoftwareInputPanel"},
    {202, "GestureOverride"},
    {203, "WinIdChange"},
    {204, "ScrollPrepare"},
    {205, "Scroll"},
    {206, "Expose"},
    {207, "InputMethodQuery"},
    {208, "OrientationChange"},
    {209, "TouchCancel"},
    {212, "PlatformPanel"},
    {214, "ApplicationStateChange"},
};

// Searches the table from the start. Numbers in its gaps, such as 15, give "UNKNOWN". The result
// points to a string literal, so it stays valid.
const char* eventTypeName(int type)
{
    for (const EventName& e : eventNames) {
        if (e.type == type)
            return e.name;
    }
    return "UNKNOWN";
}

// Elements are variants and can be lists themselves, so this recurses through the QVariant
// operator. Each element turns spacing on again: a list of the int 1 gives `QList(QVariant(int, 1)
// )  `, where the closing bracket, like a comma between elements, gets a space of its own. An
// empty list gives `QList() `.
GLogStream writeVariantList(GLogStream s, const char* name, const QVariantList& list)
{
    s.nospace();
    if (list.isEmpty()) {
        s << name << "()";
    } else {
        s << name << "(";
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                s << ", ";
            s = s << list.at(i);
        }
        s << ")";
    }
    s.space();
    return s;
}

// Entries come in key order. A single entry a with the int 1 gives `QMap(("a", QVariant(int, 1) )
// )  `; from the second entry on, the opening bracket and the key are followed by spaces too,
// because the value before them turned spacing on.
GLogStream writeVariantMap(GLogStream s, const QVariantMap& map)
{
    s.nospace();
    s << "QMap(";
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        s << "(" << it.key() << ", ";
        s = s << it.value();
        s << ")";
    }
    s << ")";
    s.space();
    return s;
}

// QHash has no defined order, so equal hashes may be logged differently. One entry a with the int
// 1 gives `QHash("a"=QVariant(int, 1) )  `.
GLogStream writeVariantHash(GLogStream s, const QVariantHash& hash)
{
    s.nospace();
    s << "QHash(";
    bool first = true;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        if (!first)
            s << ",";
        first = false;
        s << it.key() << "=";
        s = s << it.value();
    }
    s << ")";
    s.space();
    return s;
}

// Leaves the spacing mode alone. Its caller has it switched off, so the strings a and b give
// `QList("a", "b")` without extra spaces.
GLogStream writeStringList(GLogStream s, const QStringList& list)
{
    s << "QList(";
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            s << ", ";
        s << list.at(i);
    }
    s << ")";
    return s;
}

/// Writes a value of the number, character and text types; false for a value of another type.
bool writeBasicVariant(GLogStream& s, int type, const QVariant& v)
{
    // Expects spacing to be off, as the QVariant operator leaves it, and keeps it off.
    switch (type) {
    // An invalid variant arrives here under this type.
    case QMetaType::UnknownType:
        s << "unknown";
        return true;
    case QMetaType::Bool:
        s << (v.toBool() ? "true" : "false");
        return true;
    case QMetaType::Int:
        s << v.toInt();
        return true;
    case QMetaType::UInt:
        s << v.toUInt();
        return true;
    case QMetaType::LongLong:
        // Goes out as const char*, since a QString would be put in quotes. The temporary byte
        // array lives until the statement ends.
        s << QString::number(v.toLongLong()).toLatin1().constData();
        return true;
    case QMetaType::ULongLong:
        s << QString::number(v.toULongLong()).toLatin1().constData();
        return true;
    case QMetaType::Double:
        s << v.toDouble();
        return true;
    case QMetaType::Char:
        // With spacing off the quotes touch the character.
        s << '\'' << v.value<char>() << '\'';
        return true;
    case QMetaType::QString:
        s << v.toString();
        return true;
    case QMetaType::QByteArray:
        s << v.toByteArray();
        return true;
    case QMetaType::QStringList:
        s = writeStringList(s, v.toStringList());
        return true;
    default:
        return false;
    }
}

/// Writes a value of the container, date and geometry types; false for a value of another type.
bool writeCompoundVariant(GLogStream& s, int type, const QVariant& v)
{
    // Most of these writers end with space(), so spacing is on when this returns true; the
    // QVariant operator adjusts for it.
    switch (type) {
    case QMetaType::QVariantList:
        s = writeVariantList(s, "QList", v.toList());
        return true;
    case QMetaType::QVariantMap:
        s = writeVariantMap(s, v.toMap());
        return true;
    case QMetaType::QVariantHash:
        s = writeVariantHash(s, v.toHash());
        return true;
    case QMetaType::QDate:
        // The operators for these types return a handle to the same record; assigning it back
        // keeps s valid and the count balanced.
        s = s << v.toDate();
        return true;
    case QMetaType::QTime:
        s = s << v.toTime();
        return true;
    case QMetaType::QDateTime:
        s = s << v.toDateTime();
        return true;
    case QMetaType::QUrl:
        s = s << v.toUrl();
        return true;
    case QMetaType::QRect:
        s = s << v.toRect();
        return true;
    case QMetaType::QRectF:
        s = s << v.toRectF();
        return true;
    case QMetaType::QSize:
        s = s << v.toSize();
        return true;
    case QMetaType::QSizeF:
        s = s << v.toSizeF();
        return true;
    case QMetaType::QLine:
        s = s << v.toLine();
        return true;
    case QMetaType::QLineF:
        s = s << v.toLineF();
        return true;
    case QMetaType::QPoint:
        s = s << v.toPoint();
        return true;
    case QMetaType::QPointF:
        s = s << v.toPointF();
        return true;
    default:
        return false;
    }
}

} // namespace

// A default-constructed QSize is invalid and shows as `QSize(-1, -1) `.
GLogStream operator<<(GLogStream s, const QSize& v)
{
    return writeValue(s, "QSize(", v.width(), v.height());
}

// Doubles use QTextStream's default notation with six significant digits, so 1.5 by 2 gives
// `QSizeF(1.5, 2) `.
GLogStream operator<<(GLogStream s, const QSizeF& v)
{
    return writeValue(s, "QSizeF(", v.width(), v.height());
}

GLogStream operator<<(GLogStream s, const QPoint& v)
{
    return writeValue(s, "QPoint(", v.x(), v.y());
}

GLogStream operator<<(GLogStream s, const QPointF& v)
{
    return writeValue(s, "QPointF(", v.x(), v.y());
}

// Shows position and size, not the two corners: a QRect from point (1, 2) to point (3, 4) covers 3
// by 3 and gives `QRect(1, 2, 3, 3) `.
GLogStream operator<<(GLogStream s, const QRect& v)
{
    return writeValue(s, "QRect(", v.x(), v.y(), v.width(), v.height());
}

GLogStream operator<<(GLogStream s, const QRectF& v)
{
    return writeValue(s, "QRectF(", v.x(), v.y(), v.width(), v.height());
}

// Shared by QLine and QLineF. The first point switches spacing on again, so a line from (1, 2) to
// (3, 4) gives `QLine(QPoint(1, 2)  -  QPoint(3, 4) )  `.
template<typename Line>
static GLogStream writeLine(GLogStream s, const char* opening, const Line& v)
{
    if (s.isNull())
        return s;
    s.nospace();
    s << opening;
    s = s << v.p1();
    s << " - ";
    s = s << v.p2();
    s << ")";
    s.space();
    return s;
}

GLogStream operator<<(GLogStream s, const QLine& v)
{
    return writeLine(s, "QLine(", v);
}

GLogStream operator<<(GLogStream s, const QLineF& v)
{
    return writeLine(s, "QLineF(", v);
}

// The null test spares a disabled statement the formatting. An invalid date has an empty text and
// shows as `QDate("") `.
GLogStream operator<<(GLogStream s, const QDate& v)
{
    if (s.isNull())
        return s;
    return writeValue(s, "QDate(", v.toString(QStringLiteral("yyyy-MM-dd")));
}

// Hours run from 00 to 23 and milliseconds are dropped, for example `QTime("09:05:07") `.
GLogStream operator<<(GLogStream s, const QTime& v)
{
    if (s.isNull())
        return s;
    return writeValue(s, "QTime(", v.toString(QStringLiteral("hh:mm:ss")));
}

// The text has neither milliseconds nor a time zone, so equal texts can stand for different
// moments.
GLogStream operator<<(GLogStream s, const QDateTime& v)
{
    if (s.isNull())
        return s;
    return writeValue(s, "QDateTime(", v.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

GLogStream operator<<(GLogStream s, const QUrl& v)
{
    if (s.isNull())
        return s;
    return writeValue(s, "QUrl(", v.toString());
}

// Only the type is shown, not what the event carries. The name is made a QString and so gets
// quotes: `QEvent("Timer") `.
GLogStream operator<<(GLogStream s, const QEvent& v)
{
    if (s.isNull())
        return s;
    return writeValue(s, "QEvent(", QString::fromLatin1(eventTypeName(int(v.type()))));
}

// Writes the type name and then the value, so an int 5 gives `QVariant(int, 5) `. Container
// writers come back here for their elements.
GLogStream operator<<(GLogStream s, const QVariant& v)
{
    if (s.isNull())
        return s;
    s.nospace();
    s << "QVariant(" << (v.typeName() ? v.typeName() : "") << ", ";
    // userType() also covers registered types, which match no case in the two writers and fall
    // through to the string form.
    const int type = v.isValid() ? v.userType() : QMetaType::UnknownType;
    // The second writer runs only if the first one did not know the type, so a value is written
    // once.
    if (!writeBasicVariant(s, type, v) && !writeCompoundVariant(s, type, v)) {
        // Whatever has a string form shows it; the rest shows an empty string.
        s.nospace();
        s << v.toString();
    }
    // Adds a space only after a value that left spacing on: a QSize of 3 by 4 gives
    // `QVariant(QSize, QSize(3, 4)  ) `, while a number is followed directly by the bracket.
    s.maybeSpace();
    s.nospace();
    s << ")";
    s.space();
    return s;
}

// Uses the same writers as a log statement but returns the text, including the space at its end.
// No mask or server is asked, so it works with logging disabled.
QString formatVariantForLog(const QVariant& value)
{
    // A record of its own that the handle never hands to the server: the extra
    // reference keeps the handle from closing it.
    GLogStream::Stream record(nullptr, 0);
    // One reference for the handle and one that is never released. Copies made while writing raise
    // the count and lower it again; the handle's end brings it to 1, so its destructor neither
    // logs the record nor deletes this local object.
    record.ref = 2;
    {
        GLogStream handle(&record);
        handle = handle << value;
    }
    return record.buffer;
}
