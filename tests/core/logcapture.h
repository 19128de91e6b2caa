#pragma once

// Captures what the process writes to standard error while it lives, so that a
// test can read the exact bytes of the log lines it caused.

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }

    /// Stops capturing and returns everything written meanwhile.
    QByteArray take()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

/// The message part of one log line: what follows the third " | ".
inline QByteArray logMessage(const QByteArray& line)
{
    qsizetype at = 0;
    for (int i = 0; i < 3; ++i) {
        at = line.indexOf(" | ", at);
        if (at < 0)
            return QByteArray();
        at += 3;
    }
    QByteArray message = line.mid(at);
    if (message.endsWith('\n'))
        message.chop(1);
    return message;
}
