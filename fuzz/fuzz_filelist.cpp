// The update's file list, as Rellix reads it before downloading and installing.
// Input: the list's bytes (GBK).
#include "fuzz/FuzzSupport.h"
#include "support/TextCodec.h"
#include "updater/core/DownloadCheck.h"
#include "updater/core/FileList.h"
#include "updater/core/InstallPlan.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;
using FuzzSupport::check;

namespace {

// Has no trailing slash, so the checks add one; a bare prefix test would also accept a neighbour
// such as /fuzz/home2.
const QString Home = u"/fuzz/home"_s;

// A refused or empty folder passes at once; only a folder that was accepted has to prove that it
// cannot climb out.
void checkFolder(const QString &folder)
{
    const auto relative = InstallPlan::relativeFolder(folder);
    if (!relative || relative->isEmpty())
        return;
    check(!relative->startsWith(u'/') && !relative->contains(u'\\'), "a folder is relative");
    // split keeps empty parts, so "a//b" or a trailing slash is caught here as well as "..".
    for (const QString &part : relative->split(u'/'))
        check(!part.isEmpty() && part != u"." && part != u"..", "a folder stays inside");
}

// Without a length from the server or a checksum, only the list's byte count can confirm a file.
void checkSize(const QString &sizeText)
{
    const std::optional<qint64> listed = DownloadCheck::listedBytes(sizeText);
    check(!listed || *listed >= 0, "a listed size is a count of bytes");
    Transfer transfer;
    // The transfer has written exactly the listed count, or 0 without one, so a wrong size cannot
    // be the reason for a refusal.
    transfer.bytesWritten = listed.value_or(0);
    check(DownloadCheck::isComplete(transfer, sizeText, QString()) == listed.has_value(),
          "a file is complete only when its listed size confirms it");
}

} // namespace

// Checks each entry alone first, then the plan made from all of them together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fromRawData does not copy, which is fine here because data outlives the conversion.
    const QString text = TextCodec::fromGbk(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QList<FileEntry> entries = FileList::parse(text);

    QStringList names;
    for (const FileEntry &entry : entries) {
        check(!entry.name.contains(u"\r\n"_s) && !entry.folder.contains(u"\r\n"_s),
              "an entry is one line");
        check(!entry.name.contains(u'@') && !entry.folder.contains(u'@'), "fields are split at @");
        check(entry.sha256 == entry.sha256.toLower(), "a checksum is lower case");
        if (InstallPlan::isSafeName(entry.name))
            check(!entry.name.contains(u'/') && !entry.name.contains(u'\\'), "a name is plain");
        checkFolder(entry.folder);
        checkSize(entry.sizeText);
        // Names go in even when isSafeName refuses them, so that InstallPlan::make has to cope
        // with them itself.
        names.append(entry.name);
    }

    // Every file of an accepted plan lands inside the installation folder.
    const auto plan = InstallPlan::make(entries, names, Home);
    // Refusing the list is a valid outcome, so only an accepted plan is examined.
    if (plan) {
        check(InstallPlan::checkEntries(entries).ok(), "an accepted plan has safe lines");
        for (const InstallPlan::Move &move : plan->moves()) {
            // Needed for the prefix test below: /fuzz/home/../x starts with the right folder yet
            // lies outside it.
            check(QDir::cleanPath(move.target) == move.target, "a target is a clean path");
            check(move.target.startsWith(Home + u'/'), "a target lies in the installation");
            // Case is ignored, so a target under Download/ is caught too.
            check(!move.target.startsWith(Home + u"/download/"_s, Qt::CaseInsensitive),
                  "a target lies outside download/");
            check(move.source == Home + u"/download/"_s + move.name, "a source lies in download/");
        }
    }
    return 0;
}
