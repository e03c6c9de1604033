#include "app/ui/Form1.h"

#include "app/ui/AnalysisController.h"
#include "app/ui/DrawEntryController.h"
#include "app/ui/FilesController.h"
#include "app/ui/FirstStartNote.h"
#include "app/ui/Form1Ui.h"
#include "app/ui/FrozenTableView.h"
#include "app/ui/GapsReport.h"
#include "app/ui/GridController.h"
#include "app/ui/OnlineController.h"
#include "app/ui/WatchedMessageSeam.h"
#include "app/ui/WindowLayout.h"
#include "app/ui/WindowServices.h"
#include "storage/Database.h"
#include "support/ui/QtMessageSeam.h"
#include "support/ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

Form1::Form1(const QString &home, MessageSeam *messages, QWidget *parent)
    : QWidget(parent), m_home(home), m_ui(std::make_unique<Form1Ui>())
{
    if (!messages) {
        m_ownMessages = std::make_unique<QtMessageSeam>(this);
        messages = m_ownMessages.get();
    }
    m_messages = std::make_unique<WatchedMessageSeam>(*messages);
    setObjectName(u"Form1"_s);
    setWindowTitle(WindowServices::baseCaption());
    m_ui->setupUi(this);
    m_layout = std::make_unique<WindowLayout>(*this, *m_ui);
    // Real message boxes belong over the custom file dialog; a scripted seam is handed on.
    createControllers(m_ownMessages ? nullptr : m_messages.get());
    connectControllers();
    // Small enough to share a screen, large enough that the settings column, a usable grid and
    // the newest draw of the status line stay on the window.
    setMinimumSize(twips(11055), twips(7440));
    resize(twips(13470), twips(8355));
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Form1_Load();
}

Form1::~Form1() = default;

void Form1::createControllers(MessageSeam *dialogMessages)
{
    const Form1Ui &ui = *m_ui;
    m_grid = new GridController(m_home, *m_messages, ui.grid, this);
    m_files = new FilesController(m_home, *m_messages, dialogMessages, *m_grid, ui.files, this);
    m_entry = new DrawEntryController(m_home, *m_messages, *m_grid, ui.entry, this);
    m_online = new OnlineController(m_home, *m_messages, ui.online, this);
    // The offer waits for the window's open question (the catch-up, say) to be answered.
    m_services = new WindowServices(m_home, *m_messages, *this, ui.services, [this] {
        return m_messages->isOpen() || QApplication::activeModalWidget();
    });
    // Over the empty grid of an installation without draws, in place of an error.
    auto *note = new FirstStartNote(m_home, *ui.grid.fg);
    connect(m_grid, &GridController::gridBuilt, note,
            [this, note] { note->update(!grid().draws.isEmpty()); });
    m_analysis = new AnalysisController(m_home, *m_messages, *m_grid, ui.analysis, this);
}

// Every path from one controller to another, in one place: each control is written by the
// controller that owns it alone.
void Form1::connectControllers()
{
    connect(m_ui->PushButton4, &QPushButton::clicked, this, &Form1::Form1_Load);
    connect(m_grid, &GridController::gridShown, m_online,
            [this] { m_online->showGridStatus(grid().statusText()); });
    connect(m_entry, &DrawEntryController::writeRequested, m_grid, &GridController::write);
    connect(m_online, &OnlineController::writeRequested, m_grid, &GridController::write);
    connect(m_entry, &DrawEntryController::drawStored, m_grid, &GridController::Resetfg);
    connect(m_online, &OnlineController::drawsStored, m_grid, &GridController::Resetfg);
    connect(m_grid, &GridController::drawRemovalRequested, m_entry,
            &DrawEntryController::removeDraw);
    connect(m_entry, &DrawEntryController::drawRemoved, m_grid,
            &GridController::rebuildAfterRemoval);
    connect(m_online, &OnlineController::missingDraws, m_analysis->gaps(), &GapsReport::addMissing);
    connect(m_services, &WindowServices::updateCheckStarting, m_online,
            &OnlineController::stopPolling);
}

void Form1::Form1_Load()
{
    // The first start may only now have a database.
    if (!m_databaseHold.holds())
        m_databaseHold = DatabaseHold(Database(m_home).path());
    m_services->loadCaption();
    m_layout->recordBaselines();
    m_grid->resetSelectionModes();
    m_online->navigateResultsPage();
    m_online->setReloadInterval(m_entry->loadInterval());
    m_services->loadLook();
    m_files->resetPairs();
    m_grid->buildGrid();
    m_services->loadMakerPage();
    m_online->armPolling();
}

bool Form1::Resetfg()
{
    return m_grid->Resetfg();
}

void Form1::Timer3_Timer()
{
    m_services->Timer3_Timer();
}

void Form1::bringToFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // A question the window waits for stays in front of it.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

const OmissionGrid &Form1::grid() const
{
    return m_grid->grid();
}

OmissionModel *Form1::model() const
{
    return m_grid->model();
}

QString Form1::lastStoredPeriod() const
{
    return grid().lastStoredPeriod();
}

QString Form1::installedVersion() const
{
    return m_services->installedVersion();
}

bool Form1::pollingHandedOver() const
{
    return m_online->handedOver();
}

UpdateCheck *Form1::updateCheck() const
{
    return m_services->updateCheck();
}

void Form1::setToday(std::function<QDate()> today)
{
    m_entry->setToday(std::move(today));
}

void Form1::setEndOtherCopies(std::function<void(const QString &home)> end)
{
    m_services->setEndOtherCopies(std::move(end));
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layout->apply();
}

void Form1::closeEvent(QCloseEvent *event)
{
    m_services->windowClosing();
    QWidget::closeEvent(event);
}
