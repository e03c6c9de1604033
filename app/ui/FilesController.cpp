#include "app/ui/FilesController.h"

#include "app/core/GridInputs.h"
#include "app/core/NumberFiles.h"
#include "app/ui/Form3.h"
#include "app/ui/GridController.h"
#include "app/ui/OmissionModel.h"
#include "storage/Database.h"
#include "support/ui/MessageSeam.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

using namespace Qt::StringLiterals;

FilesController::FilesController(const QString &home, MessageSeam &messages,
                                 MessageSeam *dialogMessages, GridController &grid,
                                 const Controls &controls, QObject *parent)
    : QObject(parent), m_home(home), m_messages(messages), m_dialogMessages(dialogMessages),
      m_grid(grid), m_c(controls)
{
    connect(&m_grid, &GridController::fileChosen, this, &FilesController::showFile);
    connect(&m_grid, &GridController::deleteRequested, this, &FilesController::deleteFile);
    connect(&m_grid, &GridController::fullBuildShown, this, &FilesController::takeRangeOfFullBuild);
    connect(&m_grid, &GridController::rangeShown, this,
            [this](PositionPair pair) { m_c.Label7->setText(NumberFiles::rangeCaption(pair)); });
    connect(m_c.PushButton3, &QPushButton::clicked, this, &FilesController::showFileRange);
    connect(m_c.PushButton2, &QPushButton::clicked, this, &FilesController::addCustomFile);
}

void FilesController::resetPairs()
{
    m_c.cbx1->clear();
    m_c.cbx1->addItems({u"1,2"_s, u"1,3"_s, u"1,4"_s, u"1,5"_s, u"2,3"_s, u"2,4"_s, u"2,5"_s,
                        u"3,4"_s, u"3,5"_s, u"4,5"_s});
    m_c.cbx1->setCurrentIndex(9);
}

void FilesController::takeRangeOfFullBuild()
{
    m_c.high->setText(QString::number(m_grid.grid().range.high));
}

Result<PositionPair> FilesController::chosenPair() const
{
    return GridInputs::positionPair(m_c.cbx1->currentText());
}

void FilesController::showFile(int fileId)
{
    const auto pair = chosenPair();
    if (!pair)
        return;
    const auto shown = NumberFiles::display(Database(m_home), fileId, *pair);
    if (!shown)
        return;
    m_c.fe->setPlainText(shown->codes);
    m_c.Label6->setText(shown->name);
    m_c.Label7->setText(shown->count);
}

void FilesController::clearFileBox()
{
    m_c.fe->clear();
    m_c.Label6->clear();
    m_c.Label7->clear();
}

void FilesController::deleteFile(int fileId)
{
    if (!m_messages.confirm(MessageSeam::Icon::Information,
                            u"该操作会删除该条数据，请检查无误后，再行删除"_s))
        return;
    // The renumbering of the later files and its commit wait for the disk now and then: off the
    // window's thread.
    m_grid.write([this, fileId](const Database &db) {
        return [this, fileId, s = db.deleteFile(fileId)] { fileDeleted(fileId, s); };
    });
}

void FilesController::fileDeleted(int fileId, const Status &s)
{
    if (!s) {
        m_messages.show(MessageSeam::Icon::Critical, s.error());
        return;
    }
    bool ok = false;
    const qint64 high = m_c.high->text().trimmed().toLongLong(&ok);
    if (ok)
        m_c.high->setText(QString::number(high - 1));
    m_messages.show(MessageSeam::Icon::Information, u"删除成功"_s);
    clearFileBox();
    // Every later file moved down by one: the grid keeps the files it shows, under their new
    // numbers, so that each header names the file under it. Nothing typed into the boxes counts.
    m_grid.removeDeletedFile(fileId);
}

void FilesController::showFileRange()
{
    const auto pair = chosenPair();
    const auto range = pair ? FileRangeRequest::parse(m_c.low->text(), m_c.high->text(), *pair)
                            : Result<FileRangeRequest>::failure(pair);
    if (!range) {
        m_messages.show(MessageSeam::Icon::Critical, range.error());
        return;
    }
    // The caption follows once the files are on screen (rangeShown).
    m_grid.showRange(*range);
}

void FilesController::addCustomFile()
{
    Form3 dialog(m_home, m_dialogMessages, m_c.PushButton2->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool ok = false;
    const qint64 high = m_c.high->text().trimmed().toLongLong(&ok);
    // A box without a number gets the new file's number: the range then ends at the new file.
    m_c.high->setText(QString::number(ok ? high + 1 : dialog.addedId()));
    // The add itself, not the box, which may be half typed, tells the grid.
    m_grid.takeAddedFile(dialog.addedId());
}
