#pragma once

#include "core/gloglevel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdio>

class QMessageLogContext;

/// The one process-wide sink of log records. Each record becomes one line (or one
/// per line of its message) on standard error and, when FNB_LOG_FILE names a file,
/// in that file too. Records are addressed by a facility: a plain name or the
/// signature of the function that logs, reduced by facilityName().
class GLogServer : public QObject
{
    Q_OBJECT

public:
    /// Mask of every level.
    static constexpr int AllLevels = 0x7FFFFFFF;

    /// Tested by every log statement before it asks the server anything;
    /// FATAL statements skip the test. The server itself never reads it.
    static inline std::atomic<int> levelMask{AllLevels};

    /// The server, created on first use; null once it has been destroyed at exit.
    static GLogServer* instance();

    ~GLogServer() override;

    void setLevelMask(int mask);
    void setFacilityWidth(int width);
    /// Stores the mask for exactly this name (not reduced by facilityName()).
    void setFacilityLevel(const char* facility, int mask);
    /// The facility's own mask, AllLevels when it has none (parents are not consulted).
    int facilityLevel(const QString& facility);
    QStringList knownFacilities();
    /// Messages equal to this text (after trimming) are never written.
    void suppressMessage(const QString& text);

    /// Whether a record of this level is wanted for the facility; remembers the facility.
    bool isEnabled(const char* source, int level);
    /// Writes one record; aborts the process after a FATAL one.
    void log(const char* source, int level, QString message);

    /// Facility name of a plain name or of a compiler-spelled function signature.
    static QString facilityName(const char* source);

    /// Routes Qt's own messages into the log; installed at start-up.
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

private:
    GLogServer();
    void openLogFile(const QString& path);
    QString formatRecord(const char* source, int level, const QString& message) const;
    friend struct GLogServerHolder;
    friend class tst_LogServer;

    QHash<QString, int> m_facilityLevels;
    QMutex m_mutex;
    int m_facilityWidth = 32;
    QSet<QString> m_knownFacilities;
    QSet<QString> m_suppressed;
    FILE* m_logFile = nullptr;
    QElapsedTimer m_clock;
};
