#include "app/ui/GridExport.h"
#include "tests/app/ui/AnalysisWindow.h"
#include "tests/common/ModalDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// What the save dialog showed when it opened.
struct SaveDialog
{
    QString title;
    QStringList filters;
    QString suggested;
};

// The folder the save dialog starts in: one of the test's own, so that no file of the user's
// documents (or of another run) is taken for a result.
QString startFolder()
{
    static const QTemporaryDir folder;
    return folder.path();
}

// Presses 导出表格 and answers the save dialog with `path`, or cancels it when `path` is empty.
SaveDialog exportThroughDialog(AnalysisWindow &w, const QString &path)
{
    w.analysis()->exporter()->setStartFolder(startFolder());
    SaveDialog seen;
    whenModal<QFileDialog>(w.form.get(), [&](QFileDialog *dialog) {
        seen = {dialog->windowTitle(), dialog->nameFilters(), dialog->selectedFiles().value(0)};
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept(); // the save button
    });
    QTest::mouseClick(w.ui->exportButton, Qt::LeftButton);
    return seen;
}

// Presses 导出表格 with the save dialog replaced: it answers `path`; gives what it was offered,
// or nothing when it was not asked.
std::optional<QString> exportTo(AnalysisWindow &w, const QString &path)
{
    std::optional<QString> suggested;
    w.analysis()->exporter()->setChoosePath([&](QWidget *, const QString &s) {
        suggested = s;
        return path;
    });
    QTest::mouseClick(w.ui->exportButton, Qt::LeftButton);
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
    void gridAndFiguresWrittenThroughTheSaveDialog()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        QCOMPARE(w.ui->exportButton->text(), u"导出表格"_s);
        QCOMPARE(w.ui->exportButton->toolTip(),
                 u"把表格和各文件的统计导出为 CSV 文件，可用 Excel 打开"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"表格.csv"_s);
        const SaveDialog seen = exportThroughDialog(w, path);
        QCOMPARE(seen.title, u"导出表格"_s);
        QCOMPARE(seen.filters, QStringList{u"CSV 文件 (*.csv)"_s});
        QCOMPARE(seen.suggested, startFolder() + u"/遗漏表-20110713-030.csv"_s);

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
        more.ui->sortBox->setCurrentText(u"出现次数"_s);
        QTemporaryDir dir;
        exportThroughDialog(more, dir.filePath(u"t.csv"_s));
        const QList<QByteArray> rows = contents(dir.filePath(u"t.csv"_s)).mid(3).split('\n');
        QCOMPARE(rows[0], "期号,万,千,百,十,个,9,1,2,3,4,5,6,7,8\r");
        QCOMPARE(rows[1], "20110713-001,0,0,0,0,0,1,中,1,1,1,1,1,1,1\r");
        QCOMPARE(rows[34], "9,3,6,0,8,3.43,2\r");
        QCOMPARE(rows[35], "1,3,3,9,9,6.75,1\r");
    }

    void cancelledWritesNothing()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        const SaveDialog seen = exportThroughDialog(w, QString());
        QVERIFY(!seen.suggested.isEmpty());
        QVERIFY(!QFile::exists(seen.suggested));
        QVERIFY(w.messages.texts().isEmpty());
    }

    void nothingToExportWithoutDraws()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3), 0);
        w.messages.clear();
        QTemporaryDir dir;
        // No save dialog.
        QCOMPARE(exportTo(w, dir.filePath(u"t.csv"_s)), std::nullopt);
        QVERIFY(!QFile::exists(dir.filePath(u"t.csv"_s)));
        QCOMPARE(w.messages.texts(), QStringList{u"没有可导出的数据。"_s});
    }

    void suggestionStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("name");
        QTest::newRow("slashes") << u"2011/07/13-046"_s << u"遗漏表-2011-07-13-046.csv"_s;
        QTest::newRow("up a folder") << u"../../x"_s << u"遗漏表-..-..-x.csv"_s;
        QTest::newRow("other marks") << u"a:b*c?d\\e"_s << u"遗漏表-a-b-c-d-e.csv"_s;
    }
    void suggestionStaysInTheFolder()
    {
        // A period an old installation kept in another form names no other folder.
        QFETCH(QString, period);
        QFETCH(QString, name);
        AnalysisWindow w(AnalysisWindow::numberedFiles(1), 0);
        w.inst.addRawDraws({{period, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}});
        w.open();
        const std::optional<QString> suggested = exportTo(w, QString());
        QVERIFY(suggested);
        const QFileInfo file(*suggested);
        QCOMPARE(file.fileName(), name);
        QVERIFY(file.dir().exists());
    }

    void unwritablePathIsSaid()
    {
        AnalysisWindow w(AnalysisWindow::numberedFiles(3));
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"no-such-folder/t.csv"_s);
        QVERIFY(exportTo(w, missing));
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
