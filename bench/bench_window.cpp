// The main window at the size of a whole history: how long the event loop stands still while it
// loads the draws ("+"), takes a new draw, shows a range (验证) or deletes a file, and how much
// memory it takes above the same window on an empty installation. Offscreen, driven as a user's
// script would drive it.
#include "BenchData.h"
#include "Form1.h"
#include "Form1Parts.h"
#include "GridController.h"
#include "OmissionModel.h"
#include "ScriptedMessageSeam.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <limits>

namespace {

constexpr int Files = 1000;

// The event loop's longest standstill while an action runs and its result reaches the screen: a
// timer asks to tick every millisecond and the longest gap between two ticks is kept.
class StallMeter
{
public:
    StallMeter()
    {
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            ++m_ticks;
        });
    }
    // Runs the action from the event loop and waits until `done`; gives the seconds to the result.
    double run(const std::function<void()> &action, const std::function<bool()> &done)
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_tick.start();
        action();
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = double(m_clock.nsecsElapsed()) / 1e9;
        // One more tick, so that a standstill at the very end counts too.
        const qint64 ticks = m_ticks;
        while (m_ticks == ticks)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_tick.stop();
        return seconds;
    }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_ticks = 0;
};

// A window on an installation of `draws` draws and 1,000 files, showing all its draws.
class Window
{
public:
    explicit Window(const QString &home, qint64 draws) : m_draws(draws)
    {
        form = std::make_unique<Form1>(home, &messages);
        ui = std::make_unique<Form1Parts>(*form);
        grid = form->findChild<GridController *>();
        form->setEndOtherCopies([](const QString &) {});
        form->setToday([] { return QDate(2099, 12, 31); });
        form->show();
        if (draws > 0)
            act(StallMeter(), [this] { load(); });
    }
    void load()
    {
        ui->fe2[4]->setText(QString::number(m_draws));
        ui->PushButton4->click();
    }
    // Types the period after the newest draw and stores it.
    void newDraw()
    {
        const QString last = form->lastStoredPeriod();
        const QDate day = QDate::fromString(last.left(8), u"yyyyMMdd"_qs);
        const int number = last.mid(9).toInt();
        const QDate next = number == 120 ? day.addDays(1) : day;
        ui->fe3[0]->setText(next.toString(u"yyyyMMdd"_qs) + u'-' +
                            QString::number(number % 120 + 1).rightJustified(3, u'0'));
        ui->fe3[1]->setText(u"12345"_qs);
        ui->PushButton7->click();
    }
    // 验证 over every file, at a pair other than the one on screen.
    void showRange()
    {
        ui->fe2[2]->setText(u"1"_qs);
        ui->fe2[3]->setText(QString::number(form->grid().range.high));
        ui->cbx1->setCurrentIndex(form->grid().range.pair == PositionPair{4, 5} ? 0 : 9);
        ui->PushButton3->click();
    }
    // 删除该数据 on the first file column.
    void deleteFile()
    {
        ui->fg->setCurrentIndex(form->model()->indexOf(1, OmissionGrid::FixedColumns));
        ui->delthis->trigger();
    }
    double act(StallMeter &&meter, const std::function<void()> &action)
    {
        return act(meter, action);
    }
    double act(StallMeter &meter, const std::function<void()> &action)
    {
        return meter.run(action, [this] { return !grid->building(); });
    }

    ScriptedMessageSeam messages;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Parts> ui;
    GridController *grid = nullptr;

private:
    qint64 m_draws;
};

// The windows of the cases, closed before the application ends.
std::map<qint64, std::unique_ptr<Window>> windows;

Window &windowOf(qint64 draws)
{
    auto &w = windows[draws];
    if (!w)
        w = std::make_unique<Window>(BenchData::home(draws, Files), draws);
    return *w;
}

// `here`: every build on the window's thread, as before builds went off it: the reference.
void windowAction(benchmark::State &state, void (Window::*action)(), bool here = false)
{
    Window &w = windowOf(state.range(0));
    w.grid->setSyncLimit(here ? std::numeric_limits<qint64>::max()
                              : GridController::DefaultSyncCells);
    StallMeter meter;
    double longest = 0;
    for (auto _ : state) {
        state.SetIterationTime(w.act(meter, [&] { (w.*action)(); }));
        longest = std::max(longest, meter.longestMs());
    }
    state.counters["stall_ms"] = longest;
    // Questions are answered yes; an error message means the action did not happen.
    for (const ScriptedMessageSeam::Shown &m : w.messages.shown()) {
        if (m.icon == MessageSeam::Icon::Critical && !m.withCancel)
            state.SkipWithError(qPrintable(m.text));
    }
    w.messages.clear();
}

