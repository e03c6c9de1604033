/*
 * Reads and writes single keys of an INI file and ends processes by name or id. Each read or write
 * loads the file afresh from the stored path, which has to be set first and is the only state kept
 * between calls. Ending by name compares tokens with a shortened executable name; both public
 * forms share one walk over the process list, written separately for Windows and for /proc.
 */
#include "support/SystemClass.h"

#include "support/IniFile.h"
#include "support/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>
#else
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype MaxValueBytes = 1023;

// Measures in GBK bytes, not characters: 512 double-byte characters need 1024 bytes, so the last
// is dropped and 1022 remain. Copying stops at the first character that does not fit, even if a
// later one would.
QString cutToBytes(const QString &value)
{
    if (TextCodec::toGbk(value).size() <= MaxValueBytes)
        return value;
    // Whole characters only: a double-byte character that does not fit is left out.
    QString out;
    qsizetype bytes = 0;
    for (const QChar c : value) {
        const qsizetype size = TextCodec::toGbk(QString(c)).size();
        if (bytes + size > MaxValueBytes)
            break;
        bytes += size;
        out += c;
    }
    return out;
}

bool breaksLines(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

// Plain, case-sensitive containment, so tokens have to be lower case like the names from
// matchName. An empty token would be found in every name, which is why callers split with
// SkipEmptyParts.
bool matchesAny(const QString &name, const QStringList &tokens)
{
    for (const QString &token : tokens) {
        if (name.contains(token))
            return true;
    }
    return false;
}

} // namespace

QString SystemClass::GetIniKey(const QString &section, const QString &key) const
{
    if (m_iniFileName.isEmpty())
        return {};
    QFile file(m_iniFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read with a bound, so that no file, regular or not, is read past the limit.
    const QByteArray bytes = file.read(MaxIniFileBytes + 1);
    // The extra byte shows the overrun: 65536 bytes are accepted, 65537 are not.
    if (bytes.size() > MaxIniFileBytes || !IniFile::isText(bytes))
        return {};
    const IniFile ini = IniFile::fromBytes(bytes);
    const qsizetype line = ini.findKey(section, key);
    if (line < 0)
        return {};
    QString value = ini.valueAt(line);
    // Matching quotes around a value are not part of it.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return cutToBytes(value).trimmed().remove(QChar(0));
}

bool SystemClass::WriteIniKey(const QString &section, const QString &key,
                              const QString &value) const
{
    // Values can come from a server (the installed version): a line break in one must not
    // smuggle other keys or sections into the file.
    if (m_iniFileName.isEmpty() || section.trimmed().isEmpty() || key.trimmed().isEmpty() ||
        breaksLines(section) || breaksLines(key) || breaksLines(value) || section.contains(u']') ||
        key.contains(u'=') || key.trimmed().startsWith(u'['))
        return false;
    QByteArray before;
    QFile existing(m_iniFileName);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        before = existing.read(MaxIniFileBytes + 1);
        // Windows cannot replace a file that is still open here, so it is closed before commit().
        existing.close();
        // Nothing is added to a file that cannot be read as settings.
        if (before.size() > MaxIniFileBytes || !IniFile::isText(before))
            return false;
    }
    IniFile ini = IniFile::fromBytes(before);
    ini.set(section, key, value);
    const QByteArray after = ini.toBytes();
    // Checked again after the change, since GetIniKey would refuse a larger file.
    if (after.size() > MaxIniFileBytes)
        return false;
    QSaveFile file(m_iniFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The bytes go to a temporary file; commit() swaps it in and also reports an earlier write
    // error, so a failure leaves the old settings whole.
    file.write(after);
    return file.commit();
}

// A token longer than nine characters can never match: "Program-One.exe" becomes "program-o".
QString SystemClass::matchName(const QString &executableFileName)
{
    return executableFileName.toLower().left(9).leftJustified(9, u' ');
}

bool SystemClass::TerminateProcessByName(const QString &tokens)
{
    return terminateMatching(tokens, nullptr);
}

bool SystemClass::TerminateProcessByName(const QString &tokens, const QList<qint64> &among)
{
    return terminateMatching(tokens, &among);
}

#ifdef _WIN32

// A null `among` sets no limit, while an empty list lets no process through. The result tells that
// a process matched, even if it could not be opened or ended.
bool SystemClass::terminateMatching(const QString &tokens, const QList<qint64> *among)
{
    const QStringList list = tokens.split(u',', Qt::SkipEmptyParts);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    const DWORD self = GetCurrentProcessId();
    bool matched = false;
    PROCESSENTRY32W entry;
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self || (among && !among->contains(entry.th32ProcessID)))
            continue;
        if (!matchesAny(matchName(QString::fromWCharArray(entry.szExeFile)), list))
            continue;
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
        matched = true;
    }
    CloseHandle(snapshot);
    return matched;
}

bool SystemClass::KillProcess(qint64 pid)
{
    if (pid <= 0 || DWORD(pid) == GetCurrentProcessId())
        return false;
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
    if (!process)
        return false;
    // TerminateProcess only starts the ending; true does not mean the process is already gone.
    const bool ended = TerminateProcess(process, 0);
    CloseHandle(process);
    return ended;
}

#else

bool SystemClass::terminateMatching(const QString &tokens, const QList<qint64> *among)
{
    const QStringList list = tokens.split(u',', Qt::SkipEmptyParts);
    const QDir proc(u"/proc"_s);
    if (!proc.exists())
        return false;
    const qint64 self = getpid();
    const uint me = getuid();
    bool matched = false;
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid <= 0 || pid == self || (among && !among->contains(pid)))
            continue;
        const QFileInfo dir(proc.filePath(entry));
        if (dir.ownerId() != me)
            continue;
        // The link reads as empty for kernel threads, which have no executable file.
        QString exe = QFileInfo(dir.filePath() + u"/exe"_s).symLinkTarget();
        if (exe.isEmpty())
            continue;
        // A program whose file was replaced while it runs still counts under its own name.
        if (exe.endsWith(u" (deleted)"_s))
            exe.chop(10);
        if (!matchesAny(matchName(QFileInfo(exe).fileName()), list))
            continue;
        // SIGTERM lets the program shut down in its own way, unlike the SIGKILL in KillProcess.
        kill(pid_t(pid), SIGTERM);
        matched = true;
    }
    return matched;
}

bool SystemClass::KillProcess(qint64 pid)
{
    // kill() takes 0 as the caller's process group and -1 as every process it may signal, so ids
    // below 1 must not reach it.
    if (pid <= 0 || pid == getpid())
        return false;
    return kill(pid_t(pid), SIGKILL) == 0;
}

#endif
