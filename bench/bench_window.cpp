// The main window at the size of a whole history: how long the event loop stands still while it
// loads the draws ("+"), takes a typed or a fetched draw, shows a range (验证) or deletes a file,
// and how long until the new grid is painted. Offscreen (or on the display QT_QPA_PLATFORM names),
// driven as a user's script would drive it, each case on an installation of its own with the demo's
// look.
#include "app/ui/Form1.h"
#include "app/ui/GridController.h"
#include "app/ui/OmissionModel.h"
#include "app/ui/OnlineController.h"
#include "bench/BenchData.h"
#include "bench/RatioReporter.h"
#include "storage/settings/Settings.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tools/make-demo/DemoInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

constexpr int Files = 1000;

// A copy of the installation of `draws` draws and `files` files, with the demo's icon and style
// sheet: what one case stores or deletes, no other case sees, whatever order they run in.
class Installation
{
public:
    Installation(qint64 draws, int files)
    {
        const QString made = Database(BenchData::home(draws, files)).path();
        if (!m_dir.isValid() || !QFile::copy(made, Database(m_dir.path()).path()) ||
            !writeLook(m_dir.path()))
            qFatal("cannot copy the installation");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Runs an action from the event loop and waits until the grid it asks for is built and painted:
// the grid view's viewport receives a paint event with no build outstanding. Meanwhile a timer
// asks to tick every millisecond and the longest gap between two ticks is kept: the event loop's
// longest standstill.
class ScreenMeter : public QObject
{
public:
    struct Figures
    {
        double wallMs = 0; // from the action to the new grid painted
        double stallMs = 0;
        // The most CPU time the window's thread spent between two ticks: its longest burst of
        // work, which the machine's other load cannot lengthen as it does the standstill.
        double busyMs = 0;
        bool painted = false; // false: nothing was painted within a minute
    };

    ScreenMeter(QWidget *viewport, const GridController &grid) : m_grid(grid)
    {
        viewport->installEventFilter(this);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            const qint64 cpu = threadCpuNs();
            m_busiest = std::max(m_busiest, cpu - m_lastCpu);
            m_lastCpu = cpu;
            ++m_ticks;
        });
    }