void load(benchmark::State &state)
{
    windowAction(state, &Window::load);
}
void newDraw(benchmark::State &state)
{
    windowAction(state, &Window::newDraw);
}
// A new draw while a whole column is selected: the selection follows its draws.
void newDrawColumnSelected(benchmark::State &state)
{
    Window &w = windowOf(state.range(0));
    w.ui->cbx2->setCurrentIndex(1);
    w.ui->fg->selectColumn(OmissionGrid::FixedColumns + 3);
    windowAction(state, &Window::newDraw);
    w.ui->fg->clearSelection();
    w.ui->cbx2->setCurrentIndex(0);
}
void showRange(benchmark::State &state)
{
    windowAction(state, &Window::showRange);
}
void loadHere(benchmark::State &state)
{
    windowAction(state, &Window::load, true);
}
void newDrawHere(benchmark::State &state)
{
    windowAction(state, &Window::newDraw, true);
}
void showRangeHere(benchmark::State &state)
{
    windowAction(state, &Window::showRange, true);
}
void deleteFile(benchmark::State &state)
{
    windowAction(state, &Window::deleteFile);
}

// With repetitions, the worst one too: a standstill matters at its longest.
void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000)->Arg(407622)->Unit(benchmark::kMillisecond)->UseManualTime();
    b->ComputeStatistics(
        "max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
}
BENCHMARK(load)->Apply(sizes);
BENCHMARK(newDraw)->Apply(sizes);
BENCHMARK(newDrawColumnSelected)->Apply(sizes);
BENCHMARK(showRange)->Apply(sizes);
BENCHMARK(loadHere)->Apply(sizes);
BENCHMARK(newDrawHere)->Apply(sizes);
BENCHMARK(showRangeHere)->Apply(sizes);
// Each deletion takes a file away for good: a few are enough.
BENCHMARK(deleteFile)->Apply(sizes)->Iterations(3);

qint64 statusKb(const char *key)
{
    QFile f(u"/proc/self/status"_qs);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The child of a memory case: a window on the installation, through every action once; prints
// the peak after each and the resident memory at the end, in kB.
int memoryRun(const QString &home, qint64 draws)
{
    Window w(home, draws);
    std::printf("load %lld\n", statusKb("VmHWM:"));
    if (draws > 0) {
        for (auto [name, action] : {std::pair{"newDraw", &Window::newDraw},
                                    {"showRange", &Window::showRange},
                                    {"deleteFile", &Window::deleteFile}}) {
            w.act(StallMeter(), [&] { (w.*action)(); });
            std::printf("%s %lld\n", name, statusKb("VmHWM:"));
        }
    }
    std::printf("resident %lld\n", statusKb("VmRSS:"));
    return 0;
}

// Runs memoryRun in a process of its own; its figures by name, in MB.
std::map<QString, double> memoryOf(const QString &home, qint64 draws)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {u"--memory-run"_qs, home, QString::number(draws)});
    child.waitForFinished(-1);
    std::map<QString, double> figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures[QString::fromLatin1(parts[0])] = parts[1].toDouble() / 1024;
    }
    return figures;
}

// Peak memory of the window through every action, above the window on an empty installation.
void memory(benchmark::State &state)
{
    static QTemporaryDir empty;
    BenchData::makeInstallation(empty.path(), 0, 0);
    const QString home = BenchData::home(state.range(0), Files);
    std::map<QString, double> shown, baseline;
    for (auto _ : state) {
        baseline = memoryOf(empty.path(), 0);
        shown = memoryOf(home, state.range(0));
    }
    state.counters["empty_MB"] = baseline[u"load"_qs];
    for (const auto &[name, mb] : shown)
        state.counters[(name + u"_MB"_qs).toStdString()] = mb - baseline[u"load"_qs];
}
BENCHMARK(memory)->Arg(407622)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--memory-run") == 0)
        return memoryRun(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    windows.clear();
    return 0;
}
