#include "support/IniFile.h"

#include "support/TextCodec.h"

using namespace Qt::StringLiterals;

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

} // namespace

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    // GBK trail bytes never take the values of CR or LF, so lines split safely on raw bytes.
    IniFile ini;
    // An editor may have saved the file as UTF-8 with a mark; left in, it would hide the first
    // section's name.
    if (bytes.startsWith(Utf8ByteOrderMark))
        ini.m_byteOrderMark = Utf8ByteOrderMark;
    qsizetype start = ini.m_byteOrderMark.size();
    while (start < bytes.size()) {
        qsizetype i = start;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        Line line;
        line.bytes = bytes.mid(start, i - start);
        qsizetype endSize = 0;
        if (i < bytes.size())
            endSize = (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        line.end = bytes.mid(i, endSize);
        line.text = ini.m_byteOrderMark.isEmpty() ? TextCodec::fromGbk(line.bytes)
                                                  : QString::fromUtf8(line.bytes);
        ini.m_lines.append(line);
        start = i + endSize;
    }
    return ini;
}

bool IniFile::isText(const QByteArray &bytes)
{
    // Control bytes never occur inside a GBK or UTF-8 character, nor in settings text, but fill
    // random bytes and binary files. A NUL is kept as Windows keeps it (bytes before the first
    // section), odd characters in a line too, and so is a DOS end-of-file mark.
    for (char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if ((c < 0x20 && c != 0 && c != '\t' && c != '\r' && c != '\n' && c != 0x1a) || c == 0x7f)
            return false;
    }
    return true;
}

QByteArray IniFile::toBytes() const
{
    QByteArray out = m_byteOrderMark;
    for (const Line &line : m_lines)
        out += line.bytes + line.end;
    return out;
}

QByteArray IniFile::encode(const QString &text) const
{
    return m_byteOrderMark.isEmpty() ? TextCodec::toGbk(text) : text.toUtf8();
}

bool IniFile::isSection(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.contains(u']');
}

QString IniFile::sectionName(const QString &line)
{
    if (!isSection(line))
        return {};
    const QString t = line.trimmed();
    return t.mid(1, t.indexOf(u']') - 1).trimmed();
}

QString IniFile::keyName(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

qsizetype IniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (isSection(m_lines[i].text) &&
            sectionName(m_lines[i].text).compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype IniFile::findKey(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return -1;
    // Only the first section of a name counts, as with the system's profile functions.
    for (qsizetype i = header + 1; i < m_lines.size() && !isSection(m_lines[i].text); ++i) {
        const QString name = keyName(m_lines[i].text);
        if (!name.isEmpty() && name.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::valueAt(qsizetype line) const
{
    const QString &text = m_lines[line].text;
    return text.mid(text.indexOf(u'=') + 1).trimmed();
}

void IniFile::insertLine(qsizetype at, const QString &text)
{
    // The line before gets a line end if the file ended without one.
    if (at > 0 && m_lines[at - 1].end.isEmpty())
        m_lines[at - 1].end = "\r\n";
    Line line;
    line.text = text;
    line.bytes = encode(text);
    line.end = "\r\n";
    m_lines.insert(at, line);
}

void IniFile::set(const QString &section, const QString &key, const QString &value)
{
    if (const qsizetype at = findKey(section, key); at >= 0) {
        // The key keeps its spelling; only its value changes.
        Line &line = m_lines[at];
        line.text = keyName(line.text) + u'=' + value;
        line.bytes = encode(line.text);
        return;
    }
    const QString entry = key.trimmed() + u'=' + value;
    const qsizetype header = findSection(section);
    if (header < 0) {
        insertLine(m_lines.size(), u'[' + section.trimmed() + u']');
        insertLine(m_lines.size(), entry);
        return;
    }
    // A new key goes after the last non-blank line of its section.
    qsizetype at = header + 1;
    for (qsizetype i = header + 1; i < m_lines.size() && !isSection(m_lines[i].text); ++i) {
        if (!m_lines[i].text.trimmed().isEmpty())
            at = i + 1;
    }
    insertLine(at, entry);
}
