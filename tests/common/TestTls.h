#pragma once

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

// A test authority and a certificate it issued for 127.0.0.1, made for the tests only (100 years).
// The authority is trusted inside the test process only, never by the system.
namespace TestTls {

inline QByteArray read(const QString &name)
{
    QFile f(QStringLiteral(QIVTESK_TLS_DATA "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QSslCertificate authority()
{
    return QSslCertificate(read(QStringLiteral("ca.pem")));
}

// What a local https server answers with.
inline QSslConfiguration serverConfiguration()
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(QSslCertificate(read(QStringLiteral("server.pem"))));
    c.setPrivateKey(QSslKey(read(QStringLiteral("server.key")), QSsl::Ec));
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}

// Adds the test authority to this process's trusted authorities; false removes it again.
inline void trustAuthority(bool trusted)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = c.caCertificates();
    cas.removeAll(authority());
    if (trusted)
        cas.append(authority());
    c.setCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(c);
}

} // namespace TestTls
