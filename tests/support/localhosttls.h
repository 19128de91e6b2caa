#pragma once

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

// The server side of HTTPS for HttpTestServer: the fixture certificate and key for
// 127.0.0.1 (tests/data/tls). Nobody trusts that certificate unless a test adds it. When
// the files cannot be read, the certificate and key are null; check `localhostTlsIsUsable`.
inline QSslConfiguration localhostTls()
{
    QFile certFile(QStringLiteral(LX_TEST_DATA_DIR "/tls/localhost.crt"));
    QFile keyFile(QStringLiteral(LX_TEST_DATA_DIR "/tls/localhost.key"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return tls;
    tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    return tls;
}

inline bool localhostTlsIsUsable(const QSslConfiguration& tls)
{
    return !tls.localCertificate().isNull() && !tls.privateKey().isNull();
}

/// Trusts the fixture certificate in the process's default TLS configuration while it lives,
/// as a system store holding it would; the configuration before it comes back however the
/// test ends.
class LocalhostTlsTrust
{
public:
    explicit LocalhostTlsTrust(const QSslConfiguration& tls)
        : m_original(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_original;
        trusting.addCaCertificate(tls.localCertificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~LocalhostTlsTrust() { QSslConfiguration::setDefaultConfiguration(m_original); }

    LocalhostTlsTrust(const LocalhostTlsTrust&) = delete;
    LocalhostTlsTrust& operator=(const LocalhostTlsTrust&) = delete;

private:
    QSslConfiguration m_original;
};
