/*
 * Checks the table model over a download run: its four headings, the cell texts after a reset, and
 * the signal sent when a row completes. The steps build on one another, from an empty model to a
 * filled one and back. All cells are read through data(), as a view would read them.
 */
#include "updater/ui/DownloadListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// What the updater's list view shows of a download run.
class TestDownloadListModel : public QObject
{
    Q_OBJECT
private slots:
    void rowsAndStates()
    {
        DownloadListModel model;
        // Attached before the first reset, because it checks the model's rules each time the model
        // signals a change; in this mode a broken rule fails the test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 4);
        QStringList header;
        for (int i = 0; i < model.columnCount(); ++i)
            header << model.headerData(i, Qt::Horizontal).toString();
        QCOMPARE(header, (QStringList{u"序号"_s, u"文件名"_s, u"文件大小"_s, u"状态"_s}));

        // Size texts are shown as listed: 1024 gets no unit and 2 KB stays as it is.
        model.reset({{u"Qiv-Tesk"_s, u"1024"_s, u"app"_s, {}},
                     {u"honghonghuohuo.qss"_s, u"2 KB"_s, u"\\styles"_s, {}}});
        QCOMPARE(model.rowCount(), 2);
        const auto row = [&](int r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.index(r, c).data().toString();
            return cells;
        };
        QCOMPARE(row(0), (QStringList{u"1"_s, u"Qiv-Tesk"_s, u"1024"_s, u"未下载"_s}));
        QCOMPARE(row(1), (QStringList{u"2"_s, u"honghonghuohuo.qss"_s, u"2 KB"_s, u"未下载"_s}));

        // Created after the reset, so it counts only what the two setComplete() calls send.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setComplete(1);
        model.setComplete(5); // no such row: nothing changes
        QCOMPARE(changed.count(), 1);
        // The first argument is the top left index of the change: second row, column 3, the state.
        QCOMPARE(changed.first().first().value<QModelIndex>(), model.index(1, 3));
        QCOMPARE(row(1).last(), u"已完成"_s);
        QCOMPARE(model.list().completeFlags(), (QList<bool>{false, true}));

        model.reset({});
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDownloadListModel)
#include "tst_downloadlistmodel.moc"
