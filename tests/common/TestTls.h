#pragma once

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <optional>
#ifdef Q_OS_WIN
#include <windows.h>
// after windows.h
#include <wincrypt.h>
#endif

// A test authority and a certificate it issued for 127.0.0.1, made for the tests only (100 years,
// RSA keys, which every TLS library here takes). The authority is trusted inside the test process
// only, never by the system (under Wine: by the test run's own Wine prefix, see below).
namespace TestTls {

inline bool underWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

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
    c.setPrivateKey(QSslKey(read(QStringLiteral("server.key")), QSsl::Rsa));
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}

#ifdef Q_OS_WIN
// Wine's Schannel reads no authority handed to a single connection: there the test authority goes
// into (and out of) the current user's root store of the test run's own Wine prefix.
inline bool trustInWinePrefix(bool trusted)
{
    const QByteArray der = authority().toDer();
    // The store keeps each certificate under its SHA-1 thumbprint.
    const QString key =
        QStringLiteral("Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\") +
        QString::fromLatin1(
            QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper());
    const auto keyName = reinterpret_cast<const wchar_t *>(key.utf16());
    if (trusted) {
        HCERTSTORE root =
            CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (!root)
            return false;
        CertAddEncodedCertificateToStore(
            root, X509_ASN_ENCODING, reinterpret_cast<const BYTE *>(der.constData()),
            DWORD(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
        CertCloseStore(root, 0);
    } else {
        // Wine's store finds no copy to delete: the key goes.
        RegDeleteTreeW(HKEY_CURRENT_USER, keyName);
    }
    HKEY opened = nullptr;
    const bool present =
        RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &opened) == ERROR_SUCCESS;
    if (present)
        RegCloseKey(opened);
    return present == trusted;
}
#endif

// Wine's certificate checks keep an authority they trusted once for the rest of the process: there
// the rows that trust it run in a process of their own (QIVTESK_TLS_TRUSTED_ROWS=1), the others
// in another.
inline bool rowRunsHere(bool trusted)
{
    return !underWine() || (qgetenv("QIVTESK_TLS_TRUSTED_ROWS") == "1") == trusted;
}

// Adds the test authority to this process's trusted authorities; false removes it again.
// False when that could not be done.
[[nodiscard]] inline bool trustAuthority(bool trusted)
{
#ifdef Q_OS_WIN
    if (underWine())
        return trustInWinePrefix(trusted);
#endif
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = c.caCertificates();
    cas.removeAll(authority());
    if (trusted)
        cas.append(authority());
    c.setCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(c);
    return true;
}

// Wine's Schannel cannot serve TLS (it finds no certificate chain for a server), so under Wine
// the Windows test run starts a relay beside the tests: QIVTESK_TLS_RELAY="TLSPORT:PLAINPORT"
// serves TLS with the certificate above on TLSPORT for a plain server on PLAINPORT.
struct Relay
{
    quint16 tlsPort = 0;
    quint16 plainPort = 0;
};

inline std::optional<Relay> wineRelay()
{
    const QList<QByteArray> ports = qgetenv("QIVTESK_TLS_RELAY").split(':');
    if (ports.size() != 2)
        return std::nullopt;
    const Relay r{ports[0].toUShort(), ports[1].toUShort()};
    if (!r.tlsPort || !r.plainPort)
        return std::nullopt;
    return r;
}

} // namespace TestTls
