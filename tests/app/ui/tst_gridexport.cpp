#include "AnalysisWindow.h"
#include "GridExport.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Presses the export button, answering the save dialog with `path`; returns what it suggested.
QString exportTo(AnalysisWindow &w, const QString &path)
{
    QString suggested;
    w.form->findChild<GridExport *>()->setChoosePath([&](QWidget *, const QString &s) {
        suggested = s;
        return path;
    });
    QTest::mouseClick(w.find<QPushButton>(u"exportButton"_s), Qt::LeftButton);
    return suggested;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray lines(std::initializer_list<const char *> texts)
{
    QByteArray bytes;
    for (const char *t : texts)
        bytes += QByteArray(t) + "\r\n";
    return bytes;
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT
private slots:
    void gridAndFiguresWritten()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        QCOMPARE(w.find<QPushButton>(u"exportButton"_s)->text(), u"导出表格"_s);
        QCOMPARE(w.find<QPushButton>(u"exportButton"_s)->toolTip(),
                 u"把表格和各文件的统计导出为 CSV 文件，可用 Excel 打开"_s);
        QCOMPARE(GridExport::dialogTitle(), u"导出表格"_s);
        QCOMPARE(GridExport::filter(), u"CSV 文件 (*.csv)"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"表格.csv"_s);
        const QString suggested = exportTo(w, path);
        QVERIFY2(suggested.endsWith(u"/遗漏表-20110713-030.csv"_s), qPrintable(suggested));

        const QByteArray csv = contents(path);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QList<QByteArray> rows = csv.mid(3).split('\n');
        // 1 header, 30 draws, 最大遗漏, an empty line, the figures' header and 3 files, and the
        // end of the last line.
        QCOMPARE(rows.size(), 38);
        for (qsizetype i = 0; i + 1 < rows.size(); ++i)
            QVERIFY2(rows[i].endsWith('\r'), rows[i].constData());
        QVERIFY(rows.last().isEmpty());
        QCOMPARE(rows[0], "期号,万,千,百,十,个,1,2,3\r");
        QCOMPARE(rows[1], "20110713-001,0,0,0,0,0,中,1,1\r");
        QCOMPARE(rows[30], "20110713-030,9,9,9,9,9,9,8,7\r");
        QCOMPARE(rows[31], "最大遗漏,,,,,,9,9,9\r");
        QCOMPARE(csv.mid(3).sliced(csv.mid(3).indexOf("\r\n\r\n") + 2),
                 lines({"", "文件,注数,出现次数,当前遗漏,最大遗漏,平均遗漏,最大连出",
                        "1,3,3,9,9,6.75,1", "2,3,3,8,9,6.75,1", "3,3,3,7,9,6.75,1"}));
        QCOMPARE(w.messages.texts(),
                 QStringList{u"表格已导出到 "_s + QDir::toNativeSeparators(path)});
        QCOMPARE(w.messages.shown().last().icon, MessageSeam::Icon::Information);
    }

    void columnsAndFiguresAsShown()
    {
        // File 9 hits 88 and 99: the most hits; the others tie and keep their numbers' order.
        AnalysisWindow more(AnalysisWindow::numberedFiles(9));
        more.sortBox()->setCurrentText(u"出现次数"_s);
        QTemporaryDir dir;
        exportTo(more, dir.filePath(u"t.csv"_s));
        const QList<QByteArray> rows = contents(dir.filePath(u"t.csv"_s)).mid(3).split('\n');
        QCOMPARE(rows[0], "期号,万,千,百,十,个,9,1,2,3,4,5,6,7,8\r");
        QCOMPARE(rows[1], "20110713-001,0,0,0,0,0,1,中,1,1,1,1,1,1,1\r");
        QCOMPARE(rows[34], "9,3,6,0,8,3.43,2\r");
        QCOMPARE(rows[35], "1,3,3,9,9,6.75,1\r");
    }

    void nothingToExportWithoutDraws()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3), 0);
        w.messages.clear();
        QTemporaryDir dir;
        // No save dialog.
        QVERIFY(exportTo(w, dir.filePath(u"t.csv"_s)).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(u"t.csv"_s)));
        QCOMPARE(w.messages.texts(), QStringList{u"没有可导出的数据。"_s});
    }

    void cancelledWritesNothing()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        const QString suggested = exportTo(w, QString());
        QVERIFY(!suggested.isEmpty());
        QVERIFY(!QFile::exists(suggested));
        QVERIFY(w.messages.texts().isEmpty());
    }

    void unwritablePathIsSaid()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"no-such-folder/t.csv"_s);
        exportTo(w, missing);
        QCOMPARE(w.messages.shown().size(), 1);
        QCOMPARE(w.messages.shown()[0].icon, MessageSeam::Icon::Critical);
        QVERIFY2(w.messages.texts()[0].startsWith(u"无法写入文件 "_s +
                                                  QDir::toNativeSeparators(missing) + u"："_s),
                 qPrintable(w.messages.texts()[0]));
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
