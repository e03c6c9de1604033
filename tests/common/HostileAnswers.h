#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QStringEncoder>

// Answers a results site gives when it is broken or lying, each with status 200.
namespace HostileAnswers {

inline QByteArray errorPage()
{
    return "<html><head><title>Error</title></head><body>Service unavailable 110713046"
           "</body></html>";
}

inline QByteArray randomBytes(int size = 4096)
{
    QByteArray bytes(size, 0);
    QRandomGenerator random(14);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

inline QByteArray utf16(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder(text);
}

// The text with every digit full-width.
inline QString fullWidthDigits(QString text)
{
    for (QChar &c : text) {
        if (c >= u'0' && c <= u'9')
            c = QChar(0xFF10 + (c.unicode() - u'0'));
    }
    return text;
}

} // namespace HostileAnswers
