/*
 * Fills a folder with draws, number files, settings and the look files, all random values coming
 * from one seeded generator. The order of the random calls is part of the result: draws take
 * theirs first, number files continue from that state. With the defaults 3 × 120 × 5 = 1800 values
 * are used before the first number file, so other days or draws per day also change those files.
 */
#include "tools/make-demo/DemoInstallation.h"

#include "storage/Database.h"
#include "storage/settings/Settings.h"
#include "support/InstallationFiles.h"
#include "tools/make-demo/IconFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

// The shifts would keep a state of 0 at 0 for ever, which is why the constructor replaces a seed
// of 0 by 1. The product wraps modulo 2^64 and is not fed back into the state.
quint64 DemoRandom::next()
{
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 2685821657736338717ULL;
}

Status DemoInstallation::write() const
{
    if (!QDir().mkpath(folder))
        return Status::failure(u"无法创建文件夹：%1"_s.arg(folder));
    const Database db(folder);
    // Checked before anything is stored, so an existing installation keeps its data.
    if (QFileInfo::exists(db.path()))
        return Status::failure(
            u"%1 已有数据库，未做改动。"_s.arg(QDir::toNativeSeparators(db.path())));
    if (Status s = db.ensure(); !s)
        return s;

    DemoRandom random(20261201);
    QList<Draw> draws;
    for (int day = 0; day < days; ++day) {
        const QString date = firstDay.addDays(day).toString(u"yyyyMMdd"_s);
        for (int n = 1; n <= drawsPerDay; ++n) {
            Draw d;
            // Padded to three digits, as in 20261201-001, so periods sort as text in the order
            // they were drawn.
            d.period = date + u'-' + QString::number(n).rightJustified(3, u'0');
            for (int i = 0; i < 5; ++i)
                d.digits += QChar(u'0' + random.below(10));
            draws.append(d);
        }
    }
    if (auto stored = db.storeDraws(draws); !stored)
        return Status::failure(stored.error());

    for (int id = 1; id <= files; ++id) {
        std::vector<int> codes(100);
        std::iota(codes.begin(), codes.end(), 0);
        // The first steps of a Fisher-Yates shuffle: step i swaps in one of the codes not yet
        // chosen, so none repeats. codesPerFile must not exceed 100, as i = 100 would call
        // below(0), a division by zero.
        for (int i = 0; i < codesPerFile; ++i)
            std::swap(codes[size_t(i)], codes[size_t(i + random.below(100 - i))]);
        codes.resize(size_t(codesPerFile));
        std::sort(codes.begin(), codes.end());
        QStringList units;
        for (int c : codes)
            units << QString::number(c).rightJustified(2, u'0');
        if (Status s = db.addFile(id, units.join(u' ')); !s)
            return s;
    }

    const Settings settings(folder);
    settings.setValue(u"version"_s, u"1.0.0.0"_s);
    settings.setValue(u"builddate"_s, u"2026-12-01"_s);
    if (drawsPerDay != 120)
        settings.setValue(u"DrawsPerDay"_s, QString::number(drawsPerDay));
    if (!settings.writeXdt(u"25"_s))
        return Status::failure(u"无法写入 xdt.txt"_s);
    return writeLook(folder);
}

Status writeLook(const QString &folder)
{
    const QDir dir(folder);
    QFile icon(dir.filePath(InstallationFiles::icon()));
    if (!icon.open(QIODevice::WriteOnly) || icon.write(IconFile::demoIcon()) < 0)
        return Status::failure(u"无法写入 qv2.ico"_s);
    if (!dir.mkpath(u"styles"_s))
        return Status::failure(u"无法创建 styles 文件夹"_s);
    const QString sheet = dir.filePath(InstallationFiles::styleSheet());
    // QFile::copy does not overwrite, so an earlier sheet has to go first.
    QFile::remove(sheet);
    if (!QFile::copy(u":/demo/honghonghuohuo.qss"_s, sheet))
        return Status::failure(u"无法写入 styles/honghonghuohuo.qss"_s);
    // A file copied out of Qt's resources is read-only; this lets its owner edit it.
    QFile::setPermissions(sheet, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::ReadOther);
    return success();
}
