// The grid's builds at sizes from the default window to the whole history, each beside what it
// has to beat, in the same binary and run.
#include "app/core/GridBuilder.h"
#include "app/core/WindowGaps.h"
#include "app/ui/OmissionModel.h"
#include "bench/BenchData.h"
#include "bench/RatioReporter.h"
#include "storage/DrawReader.h"

#include "app/ui/FrozenTableView.h"
#include "app/ui/GridDelegate.h"
#include "support/ui/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <array>

namespace {

void columns(benchmark::State &state)
{
    const DrawRows draws = BenchData::draws(state.range(0));
    const QList<NumberFile> files = BenchData::files(int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GridBuilder::fileColumns(draws, files, {4, 5}));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({120, 50})->Args({10000, 1000})->Args({100000, 1000})->Args({407622, 1000});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(columns)->Apply(sizes);
BENCHMARK(BenchData::scalarReference)->Name("scalarReference")->Apply(sizes);

// The newest draws: the compact read of the builds beside the query path of the other reads.
void drawRead(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawReader(db).recentRows(state.range(0)));
}
void queryRead(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(db.recentWindow(state.range(0)));
}
BENCHMARK(drawRead)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(queryRead)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The rebuild after a new draw as the window runs it, from the database to the model.
void rebuild(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), int(state.range(1))));
    const DrawCount draws{state.range(0)};
    const FileRangeRequest range{1, state.range(1), {4, 5}};
    OmissionModel model;
    for (auto _ : state) {
        auto grid = GridBuilder::rebuild(db, draws, range);
        model.setGrid(std::move(*grid));
    }
}

// A careful port of the same rebuild with one item a cell: the same compact read of the draws,
// a lookup table a file, every row the grid shows (the draws and the rows of figures under them),
// each item carrying what the grid's model gives for its cell; empty cells get no item. The items
// are made whole before they go into a new model, which no view watches while it fills, so no
// item sends a signal.
std::unique_ptr<QStandardItemModel> itemGrid(const Database &db, qint64 drawCount, qint64 fileCount)
{
    const DrawRows draws = *DrawReader(db).recentRows(drawCount);
    const QList<NumberFile> files = *db.fileRange(1, fileCount);
    const std::vector<quint8> codes = twoCodes(draws, {4, 5});
    const int n = int(draws.size());
    auto model = std::make_unique<QStandardItemModel>(
        n + OmissionGrid::RowsBelowDraws, OmissionGrid::FixedColumns + int(files.size()));
    auto put = [](const QString &text) {
        auto *item = new QStandardItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    };
    QStringList headers{u"期号"_qs, u"万"_qs, u"千"_qs, u"百"_qs, u"十"_qs, u"个"_qs};
    for (const NumberFile &f : files)
        headers << QString::number(f.id);
    model->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < n; ++r) {
        model->setItem(r, 0, put(draws.period(r)));
        for (int k = 1; k <= 5; ++k)
            model->setItem(r, k, put(draws.digitText(r, k)));
    }
    const QString figureNames[OmissionGrid::RowsBelowDraws] = {
        u"最大遗漏"_qs, QString(), u"出现次数"_qs, u"平均遗漏"_qs, u"最大连出"_qs};
    for (int k = 0; k < OmissionGrid::RowsBelowDraws; ++k) {
        if (!figureNames[k].isEmpty())
            model->setItem(n + k, 0, put(figureNames[k]));
    }
    QFont small;
    small.setPointSize(7);
    for (int c = 0; c < files.size(); ++c) {
        const CodeSet set = CodeSet::fromText(files[c].haoma);
        std::array<bool, NoCode + 1> inFile{};
        for (int code = 0; code < NoCode; ++code)
            inFile[size_t(code)] = set.contains(code);
        const int col = OmissionGrid::FixedColumns + c;
        qint32 running = 0, largest = 0, hits = 0, hitRun = 0, streak = 0;
        for (int r = 0; r < n; ++r) {
            QStandardItem *item;
            if (inFile[codes[size_t(r)]]) {
                running = 0;
                ++hits;
                streak = std::max(streak, ++hitRun);
                item = put(u"中"_qs);
                item->setBackground(Qt::red);
                item->setForeground(Qt::black);
            } else {
                largest = std::max(largest, ++running);
                hitRun = 0;
                item = put(QString::number(running));
            }
            model->setItem(r, col, item);
        }
        FileStatistics figures;
        figures.draws = n;
        figures.hits = hits;
        // The marker row (n + 1) stays empty until a star is set.
        model->setItem(n, col, put(QString::number(largest)));
        model->setItem(n + 2, col, put(QString::number(hits)));
        QStandardItem *average = put(figures.averageText());
        average->setFont(small);
        model->setItem(n + 3, col, average);
        model->setItem(n + 4, col, put(QString::number(streak)));
    }
    return model;
}

