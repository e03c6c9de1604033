#include "SystemClass.h"

#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = TextCodec::fromGbk(file.readAll());
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return {};
    const qsizetype end = t.indexOf(u']');
    if (end < 0)
        return {};
    return t.mid(1, end - 1).trimmed();
}

bool isSection(const QString &line)
{
    return line.trimmed().startsWith(u'[') && line.contains(u']');
}

} // namespace

QString SystemClass::GetIniKey(const QString &section, const QString &key) const
{
    bool inSection = false;
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    for (const QString &line : readLines(m_iniFileName)) {
        if (isSection(line)) {
            if (inSection)
                return {};
            inSection = sectionName(line).compare(wantSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(wantKey, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // The profile read hands back at most 1023 bytes of the value.
        QByteArray bytes = TextCodec::toGbk(value);
        if (bytes.size() > 1023)
            value = TextCodec::fromGbk(bytes.left(1023));
        return value.trimmed();
    }
    return {};
}

bool SystemClass::WriteIniKey(const QString &section, const QString &key,
                              const QString &value) const
{
    if (m_iniFileName.isEmpty())
        return false;
    QStringList lines = readLines(m_iniFileName);
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    const QString entry = key.trimmed() + u'=' + value;
    qsizetype sectionAt = -1;
    qsizetype insertAt = -1;
    bool replaced = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isSection(lines[i])) {
            if (sectionAt >= 0)
                break;
            if (sectionName(lines[i]).compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
                sectionAt = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionAt < 0)
            continue;
        if (!lines[i].trimmed().isEmpty())
            insertAt = i + 1;
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq >= 0 &&
            lines[i].left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        if (sectionAt < 0) {
            lines << u'[' + section.trimmed() + u']' << entry;
        } else {
            lines.insert(insertAt, entry);
        }
    }
    QSaveFile file(m_iniFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(TextCodec::toGbk(lines.join(u"\r\n"_s) + u"\r\n"_s));
    return file.commit();
}

QString SystemClass::matchName(const QString &executableFileName)
{
    return executableFileName.toLower().left(9).leftJustified(9, u' ');
}

bool SystemClass::TerminateProcessByName(const QString &tokens)
{
    const QStringList list = tokens.split(u',', Qt::SkipEmptyParts);
    const QDir proc(u"/proc"_s);
    const pid_t self = getpid();
    const uid_t me = getuid();
    bool matched = false;
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == self)
            continue;
        const QFileInfo dir(proc.filePath(entry));
        if (dir.ownerId() != me)
            continue;
        const QString exe = QFileInfo(dir.filePath() + u"/exe"_s).symLinkTarget();
        if (exe.isEmpty())
            continue;
        const QString name = matchName(QFileInfo(exe).fileName());
        for (const QString &token : list) {
            if (name.contains(token)) {
                kill(pid_t(pid), SIGTERM);
                matched = true;
                break;
            }
        }
    }
    return matched;
}

void SystemClass::KillProcess(qint64 pid)
{
    if (pid > 0)
        kill(pid_t(pid), SIGKILL);
}
