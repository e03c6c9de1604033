// Makes the README's pictures of the analysis features: the demo installation in a temporary
// folder, the main window in the states the README describes, each window as the display shows
// it. Run it under a virtual display (scripts/screenshots.sh).
#include "app/core/CodeIndex.h"
#include "app/core/OmissionColumn.h"
#include "app/ui/AnalysisController.h"
#include "app/ui/ColumnOrder.h"
#include "app/ui/Form1.h"
#include "app/ui/FrozenTableView.h"
#include "app/ui/GapsDialog.h"
#include "app/ui/GapsReport.h"
#include "app/ui/GridExport.h"
#include "app/ui/OmissionAlert.h"
#include "app/ui/OmissionChart.h"
#include "app/ui/OmissionModel.h"
#include "storage/Database.h"
#include "storage/SqliteConnection.h"
#include "storage/SqliteStatement.h"
#include "storage/settings/Settings.h"
#include "support/ui/QtTranslation.h"
#include "tools/make-demo/DemoInstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop for the given time, so that pending layout, paint and window system events
// are handled before the next step.
void settle(int ms = 400)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Takes the pixels from the screen, not from the widget, so the window must be shown and not
// covered by another. A failed save is reported and returned, leaving the caller free to go on
// with the other pictures.
bool shoot(QWidget *window, const QString &path)
{
    settle();
    const QPixmap picture = window->screen()->grabWindow(window->winId());
    const bool ok = picture.save(path);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write",
                 qPrintable(QDir::toNativeSeparators(path)));
    return ok;
}

// Three draws of the last day go missing, for the list of missing draws.
bool dropDraws(const QString &home, const QStringList &periods)
{
    SqliteConnection c(Database(home).path());
    SqliteStatement q(c);
    bool ok = q.prepare("DELETE FROM db WHERE qihao = ?");
    for (const QString &p : periods) {
        q.bind(0, p);
        // After a failed statement the remaining ones are no longer run, and the result stays
        // false.
        ok = ok && q.exec();
    }
    return ok;
}

// Expects a full period such as 20261203-120, which becomes 20261204-001. The day's length is
// fixed at 120, the demo installation's default, so the two have to change together.
QString nextPeriod(const QString &period)
{
    const QDate day = QDate::fromString(period.first(8), u"yyyyMMdd"_s);
    const int number = period.sliced(9).toInt();
    return number >= 120 ? day.addDays(1).toString(u"yyyyMMdd"_s) + u"-001"_s
                         : period.first(9) + QString::number(number + 1).rightJustified(3, u'0');
}

// A threshold one above the longest current omission, and a next draw that the most files of
// that omission miss, so the draw brings them to the threshold.
std::pair<int, QString> alertingDraw(const QString &home, const OmissionGrid &grid)
{
    int longest = 0;
    for (const OmissionColumn &c : grid.files)
        longest = std::max(longest, c.stats.current);
    const auto stored = Database(home).allFiles();
    // If the files cannot be read the list is empty, no code counts a miss and code 0 is chosen.
    const QList<NumberFile> files = stored ? *stored : QList<NumberFile>{};
    int bestCode = 0;
    // Starts below zero so that code 0 is taken even when it has no misses.
    int bestMisses = -1;
    for (int code = 0; code < 100; ++code) {
        int misses = 0;
        // Number files and grid columns are paired by position, so both must be in the same order;
        // the shorter one ends the loop.
        for (qsizetype k = 0; k < files.size() && k < qsizetype(grid.files.size()); ++k) {
            const OmissionColumn &c = grid.files[size_t(k)];
            if (c.stats.current == longest && !CodeSet::fromText(files[k].haoma).contains(code))
                ++misses;
        }
        // Strictly greater, so among equal codes the lowest wins.
        if (misses > bestMisses) {
            bestMisses = misses;
            bestCode = code;
        }
    }
    // The code becomes the last two digits of the draw: 7 gives 38207. Each file counted for it
    // goes from the longest omission to one more, which is the threshold returned.
    return {longest + 1, u"382"_s + QString::number(bestCode).rightJustified(2, u'0')};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtTranslation::installChinese();
    // The first argument names the output folder; without one it is docs.
    const QString out = app.arguments().value(1, u"docs"_s);
    QDir().mkpath(out);
    QTemporaryDir home;
    if (Status s = DemoInstallation{home.path()}.write(); !s) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        return 1;
    }
    // Removed before the window is made, and from the middle of the third day, so the last stored
    // period is still 20261203-120 and the gap lies inside the data.
    if (!dropDraws(home.path(), {u"20261203-061"_s, u"20261203-062"_s, u"20261203-063"_s}))
        return 1;
    // Stored before Form1 is created, so the setting is there when the window starts.
    Settings(home.path()).setValue(ColumnOrder::Key, u"current"_s);

    Form1 form(home.path());
    form.show();
    settle();
    // The next draw brings files to the threshold: marked, and named in the status line.
    const auto [threshold, digits] = alertingDraw(home.path(), form.grid());
    // Found by object name, here and for the table below: renaming either in the form makes
    // findChild return null.
    form.findChild<QSpinBox *>(u"thresholdBox"_s)->setValue(threshold);
    const Draw next{0, nextPeriod(form.grid().lastStoredPeriod()), digits};
    // The draw goes into the database behind the window's back, so the grid has to be rebuilt by
    // Resetfg before the picture is taken.
    if (!Database(home.path()).storeDraws({next}).ok() || !form.Resetfg())
        return 1;
    FrozenTableView *fg = form.findChild<FrozenTableView *>(u"fg"_s);
    fg->horizontalScrollBar()->setValue(0);
    bool ok = shoot(&form, out + u"/analysis-window.png"_s);

    auto *analysis = form.findChild<AnalysisController *>();
    // The position after the fixed columns is a visual one. Since the column order may move
    // sections, the header translates it to the logical index, and the chart shows the first file
    // column as seen.
    analysis->openChart(fg->horizontalHeader()->logicalIndex(OmissionGrid::FixedColumns));
    // shoot stands before && ok, so an earlier failure does not skip this picture.
    ok = shoot(form.findChild<OmissionChart *>(), out + u"/omission-chart.png"_s) && ok;
    // Closed before the next picture, which is grabbed from the screen and could otherwise show
    // this window.
    form.findChild<OmissionChart *>()->close();

    analysis->gaps()->openList();
    ok = shoot(form.findChild<GapsDialog *>(), out + u"/missing-draws.png"_s) && ok;
    form.findChild<GapsDialog *>()->close();

    QFileDialog save(&form, GridExport::dialogTitle(), QDir::homePath(), GridExport::filter());
    // Qt's own dialog is a widget with a window that shoot can grab; a native one would not be.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.selectFile(GridExport::suggestedName(form.grid().lastStoredPeriod()));
    save.show();
    ok = shoot(&save, out + u"/export.png"_s) && ok;
    return ok ? 0 : 1;
}
