#pragma once

// Synthetic draws and number files for the benchmarks: the timings do not depend on which codes
// come up, only on how many draws and files there are.
#include "app/core/CodeIndex.h"
#include "storage/Database.h"
#include "storage/DrawRows.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"
#include "tests/common/ScalarScan.h"

#include <QDate>
#include <QIODevice>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace BenchData {

inline QString periodOf(qint64 i)
{
    const QString day = QDate(2010, 1, 1).addDays(i / 120).toString(u"yyyyMMdd");
    return day + u'-' + QString::number(i % 120 + 1).rightJustified(3, u'0');
}

inline QString digitsOf(qint64 i)
{
    quint64 x = quint64(i) * 6364136223846793005ull + 1442695040888963407ull;
    x ^= x >> 33;
    return QString::number(x % 100000).rightJustified(5, u'0');
}

inline DrawRows draws(qint64 n)
{
    DrawRows rows;
    rows.reserve(n);
    for (qint64 i = 0; i < n; ++i)
        rows.append(Draw{i + 1, periodOf(i), digitsOf(i)});
    return rows;
}

// Files of 56 codes, as players keep them, each a different choice.
inline QList<NumberFile> files(int n)
{
    QList<NumberFile> files;
    for (int id = 1; id <= n; ++id) {
        QStringList units;
        for (int c = 0; c < 100; ++c) {
            if ((c * 37 + id * 11) % 100 < 56)
                units << QString::number(c).rightJustified(2, u'0');
        }
        files.append({id, units.join(u' ')});
    }
    return files;
}

// Stores n draws and m files into the folder's new db.sqlite3, in one transaction.
inline bool makeInstallation(const QString &home, qint64 n, int m)
{
    const Database db(home);
    if (!db.ensure().ok())
        return false;
    SqliteConnection c(db.path());
    if (!c.ok() || !c.begin())
        return false;
    SqliteStatement q(c);
    if (!q.prepare("insert into db (qihao, wan, qian, bai, shi, ge) values (?, ?, ?, ?, ?, ?)"))
        return false;
    for (qint64 i = 0; i < n; ++i) {
        const QString digits = digitsOf(i);
        q.bind(0, periodOf(i));
        for (int k = 0; k < 5; ++k)
            q.bind(k + 1, digits.mid(k, 1));
        if (!q.exec())
            return false;
    }
    if (!q.prepare("insert into dd (id, haoma) values (?, ?)"))
        return false;
    for (const NumberFile &f : files(m)) {
        q.bind(0, f.id);
        q.bind(1, f.haoma);
        if (!q.exec())
            return false;
    }
    return c.commit().ok();
}

// An installation folder with n draws and m files, made once per run of the benchmark program.
inline QString home(qint64 n, int m)
{
    static std::map<std::pair<qint64, int>, std::unique_ptr<QTemporaryDir>> made;
    auto &dir = made[{n, m}];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        if (!makeInstallation(dir->path(), n, m))
            qFatal("cannot make the installation");
    }
    return dir->path();
}

// The reference the builds are held against: one branch-free pass over the two-codes per file,
// on one core, codes ready beforehand.
inline void scalarReference(benchmark::State &state)
{
    const std::vector<quint8> codes = twoCodes(draws(state.range(0)), {4, 5});
    std::vector<CodeSet> sets;
    for (const NumberFile &f : files(int(state.range(1))))
        sets.push_back(CodeSet::fromText(f.haoma));
    for (auto _ : state) {
        for (const CodeSet &f : sets)
            benchmark::DoNotOptimize(scalarScan(codes, f));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Takes whatever is written and keeps none of it.
class NullDevice : public QIODevice
{
public:
    NullDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override { return len; }
};

} // namespace BenchData
