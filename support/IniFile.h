#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An INI file as lines of raw bytes, so that an edit leaves every other line exactly as it was.
// The text is GBK; a file that begins with a UTF-8 byte-order mark is UTF-8 and stays so.
class IniFile
{
public:
    struct Line
    {
        QByteArray bytes; // without the line end
        QByteArray end;   // "\r\n", "\n", "\r" or empty for a last line without one
        QString text;     // bytes decoded from the file's encoding
    };

    static IniFile fromBytes(const QByteArray &bytes);
    // Whether the bytes can be settings at all: no control bytes other than tabs, line ends, NUL
    // and a DOS end-of-file mark. Random bytes or a binary file are not, and are neither read
    // nor written as settings.
    static bool isText(const QByteArray &bytes);
    QByteArray toBytes() const;

    // The line of the first value of the key in the first section of that name; -1 when none.
    qsizetype findKey(const QString &section, const QString &key) const;
    // The raw value of a key line: text after the first "=", blanks around it removed.
    QString valueAt(qsizetype line) const;
    void set(const QString &section, const QString &key, const QString &value);

    static QString sectionName(const QString &line);
    static bool isSection(const QString &line);
    // The key name of a key line (blanks around removed); empty when the line has no "=".
    static QString keyName(const QString &line);

private:
    qsizetype findSection(const QString &section) const;
    void insertLine(qsizetype at, const QString &text);
    QByteArray encode(const QString &text) const;

    QByteArray m_byteOrderMark; // kept in front of the first line when the file has one
    QList<Line> m_lines;
};
