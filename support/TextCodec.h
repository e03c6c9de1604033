#pragma once

#include <QByteArray>
#include <QString>

// The installation's text files and the results page are in the Chinese ANSI code page.
namespace TextCodec {
QString fromGbk(const QByteArray &bytes);
QByteArray toGbk(const QString &text);
// Decodes with a named character set ("GB2312", "GBK", "UTF-8", ...); unknown names fall back to
// GBK.
QString decode(const QByteArray &bytes, const QString &charset);
} // namespace TextCodec
