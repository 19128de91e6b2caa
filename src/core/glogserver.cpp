#include "core/glogserver.h"

#include "core/glogstream.h"

#include <QMutexLocker>

#include <cstdlib>

struct GLogServerHolder
{
    GLogServer server;
    ~GLogServerHolder();
};

namespace {

// Set before the server goes away at exit, so that late statements (destructors
// of other statics, Qt's own clean-up messages) find no server instead of a dead one.
std::atomic<bool> serverDestroyed{false};

QLatin1String levelTag(int level)
{
    switch (level) {
    case DEBG:
        return QLatin1String("DEBG");
    case WARN:
        return QLatin1String("WARN");
    case CRIT:
        return QLatin1String("CRIT");
    case FATAL:
        return QLatin1String("FATAL");
    case FUNC:
        return QLatin1String("FUNC");
    case INFO:
        return QLatin1String("INFO");
    default:
        return QLatin1String("");
    }
}

void writeWhole(FILE* out, const QByteArray& bytes)
{
    // One call per record keeps a record's lines together when threads log at once;
    // the length is explicit so that a U+0000 in the message does not cut the line.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fflush(out);
}

} // namespace

GLogServerHolder::~GLogServerHolder()
{
    serverDestroyed.store(true, std::memory_order_release);
}

GLogServer* GLogServer::instance()
{
    if (serverDestroyed.load(std::memory_order_acquire))
        return nullptr;
    static GLogServerHolder holder;
    return &holder.server;
}

GLogServer::GLogServer()
{
    m_clock.start();
    const QByteArray path = qgetenv("FNB_LOG_FILE");
    if (!path.isEmpty())
        openLogFile(QString::fromLocal8Bit(path));
}

GLogServer::~GLogServer()
{
    // Hand Qt's messages back to its default handler, but leave a handler that
    // someone else installed in place.
    QtMessageHandler previous = qInstallMessageHandler(nullptr);
    if (previous != &GLogServer::messageHandler)
        qInstallMessageHandler(previous);
    if (m_logFile) {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
}

void GLogServer::openLogFile(const QString& path)
{
    if (m_logFile) {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
    if (path.isEmpty())
        return;
    m_logFile = std::fopen(path.toLocal8Bit().constData(), "w+");
    if (m_logFile)
        std::setvbuf(m_logFile, nullptr, _IONBF, 0);
}

void GLogServer::setLevelMask(int mask)
{
    levelMask = mask;
}

void GLogServer::setFacilityWidth(int width)
{
    m_facilityWidth = width;
}

void GLogServer::setFacilityLevel(const char* facility, int mask)
{
    QMutexLocker lock(&m_mutex);
    m_facilityLevels.insert(QString::fromUtf8(facility), mask);
}

int GLogServer::facilityLevel(const QString& facility)
{
    QMutexLocker lock(&m_mutex);
    return m_facilityLevels.value(facility, AllLevels);
}

QStringList GLogServer::knownFacilities()
{
    QMutexLocker lock(&m_mutex);
    return QStringList(m_knownFacilities.cbegin(), m_knownFacilities.cend());
}

void GLogServer::suppressMessage(const QString& text)
{
    m_suppressed.insert(text);
}

QString GLogServer::facilityName(const char* source)
{
    if (!source)
        return QString();
    QString text = QString::fromUtf8(source);
    const qsizetype paren = text.indexOf(QLatin1Char('('));
    if (paren < 0)
        return text;
    text.truncate(paren);
    // Drops the return type and keywords such as "static" or "virtual".
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    if (space >= 0)
        text.remove(0, space + 1);
    const QStringList parts = text.split(QLatin1String("::"));
    if (parts.size() > 1)
        return parts.at(parts.size() - 2) + QLatin1String("::") + parts.last();
    return text;
}

bool GLogServer::isEnabled(const char* source, int level)
{
    const QString facility = facilityName(source);
    QMutexLocker lock(&m_mutex);
    m_knownFacilities.insert(facility);
    if (level == FATAL)
        return true;

    // A mask stored for a name governs everything below it: A/B::C, then A/B, then A.
    QString name = facility;
    for (;;) {
        const auto it = m_facilityLevels.constFind(name);
        if (it != m_facilityLevels.constEnd())
            return (it.value() & level) != 0;
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
        const qsizetype cut = std::max(slash, colons);
        if (cut <= 0)
            break;
        name.truncate(cut);
    }
    const auto root = m_facilityLevels.constFind(QStringLiteral("/"));
    if (root != m_facilityLevels.constEnd())
        return (root.value() & level) != 0;
    return true;
}

QString GLogServer::formatRecord(const char* source, int level, const QString& message) const
{
    QString facility = facilityName(source);
    // Keep the end of a long name: it holds the class and method. The width is read
    // without a lock, as it is only set during start-up. (right() of a negative
    // count keeps the whole name.)
    if (facility.size() > m_facilityWidth)
        facility = QLatin1String("...") + facility.right(m_facilityWidth - 3);

    const QString seconds =
        QString::number(double(m_clock.elapsed()) / 1000.0, 'f', 3).rightJustified(7, QLatin1Char(' '));
    const QString header = QString(levelTag(level)) + QLatin1String(" | ") + seconds + QLatin1String(" | ")
        + facility.leftJustified(m_facilityWidth, QLatin1Char(' '));

    QString body = message;
    body.replace(QLatin1Char('\n'), QLatin1Char('\n') + header + QLatin1String(" + "));
    return header + QLatin1String(" | ") + body + QLatin1Char('\n');
}

void GLogServer::log(const char* source, int level, QString message)
{
    if (!m_suppressed.isEmpty() && m_suppressed.contains(message.trimmed()))
        return;

    const QByteArray line = formatRecord(source, level, message).toUtf8();
    writeWhole(stderr, line);
    if (m_logFile)
        writeWhole(m_logFile, line);

    if (level == FATAL)
        std::abort();
}

void GLogServer::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    int level = 0;
    switch (type) {
    case QtDebugMsg:
        level = DEBG;
        break;
    case QtWarningMsg:
        level = WARN;
        break;
    case QtCriticalMsg:
        level = CRIT;
        break;
    case QtFatalMsg:
        level = FATAL;
        break;
    case QtInfoMsg:
        level = INFO;
        break;
    default:
        return;
    }
    const char* source = (context.file && *context.file) ? context.file : context.category;
    GLogStream stream(source, level);
    // Inserted whole and unquoted: Qt's text may contain anything, U+0000 included.
    stream.writeUnquoted(text);
}
