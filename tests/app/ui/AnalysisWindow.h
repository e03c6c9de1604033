#pragma once

#include "app/ui/AnalysisController.h"
#include "tests/app/ui/ShownWindow.h"

#include <QHeaderView>
#include <QTest>

// A shown main window over a test installation, with what the tests of the analysis features
// look at: the controls by object name, the analysis controller, and the file columns in the
// order they are shown.
struct AnalysisWindow : ShownWindow
{
    // File i holds a code that cycling draws hit (dd for d = (i - 1) % 10), the code 9i and a
    // code of its own that no cycling draw hits, so at the newest of 30 cycling draws (99999)
    // file i has missed 9 - d draws, files 9, 19, ... (88 and 99) none, and every file has its
    // own text.
    static QStringList numberedFiles(int n)
    {
        QStringList own;
        for (int code = 0; code < 100; ++code) {
            if (code / 10 != code % 10)
                own << QString::number(code).rightJustified(2, u'0');
        }
        QStringList files;
        for (int i = 1; i <= n; ++i)
            files << QString(2, QChar(u'0' + (i - 1) % 10)) + QStringLiteral(" 9") +
                         QString::number(i % 10) + u' ' + own[i - 1];
        return files;
    }

    explicit AnalysisWindow(const QStringList &files, int draws = 30,
                            const QList<std::pair<QString, QString>> &settings = {})
    {
        inst.addCyclingDraws(draws);
        inst.addFiles(files);
        for (const auto &[key, value] : settings)
            requireFixture(inst.settings().setValue(key, value), "a setting in info.ini");
        open();
    }
    AnalysisController *analysis() const
    {
        auto *controller = form->findChild<AnalysisController *>();
        requireFixture(controller, "the analysis controller");
        return controller;
    }
    QHeaderView *header() const { return ui->fg->horizontalHeader(); }
    // The + beside 最近开奖期数, after typing the count.
    void reload(const QString &drawCount = QString())
    {
        if (!drawCount.isEmpty())
            ui->fe2[4]->setText(drawCount);
        QTest::mouseClick(ui->PushButton4, Qt::LeftButton);
    }
    // The headers of the file columns from left to right.
    QStringList shownFiles() const
    {
        QStringList files;
        for (int visual = OmissionGrid::FixedColumns; visual < header()->count(); ++visual)
            files << grid().cellText(0, header()->logicalIndex(visual));
        return files;
    }
    // The grid column of the file, or -1.
    int columnOf(int file) const { return grid().columnOf(file); }
    // Stores the next cycling draws after the `stored` ones and rebuilds, as a new draw does.
    bool addDraws(int stored, int count)
    {
        QStringList digits;
        for (int i = stored; i < stored + count; ++i)
            digits << QString(5, QChar(u'0' + i % 10));
        inst.addDraws(digits, QStringLiteral("20110713"), stored + 1);
        return form->Resetfg();
    }
};
