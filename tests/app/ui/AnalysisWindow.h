#pragma once

#include "AnalysisPanel.h"
#include "Form1.h"
#include "FrozenTableView.h"
#include "OmissionModel.h"
#include "ScriptedMessageSeam.h"
#include "TestInstallation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

// A shown main window over a test installation, with what the tests of the analysis features
// look at: their controls by object name, and the file columns in the order they are shown.
struct AnalysisWindow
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
            files << QString(2, QChar(u'0' + (i - 1) % 10)) + u" 9"_s + QString::number(i % 10) +
                         u' ' + own[i - 1];
        return files;
    }

    explicit AnalysisWindow(const QStringList &files, int draws = 30,
                            const QList<std::pair<QString, QString>> &settings = {})
    {
        inst.addCyclingDraws(draws);
        inst.addFiles(files);
        for (const auto &[key, value] : settings)
            QVERIFY(inst.settings().setValue(key, value));
        open();
    }
    void open()
    {
        form = std::make_unique<Form1>(inst.path(), &messages);
        form->setEndOtherCopies([](const QString &) {});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    template <typename T> T *find(const QString &name) const
    {
        T *child = form->findChild<T *>(name);
        if (!child)
            qFatal("Form1 has no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return child;
    }
    FrozenTableView *fg() const { return find<FrozenTableView>(u"fg"_s); }
    QHeaderView *header() const { return fg()->horizontalHeader(); }
    QComboBox *sortBox() const { return find<QComboBox>(u"sortBox"_s); }
    QSpinBox *thresholdBox() const { return find<QSpinBox>(u"thresholdBox"_s); }
    QCheckBox *soundBox() const { return find<QCheckBox>(u"soundBox"_s); }
    QLabel *alertStatus() const { return find<QLabel>(u"alertStatus"_s); }
    QLabel *gapsStatus() const { return find<QLabel>(u"gapsStatus"_s); }
    // The file box and the label naming the file in it.
    QPlainTextEdit *fileBox() const { return find<QPlainTextEdit>(u"fe"_s); }
    QLabel *fileName() const { return find<QLabel>(u"Label6"_s); }
    QMenu *menu() const { return find<QMenu>(u"menuoffg"_s); }
    QAction *deleteEntry() const { return find<QAction>(u"delthis"_s); }
    QGroupBox *settingsColumn() const { return form->GroupBox1; }
    QGroupBox *fileRangeBox() const { return form->GroupBox4; }
    // The + beside 最近开奖期数, after typing the count.
    void reload(const QString &drawCount = QString())
    {
        if (!drawCount.isEmpty())
            form->fe2[4]->setText(drawCount);
        QTest::mouseClick(form->PushButton4, Qt::LeftButton);
    }
    const OmissionGrid &grid() const { return form->grid(); }
    OmissionModel *model() const { return form->model(); }

    // The headers of the file columns from left to right.
    QStringList shownFiles() const
    {
        QStringList files;
        for (int visual = OmissionGrid::FixedColumns; visual < header()->count(); ++visual)
            files << grid().cellText(0, header()->logicalIndex(visual));
        return files;
    }
    // The grid column of the file (by its header), or -1.
    int columnOf(const QString &file) const
    {
        for (int col = OmissionGrid::FixedColumns; col < grid().columnCount(); ++col) {
            if (grid().cellText(0, col) == file)
                return col;
        }
        return -1;
    }
    // Stores the next cycling draws after the `stored` ones and rebuilds, as a new draw does.
    void addDraws(int stored, int count)
    {
        QStringList digits;
        for (int i = stored; i < stored + count; ++i)
            digits << QString(5, QChar(u'0' + i % 10));
        inst.addDraws(digits, u"20110713"_s, stored + 1);
        QVERIFY(form->Resetfg());
    }

    TestInstallation inst;
    ScriptedMessageSeam messages;
    std::unique_ptr<Form1> form;
};
