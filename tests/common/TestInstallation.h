#pragma once

#include "storage/Database.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"
#include "storage/settings/Settings.h"
#include "tests/common/FixtureCheck.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

// A temporary installation folder with a real db.sqlite3. Its draws and files are set up before
// the test looks at anything: a setup that fails stops the test program.
class TestInstallation
{
public:
    TestInstallation()
    {
        requireFixture(m_dir.isValid() && db().ensure().ok(),
                       "a temporary installation with its database");
    }

    QString path() const { return m_dir.path(); }
    Database db() const { return Database(path()); }
    Settings settings() const { return Settings(path()); }

    // The texts of n files in which file i holds a code that cycling draws hit (dd for
    // d = (i - 1) % 10) and the code 9i, so every file has its own column and its number can be
    // read back from its text.
    static QStringList numberedFiles(int n)
    {
        QStringList files;
        for (int i = 1; i <= n; ++i)
            files << QString(2, QChar(u'0' + (i - 1) % 10)) + QStringLiteral(" 9") +
                         QString::number(i % 10);
        return files;
    }

    // Stores draws with the given draw texts as consecutive periods of one day onwards.
    void addDraws(const QStringList &digits, const QString &day = QStringLiteral("20110713"),
                  int firstNumber = 1)
    {
        QList<Draw> draws;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            const qsizetype n = firstNumber + i;
            const QString date =
                QDate::fromString(day, u"yyyyMMdd").addDays((n - 1) / 120).toString(u"yyyyMMdd");
            draws.append({0,
                          date + u'-' + QString::number((n - 1) % 120 + 1).rightJustified(3, u'0'),
                          digits[i]});
        }
        const auto stored = db().storeDraws(draws);
        requireFixture(stored.ok() && stored->size() == draws.size(), "the draws of the test");
    }
    // n draws whose digits cycle through 00000, 11111, ... 99999.
    void addCyclingDraws(int n)
    {
        QStringList digits;
        for (int i = 0; i < n; ++i)
            digits << QString(5, QChar(u'0' + i % 10));
        addDraws(digits);
    }
    // Rows as an old installation's file may hold them (any period, a NULL or a longer text in a
    // digit column), stored as they are: qihao, wan, qian, bai, shi, ge.
    void addRawDraws(const QList<QVariantList> &rows)
    {
        SqliteConnection c(db().path());
        SqliteStatement q(c);
        QVERIFY(
            q.prepare("insert into db (qihao, wan, qian, bai, shi, ge) values (?, ?, ?, ?, ?, ?)"));
        for (const QVariantList &row : rows) {
            for (int k = 0; k < row.size(); ++k)
                bind(q, k, row[k]);
            QVERIFY2(q.exec(), qPrintable(q.error()));
        }
    }
    // Files numbered on from the largest stored one, in one transaction.
    void addFiles(const QStringList &texts)
    {
        const auto max = db().maxFileId();
        requireFixture(max.ok(), "the number files of the test");
        int id = *max;
        QList<QVariantList> rows;
        for (const QString &t : texts)
            rows.append({++id, t});
        insertRows("insert into dd (id, haoma) values (?, ?)", rows,
                   "the number files of the test");
    }
    // n draws written straight into the file in one transaction, for windows of many thousands:
    // consecutive periods from 20110713-001 on (120 a day), digits from a fixed mixing sequence.
    void addManyDraws(int n)
    {
        QList<QVariantList> rows;
        rows.reserve(n);
        const QDate first(2011, 7, 13);
        for (int i = 0; i < n; ++i) {
            quint64 x = quint64(i) * 6364136223846793005ull + 1442695040888963407ull;
            x ^= x >> 33;
            const QString digits = QString::number(x % 100000).rightJustified(5, u'0');
            QVariantList row{first.addDays(i / 120).toString(u"yyyyMMdd") + u'-' +
                             QString::number(i % 120 + 1).rightJustified(3, u'0')};
            for (QChar d : digits)
                row.append(QString(d));
            rows.append(row);
        }
        insertRows("insert into db (qihao, wan, qian, bai, shi, ge) values (?, ?, ?, ?, ?, ?)",
                   rows, "the draws of the test");
    }

    // Draws as "period<TAB>digits" lines (a real history's), stored as they are in one
    // transaction.
    void addDrawLines(const QStringList &lines)
    {
        QList<QVariantList> rows;
        for (const QString &line : lines) {
            const QStringList fields = line.split(u'\t');
            requireFixture(fields.size() == 2 && fields[1].size() == 5, "a line of draws");
            QVariantList row{fields[0]};
            for (QChar d : fields[1])
                row.append(QString(d));
            rows.append(row);
        }
        insertRows("insert into db (qihao, wan, qian, bai, shi, ge) values (?, ?, ?, ?, ?, ?)",
                   rows, "the draws of the test");
    }

private:
    static void bind(SqliteStatement &q, int index, const QVariant &v)
    {
        if (v.isNull())
            q.bindNull(index);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            q.bind(index, v.toLongLong());
        else
            q.bind(index, v.toString());
    }

    void insertRows(const char *sql, const QList<QVariantList> &rows, const char *what)
    {
        SqliteConnection c(db().path());
        requireFixture(c.ok() && c.begin().ok(), what);
        SqliteStatement q(c);
        requireFixture(q.prepare(sql), what);
        for (const QVariantList &row : rows) {
            for (int k = 0; k < row.size(); ++k)
                bind(q, k, row[k]);
            requireFixture(q.exec(), what);
        }
        requireFixture(c.commit().ok(), what);
    }

    QTemporaryDir m_dir;
};
