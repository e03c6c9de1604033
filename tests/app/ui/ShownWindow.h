#pragma once

#include "app/ui/Form1.h"
#include "app/ui/OmissionModel.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/common/FixtureCheck.h"
#include "tests/common/TestInstallation.h"

#include <QTest>
#include <functional>
#include <memory>

// The main window shown over a test installation, with scripted message boxes and its controls
// found by object name: what the window tests share. Fill `inst` first, then open().
struct ShownWindow
{
    // Opens the window (again) over the installation as it stands; `before` runs on the new window
    // before it shows (a date of its own, say).
    void open(const std::function<void(Form1 &)> &before = {})
    {
        ui.reset();
        form.reset();
        form = std::make_unique<Form1>(inst.path(), &messages);
        ui = std::make_unique<Form1Parts>(*form);
        // Never the real ending of this installation's other copy.
        form->setEndOtherCopies([](const QString &) {});
        if (before)
            before(*form);
        form->show();
        requireFixture(QTest::qWaitForWindowExposed(form.get()), "the window on screen");
    }
    const OmissionGrid &grid() const { return form->grid(); }
    OmissionModel *model() const { return form->model(); }

    TestInstallation inst;
    ScriptedMessageSeam messages;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Parts> ui;
};
