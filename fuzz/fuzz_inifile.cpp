// Settings files (info.ini): read raw, looked up, edited.
// Input: "section/key" (UTF-8), a line break, then the file's bytes.
#include "fuzz/FuzzSupport.h"
#include "storage/settings/Settings.h"
#include "support/IniFile.h"
#include "support/SystemClass.h"
#include "support/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using FuzzSupport::check;

namespace {

QString iniPath()
{
    // Rewriting a file on disk costs milliseconds; on tmpfs it costs microseconds.
    const QString base = QDir(u"/dev/shm"_s).exists() ? u"/dev/shm"_s : QDir::tempPath();
    static QTemporaryDir dir(base + u"/fuzz_inifile-XXXXXX"_s);
    return dir.filePath(u"info.ini"_s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::Input in = FuzzSupport::split(data, size);
    const QString names = QString::fromUtf8(in.head);
    const QString section = names.section(u'/', 0, 0);
    const QString key = names.section(u'/', 1);

    // A file read and written back unchanged keeps every byte.
    IniFile ini = IniFile::fromBytes(in.body);
    check(ini.toBytes() == in.body, "a file read and written back keeps every byte");
    const qsizetype line = ini.findKey(section, key);
    if (line >= 0)
        ini.valueAt(line);

    // An edit can be read back, whatever the rest of the file holds.
    ini.set(u"sys"_s, u"version"_s, u"1.0.0.1"_s);
    const IniFile edited = IniFile::fromBytes(ini.toBytes());
    const qsizetype version = edited.findKey(u"sys"_s, u"version"_s);
    check(version >= 0 && edited.valueAt(version) == u"1.0.0.1"_s, "an edited key reads back");

    QFile file(iniPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(in.body);
    file.close();
    SystemClass system;
    system.setINIFileName(iniPath());
    const QString value = system.GetIniKey(section, key);
    check(TextCodec::toGbk(value).size() <= 1023, "a value has at most 1023 bytes");
    check(!value.contains(QChar(0)), "a value holds no NUL");
    // Whatever the file says, a request keeps a time-out.
    const int seconds = Settings::timeoutSecondsFrom(value);
    check(seconds >= 1 && seconds <= Settings::MaxTimeoutSeconds, "a time-out stays in its range");
    return 0;
}
