#pragma once

// Synthetic draws and number files for the benchmarks: the timings do not depend on which codes
// come up, only on how many draws and files there are.
#include "Database.h"
#include "DrawRows.h"
#include "SqliteConnection.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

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
    if (!c.ok() || !c.db().transaction())
        return false;
    QSqlQuery q(c.db());
    q.prepare(u"insert into db (qihao, wan, qian, bai, shi, ge) values (?, ?, ?, ?, ?, ?)"_qs);
    for (qint64 i = 0; i < n; ++i) {
        const QString digits = digitsOf(i);
        q.bindValue(0, periodOf(i));
        for (int k = 0; k < 5; ++k)
            q.bindValue(k + 1, digits.mid(k, 1));
        if (!q.exec())
            return false;
    }
    q.prepare(u"insert into dd (id, haoma) values (?, ?)"_qs);
    for (const NumberFile &f : files(m)) {
        q.bindValue(0, f.id);
        q.bindValue(1, f.haoma);
        if (!q.exec())
            return false;
    }
    return c.db().commit();
}

} // namespace BenchData
