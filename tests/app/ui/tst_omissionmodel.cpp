#include "app/core/GridBuilder.h"
#include "app/ui/OmissionModel.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

OmissionGrid gridOf(int draws, int files)
{
    OmissionGrid grid;
    // Every other draw ends in 45: a hit for each file, the draws between a miss.
    for (int i = 1; i <= draws; ++i)
        grid.draws.append(
            Draw{i, u"20110713-%1"_s.arg(i, 3, 10, QChar(u'0')), i % 2 ? u"12345"_s : u"12399"_s});
    QList<NumberFile> numbers;
    for (int id = 1; id <= files; ++id)
        numbers.append(NumberFile{id, u"45"_s});
    grid.files = GridBuilder::fileColumns(grid.draws, numbers, {4, 5});
    return grid;
}

} // namespace

// The grid model, watched by the model tester from before its first reset on.
class TestOmissionModel : public QObject
{
    Q_OBJECT
private slots:
    void resetsAndMarkers()
    {
        OmissionModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);

        model.setGrid(gridOf(4, 3));
        QCOMPARE(model.rowCount(), 9); // 4 draws, the largest omissions, markers, three empty
        QCOMPARE(model.columnCount(), 9);
        QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), u"1"_s);
        QCOMPARE(model.indexOf(1, 6).data().toString(), u"中"_s);
        QCOMPARE(model.indexOf(1, 6).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::red));
        QCOMPARE(model.indexOf(2, 6).data().toString(), u"1"_s);

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const int markerRow = model.grid().markerRow();
        model.toggleMarker(7);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>(), model.indexOf(markerRow, 7));
        QCOMPARE(model.indexOf(markerRow, 7).data().toString(), u"★"_s);
        QCOMPARE(model.indexOf(markerRow, 7).data(Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(Qt::blue));

        model.setGrid(gridOf(2, 0)); // draws without files
        QCOMPARE(model.columnCount(), 6);
        model.setGrid(OmissionGrid()); // no draws at all
        QCOMPARE(model.rowCount(), 0);
        model.toggleMarker(2); // nothing to star
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestOmissionModel)
#include "tst_omissionmodel.moc"