// Whether the port shows every cell's text as the grid's model does.
bool sameTexts(const Database &db, qint64 draws, qint64 files)
{
    OmissionModel ours;
    ours.setGrid(*GridBuilder::rebuild(db, DrawCount{draws}, FileRangeRequest{1, files, {4, 5}}));
    const auto items = itemGrid(db, draws, files);
    if (ours.rowCount() != items->rowCount() || ours.columnCount() != items->columnCount())
        return false;
    for (int c = 0; c < ours.columnCount(); ++c) {
        if (ours.headerData(c, Qt::Horizontal).toString() !=
            items->headerData(c, Qt::Horizontal).toString())
            return false;
        for (int r = 0; r < ours.rowCount(); ++r) {
            if (ours.index(r, c).data().toString() != items->index(r, c).data().toString())
                return false;
        }
    }
    return true;
}

// Each build replaces the one before, as the grid's do.
void itemPerCell(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), int(state.range(1))));
    if (!sameTexts(db, state.range(0), state.range(1))) {
        state.SkipWithError("the port shows other texts than the grid");
        return;
    }
    std::unique_ptr<QStandardItemModel> model;
    for (auto _ : state) {
        model = itemGrid(db, state.range(0), state.range(1));
        benchmark::DoNotOptimize(model->rowCount());
    }
}

// The grid view as the window sets it up, at its size, with the window's column widths and the
// newest draw in view; each build is timed until the view's next paint is done.
class Screen : public QObject
{
public:
    explicit Screen(bool gridDelegate) : m_view(OmissionGrid::FixedColumns)
    {
        m_view.verticalHeader()->hide();
        m_view.verticalHeader()->setDefaultSectionSize(twips(255));
        m_view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view.setStyleSheet(u"QTableView { gridline-color: #8000ff; }"_qs);
        if (gridDelegate)
            m_view.setItemDelegate(new GridDelegate(&m_view));
        m_view.resize(twips(10815), twips(7815));
        m_view.viewport()->installEventFilter(this);
    }
    void setModel(QAbstractItemModel *model) { m_view.setModel(model); }
    // Call after the model changed.
    void show()
    {
        m_view.setColumnWidth(
            0, std::max(twips(1200),
                        m_view.fontMetrics().horizontalAdvance(u"20110713-046"_qs) + twips(180)));
        for (int col = 1; col < OmissionGrid::FixedColumns; ++col)
            m_view.setColumnWidth(col, twips(300));
        for (int col = OmissionGrid::FixedColumns; col < m_view.model()->columnCount(); ++col)
            m_view.setColumnWidth(col, twips(450));
        m_view.refreshFrozenColumns();
        m_view.scrollToBottom();
        m_view.show();
        m_painted = false;
        while (!m_painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    FrozenTableView m_view;
    bool m_painted = false;
};

// The same two, each put on screen: the view's work over the model comes on top.
void rebuildShown(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), int(state.range(1))));
    const DrawCount draws{state.range(0)};
    const FileRangeRequest range{1, state.range(1), {4, 5}};
    OmissionModel model;
    Screen screen(true);
    screen.setModel(&model);
    for (auto _ : state) {
        auto grid = GridBuilder::rebuild(db, draws, range);
        model.setGrid(std::move(*grid));
        screen.show();
    }
}
// The new model takes the old one's place in the view.
void itemPerCellShown(benchmark::State &state)
{
    const Database db(BenchData::home(state.range(0), int(state.range(1))));
    Screen screen(false);
    std::unique_ptr<QStandardItemModel> model;
    for (auto _ : state) {
        std::unique_ptr<QStandardItemModel> built = itemGrid(db, state.range(0), state.range(1));
        screen.setModel(built.get());
        model = std::move(built);
        screen.show();
    }
}
const auto defaultWindow = [](benchmark::internal::Benchmark *b) {
    b->Args({120, 50})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
};
BENCHMARK(rebuild)->Apply(defaultWindow);
BENCHMARK(itemPerCell)->Apply(defaultWindow);
BENCHMARK(rebuildShown)->Apply(defaultWindow);
BENCHMARK(itemPerCellShown)->Apply(defaultWindow);

// The missing-draw count the window runs on its thread after each grid, over a whole history
// with a day missing: a comparison a draw, text only for what is missing.
void windowGaps(benchmark::State &state)
{
    OmissionGrid grid;
    QDate day(2011, 7, 13);
    for (qint64 i = 0; i < state.range(0); ++i) {
        if (i > 0 && i % 120 == 0)
            day = day.addDays(i == 1200 ? 2 : 1);
        grid.draws.append(Draw{i + 1,
                               day.toString(u"yyyyMMdd"_qs) + u'-' +
                                   QString::number(i % 120 + 1).rightJustified(3, u'0'),
                               u"12345"_qs});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(WindowGaps::of(grid));
}
BENCHMARK(windowGaps)->Arg(407622)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"columns/120/50", "scalarReference/120/50"},
        {"columns/10000/1000", "scalarReference/10000/1000"},
        {"columns/100000/1000", "scalarReference/100000/1000"},
        {"columns/407622/1000", "scalarReference/407622/1000"},
        {"drawRead/100000", "queryRead/100000"},
        {"rebuild/120/50", "itemPerCell/120/50"},
        {"rebuildShown/120/50", "itemPerCellShown/120/50"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.exitCode();
}
