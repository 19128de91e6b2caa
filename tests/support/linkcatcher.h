#pragma once

#include "widgets/linkopening.h"

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop: from construction to destruction it takes the links of the
// given schemes that the program asks the desktop to open, and records them in order: those
// handed to QDesktopServices and those handed to the kit's desktop opener (`openWithDesktop`).
// A test that fails half-way still hands the schemes back. List this header in the test's
// SOURCES, so that its meta-object is generated.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    explicit LinkCatcher(const QStringList& schemes)
        : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
        m_previous = setDesktopOpener([this](const QUrl& url) {
            if (m_schemes.contains(url.scheme())) {
                open(url);
                return true;
            }
            return m_previous ? m_previous(url) : QDesktopServices::openUrl(url);
        });
    }

    ~LinkCatcher() override
    {
        setDesktopOpener(m_previous);
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QStringList m_schemes;
    DesktopOpener m_previous;
};
