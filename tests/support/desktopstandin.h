#pragma once

#include "widgets/linkopening.h"

#include <QFile>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Stands in for the desktop through the kit's opener seam while it lives: records every
// address and file handed to the desktop, in order, and takes them all (a desktop with a
// browser and file handlers) or refuses them all (one without).
class DesktopStandIn
{
public:
    enum Answer { Takes, Refuses };

    explicit DesktopStandIn(Answer answer = Takes)
        : m_previous(setDesktopOpener([this, answer](const QUrl& url) {
            offered.append(url);
            return answer == Takes;
        }))
    {
    }
    ~DesktopStandIn() { setDesktopOpener(m_previous); }
    DesktopStandIn(const DesktopStandIn&) = delete;
    DesktopStandIn& operator=(const DesktopStandIn&) = delete;

    QList<QUrl> offered;

private:
    DesktopOpener m_previous;
};

// A desktop whose opener exists but opens nothing, as on a minimal desktop: while it lives an
// "xdg-open" that prints gettext's complaint and ends with 3 comes first on PATH. Every call
// appends its argument to `calls()`.
class FailingXdgOpen
{
public:
    FailingXdgOpen()
        : m_previousPath(qgetenv("PATH"))
    {
        m_log = m_dir.filePath(QStringLiteral("calls.txt"));
        const QString script = m_dir.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log.toLocal8Bit()
                       + "'\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_previousPath);
    }
    ~FailingXdgOpen() { qputenv("PATH", m_previousPath); }
    FailingXdgOpen(const FailingXdgOpen&) = delete;
    FailingXdgOpen& operator=(const FailingXdgOpen&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    /// The arguments the opener was started with, in order.
    QStringList calls() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QByteArray m_previousPath;
    QTemporaryDir m_dir;
    QString m_log;
};

// A desktop that opens nothing, either way a user meets one: no opener at all (the kit's
// opener seam refuses at once) or an "xdg-open" that starts and ends with 3 (the refusal comes
// when it ends). Wait for what it makes the program say with QTRY_*.
class RefusingDesktop
{
public:
    enum Kind { NoOpener, OpenerFails };

    explicit RefusingDesktop(Kind kind)
    {
        if (kind == NoOpener)
            m_standIn = std::make_unique<DesktopStandIn>(DesktopStandIn::Refuses);
        else
            m_opener = std::make_unique<FailingXdgOpen>();
    }

    /// The addresses and files handed to the desktop, in order.
    QList<QUrl> offered() const
    {
        if (m_standIn)
            return m_standIn->offered;
        QList<QUrl> urls;
        for (const QString& call : m_opener->calls())
            urls << QUrl(call);
        return urls;
    }

private:
    std::unique_ptr<DesktopStandIn> m_standIn;
    std::unique_ptr<FailingXdgOpen> m_opener;
};

Q_DECLARE_METATYPE(RefusingDesktop::Kind)