    // `arrived`: whether what the action waits for has come (a fetched draw); a paint before it
    // is no new grid.
    Figures run(const std::function<void()> &action, const std::function<bool()> &arrived = {})
    {
        constexpr qint64 GiveUpNs = 60'000'000'000;
        m_longest = 0;
        m_busiest = 0;
        m_lastCpu = threadCpuNs();
        m_painted = false;
        m_armed = false;
        m_arrived = arrived;
        m_clock.start();
        m_last = 0;
        m_tick.start();
        action();
        // A build the action ran at once has changed the model already; one off the window's
        // thread is outstanding until its grid is on screen. Either way the next paint with no
        // build outstanding shows the new grid.
        m_armed = true;
        while (!(m_painted && !m_grid.building()) && m_clock.nsecsElapsed() < GiveUpNs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Figures f;
        f.wallMs = double(m_clock.nsecsElapsed()) / 1e6;
        f.painted = m_painted;
        // One more tick, so that a standstill at the very end (the painting) counts too.
        const qint64 ticks = m_ticks;
        while (m_ticks == ticks)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_tick.stop();
        f.stallMs = double(m_longest) / 1e6;
        f.busyMs = double(m_busiest) / 1e6;
        return f;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_armed && !m_grid.building() &&
            (!m_arrived || m_arrived()))
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    static qint64 threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

    const GridController &m_grid;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    qint64 m_lastCpu = 0;
    qint64 m_busiest = 0;
    qint64 m_ticks = 0;
    bool m_armed = false;
    bool m_painted = false;
    std::function<bool()> m_arrived;
};

// A window on an installation of `draws` draws and 1,000 files, showing all its draws.
class Window
{
public:
    Window(const QString &home, qint64 draws) : m_draws(draws)
    {
        form = std::make_unique<Form1>(home, &messages);
        ui = std::make_unique<Form1Parts>(*form);
        grid = form->findChild<GridController *>();
        meter = std::make_unique<ScreenMeter>(ui->fg->viewport(), *grid);
        form->setEndOtherCopies([](const QString &) {});
        form->setToday([] { return QDate(2099, 12, 31); });
        form->show();
        if (form->styleSheet().isEmpty())
            failure = u"the installation's style sheet is not applied"_qs;
        else if (draws > 0)
            act(&Window::load);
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

    // Has the results page read again, as Timer1 does: the local site has the next draw.
    void fetchDraw() { form->findChild<OnlineController *>()->navigateResultsPage(); }

    // Runs the action until its grid is painted. `failure` says why the action did not do what
    // it was timed for: a message other than those it always shows, or no new grid painted.
    ScreenMeter::Figures act(void (Window::*action)())
    {
        messages.clear();
        const QString before = form->lastStoredPeriod();
        const auto arrived = [&] { return form->lastStoredPeriod() != before; };
        const ScreenMeter::Figures f =
            meter->run([&] { (this->*action)(); },
                       action == &Window::fetchDraw ? std::function<bool()>(arrived) : nullptr);
        const QStringList expected =
            action == &Window::deleteFile
                ? QStringList{u"该操作会删除该条数据，请检查无误后，再行删除"_qs, u"删除成功"_qs}
                : QStringList{};
        if (messages.texts() != expected)
            failure = u"message during the action: "_qs + messages.texts().join(u" / "_qs);
        else if (!f.painted)
            failure = u"no new grid painted within a minute"_qs;
        return f;
    }

    ScriptedMessageSeam messages;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Parts> ui;
    GridController *grid = nullptr;
    std::unique_ptr<ScreenMeter> meter;
    QString failure;

private:
    qint64 m_draws;
};

// Times the action once an iteration, with the longest standstill and burst of them all.
void timeActions(benchmark::State &state, Window &w, void (Window::*action)())
{
    double longest = 0;
    double busiest = 0;
    for (auto _ : state) {
        const ScreenMeter::Figures f = w.act(action);
        if (!w.failure.isEmpty()) {
            state.SkipWithError(qPrintable(w.failure));
            break;
        }
        state.SetIterationTime(f.wallMs / 1e3);
        longest = std::max(longest, f.stallMs);
        busiest = std::max(busiest, f.busyMs);
    }
    state.counters["stall_ms"] = longest;
    state.counters["busy_ms"] = busiest;
}

// `here`: every build on the window's thread, as before builds went off it: the reference.
// `prepare` readies the window (e.g. a selection) before the timed actions.
void windowAction(benchmark::State &state, void (Window::*action)(), bool here = false,
                  const std::function<void(Window &)> &prepare = {})
{
    const Installation installation(state.range(0), Files);
    Window w(installation.path(), state.range(0));
    if (!w.failure.isEmpty()) {
        state.SkipWithError(qPrintable(u"the load before the case: "_qs + w.failure));
        return;
    }
    w.grid->setSyncLimit(here ? std::numeric_limits<qint64>::max()
                              : GridController::DefaultSyncCells);
    if (prepare)
        prepare(w);
    timeActions(state, w, action);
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
    windowAction(state, &Window::newDraw, false, [](Window &w) {
        w.ui->cbx2->setCurrentIndex(1);
        w.ui->fg->selectColumn(OmissionGrid::FixedColumns + 3);
    });
}
// The local results site (qivtesk-site, a process of its own) continuing the installation's
// draws with `backlog` draws not stored yet, the installation's results site set to it and no draw
// list site, so that the window follows the results page alone, as after its catch-up.
class LocalSite
{
public:
    LocalSite(const QString &home, int backlog)
    {
        m_site.setProgram(QCoreApplication::applicationDirPath() + u"/qivtesk-site"_qs);
        m_site.setArguments({u"--home"_qs, home, u"--port"_qs, u"0"_qs, u"--interval"_qs, u"0"_qs,
                             u"--backlog"_qs, QString::number(backlog)});
        m_site.start();
        QString url;
        while (url.isEmpty() && m_site.waitForReadyRead(30000)) {
            while (m_site.canReadLine()) {
                const QString line = QString::fromUtf8(m_site.readLine()).trimmed();
                if (line.startsWith(u"serving "_qs) && url.isEmpty())
                    url = QUrl(line.mid(8)).adjusted(QUrl::RemovePath).toString();
            }
        }
        const Settings settings(home);
        m_ok = !url.isEmpty() && settings.setValue(u"ResultsSite"_qs, url) &&
               settings.setValue(u"DrawListSite"_qs, QString());
    }
    ~LocalSite()
    {
        m_site.kill();
        m_site.waitForFinished();
    }
    bool ok() const { return m_ok; }

private:
    QProcess m_site;
    bool m_ok = false;
};

// A draw the local site publishes, stored by the window's reload of the results page (as Timer1
// has it read every few seconds) and shown.
void fetchedDraw(benchmark::State &state)
{
    const Installation installation(state.range(0), Files);
    const LocalSite site(installation.path(), int(state.max_iterations) + 5);
    if (!site.ok()) {
        state.SkipWithError("the local results site did not start");
        return;
    }
    Window w(installation.path(), state.range(0));
    if (!w.failure.isEmpty()) {
        state.SkipWithError(qPrintable(u"the load before the case: "_qs + w.failure));
        return;
    }
    // The first polling tick finds no draw list site and hands over to the page reloads (the
    // load's own stores the site's first draw): from then on only the case reads the page.
    QElapsedTimer waited;
    waited.start();
    while ((!w.form->pollingHandedOver() || w.grid->building()) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    w.ui->Timer1->stop();
    if (!w.form->pollingHandedOver() || w.grid->building() || !w.messages.texts().isEmpty()) {
        state.SkipWithError("the window did not hand over to the page reloads quietly");
        return;
    }
    timeActions(state, w, &Window::fetchDraw);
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

// A fixed number of actions a case, so each repetition is one window on one installation. The
// CPU column counts every thread of the process, the builds off the window's thread too. With
// repetitions, the worst one too: a standstill matters at its longest.
void sizes(benchmark::internal::Benchmark *b, int actions)
{
    b->Arg(100000)->Arg(407622)->Unit(benchmark::kMillisecond)->UseManualTime();
    b->MeasureProcessCPUTime()->Iterations(actions);
    b->ComputeStatistics(
        "max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
}
void fewActions(benchmark::internal::Benchmark *b)
{
    sizes(b, 5);
}
void manyActions(benchmark::internal::Benchmark *b)
{
    sizes(b, 10);
}
BENCHMARK(load)->Apply(fewActions);
BENCHMARK(newDraw)->Apply(manyActions);
BENCHMARK(newDrawColumnSelected)->Apply(manyActions);
BENCHMARK(fetchedDraw)->Apply(manyActions);
BENCHMARK(showRange)->Apply(manyActions);
BENCHMARK(loadHere)->Apply(fewActions);
BENCHMARK(newDrawHere)->Apply(manyActions);
BENCHMARK(showRangeHere)->Apply(manyActions);
BENCHMARK(deleteFile)->Apply(fewActions);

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
// the peak after each and the resident memory at the end, in kB. Status 1 when an action failed.
int memoryRun(const QString &home, qint64 draws)
{
    Window w(home, draws);
    std::printf("load %lld\n", statusKb("VmHWM:"));
    if (draws > 0) {
        for (auto [name, action] : {std::pair{"newDraw", &Window::newDraw},
                                    {"showRange", &Window::showRange},
                                    {"deleteFile", &Window::deleteFile}}) {
            if (!w.failure.isEmpty())
                break;
            w.act(action);
            std::printf("%s %lld\n", name, statusKb("VmHWM:"));
        }
    }
    std::printf("resident %lld\n", statusKb("VmRSS:"));
    if (!w.failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(w.failure));
    return w.failure.isEmpty() ? 0 : 1;
}

// Runs memoryRun in a process of its own on a copy of the installation; its figures by name, in
// MB, or an empty map when it failed.
std::map<QString, double> memoryOf(qint64 draws, int files, QString *error)
{
    const Installation installation(draws, files);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {u"--memory-run"_qs, installation.path(), QString::number(draws)});
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *error = QString::fromUtf8(child.readAllStandardError()).trimmed();
        return {};
    }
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
    std::map<QString, double> shown, baseline;
    QString error;
    for (auto _ : state) {
        baseline = memoryOf(0, 0, &error);
        if (error.isEmpty())
            shown = memoryOf(state.range(0), Files, &error);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(u"memory run: "_qs + error));
            return;
        }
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
    RatioReporter reporter({
        {"load/407622", "loadHere/407622"},
        {"newDraw/407622", "newDrawHere/407622"},
        {"showRange/407622", "showRangeHere/407622"},
        {"load/100000", "loadHere/100000"},
        {"newDraw/100000", "newDrawHere/100000"},
        {"showRange/100000", "showRangeHere/100000"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.exitCode();
}
