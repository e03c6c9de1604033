// Form1: the number files on the grid (file display, range view, right-button menu with the
// deletion, markers) and the custom file dialog.
#include "Database.h"
#include "EventHook.h"
#include "Form1.h"
#include "Form3.h"
#include "FrozenTableView.h"
#include "GridBuilder.h"
#include "MessageSeam.h"
#include "NumberFiles.h"
#include "OmissionModel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

void Form1::connectFileHandlers()
{
    connect(fg, &QAbstractItemView::clicked, this, &Form1::showCurrentFile);
    connect(fg->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { makeCellCurrent(0, column); });
    connect(fg, &QAbstractItemView::doubleClicked, this, &Form1::toggleCurrentMarker);
    connect(fg->frozenView(), &QAbstractItemView::doubleClicked, this, &Form1::toggleCurrentMarker);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::showFileRange);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::addCustomFile);
    connect(delthis, &QAction::triggered, this, &Form1::deleteCurrentFile);

    // The right button selects the cell under the pointer itself; its release decides on the menu.
    // cellAt gives the grid column and row under a point, or (-1, -1).
    const auto hookRightButton = [this](QWidget *area, std::function<QPoint(QPoint)> cellAt) {
        EventHook::install(area, [this, cellAt](QEvent *e) {
            if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
                return false;
            const auto *mouse = static_cast<QMouseEvent *>(e);
            if (mouse->button() != Qt::RightButton)
                return false;
            if (e->type() == QEvent::MouseButtonPress) {
                m_rightCell = cellAt(mouse->position().toPoint());
                makeCellCurrent(m_rightCell.y(), m_rightCell.x());
            } else {
                rightRelease(mouse->globalPosition().toPoint());
            }
            return true;
        });
    };
    const auto cellOf = [](const QModelIndex &index) {
        return index.isValid() ? QPoint(index.column(), OmissionModel::gridRow(index))
                               : QPoint(-1, -1);
    };
    hookRightButton(fg->viewport(),
                    [this, cellOf](QPoint pos) { return cellOf(fg->indexAt(pos)); });
    hookRightButton(fg->frozenView()->viewport(),
                    [this, cellOf](QPoint pos) { return cellOf(fg->frozenView()->indexAt(pos)); });
    hookRightButton(fg->horizontalHeader()->viewport(), [this](QPoint pos) {
        const int column = fg->horizontalHeader()->logicalIndexAt(pos);
        return column >= 0 ? QPoint(column, 0) : QPoint(-1, -1);
    });
}

void Form1::showCurrentFile()
{
    const int column = fg->currentIndex().column();
    if (!grid().isFileColumn(column))
        return;
    const auto shown =
        NumberFiles::display(Database(m_home), m_model->cellText(0, column), cbx1->currentText());
    if (!shown)
        return;
    fe->setPlainText(shown->codes);
    Label6->setText(shown->name);
    Label7->setText(shown->count);
}

void Form1::makeCellCurrent(int gridRow, int column)
{
    if (column < 0)
        return;
    if (gridRow > 0) {
        fg->setCurrentIndex(m_model->indexOf(gridRow, column));
    } else {
        // The header is no cell: keep the current row and the selection the header made.
        const QModelIndex cell = m_model->index(std::max(fg->currentIndex().row(), 0), column);
        if (!cell.isValid())
            return;
        fg->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    }
    showCurrentFile();
}

void Form1::rightRelease(const QPoint &globalPos)
{
    const QPoint cell = std::exchange(m_rightCell, QPoint(-1, -1));
    // popup() returns at once; the chosen item arrives through delthis.
    if (menuWantedAt(cell.y(), cell.x()))
        menuoffg->popup(globalPos);
}

bool Form1::menuWantedAt(int gridRow, int column) const
{
    return grid().isFileColumn(column) && !grid().cellText(gridRow, column).isEmpty();
}

void Form1::toggleCurrentMarker()
{
    const QModelIndex current = fg->currentIndex();
    if (current.isValid() && OmissionModel::gridRow(current) == grid().markerRow())
        m_model->toggleMarker(current.column());
}

void Form1::deleteCurrentFile()
{
    // The file is the one the column shows now, before anything can rebuild the grid.
    const int column = fg->currentIndex().column();
    if (!grid().isFileColumn(column))
        return;
    bool ok = false;
    const int id = m_model->cellText(0, column).toInt(&ok);
    if (!ok)
        return;
    if (!m_messages->confirm(MessageSeam::Icon::Information,
                             u"该操作会删除该条数据，请检查无误后，再行删除"_s))
        return;
    if (Status s = Database(m_home).deleteFile(id); !s) {
        m_messages->show(MessageSeam::Icon::Critical, s.error());
        return;
    }
    const qint64 high = fe2[3]->text().trimmed().toLongLong(&ok);
    if (ok)
        fe2[3]->setText(QString::number(high - 1));
    m_messages->show(MessageSeam::Icon::Information, u"删除成功"_s);
    fe->clear();
    Label6->clear();
    Label7->clear();
    // Every later file moved down by one: the grid keeps the files it shows, under their new
    // numbers, so that each header names the file under it. Nothing typed into the boxes counts.
    OmissionGrid shown = grid();
    shown.removeDeletedFile(column);
    showGrid(std::move(shown), false);
}

void Form1::showFileRange()
{
    const auto range =
        GridBuilder::fileRangeRequest(fe2[2]->text(), fe2[3]->text(), cbx1->currentText());
    auto columns = range ? NumberFiles::rangeColumns(Database(m_home), grid().draws, *range)
                         : Result<std::vector<OmissionColumn>>::failure(range.error());
    if (!columns) {
        const bool tooFew = columns.error() == NumberFiles::tooFewFilesMessage();
        m_messages->show(tooFew ? MessageSeam::Icon::None : MessageSeam::Icon::Critical,
                         columns.error());
        return;
    }
    Label7->setText(NumberFiles::rangeCaption(cbx1->currentText()));
    OmissionGrid shown = grid();
    shown.range = *range;
    shown.files = std::move(columns.value());
    std::erase_if(shown.markers, [](int col) { return col >= OmissionGrid::FixedColumns; });
    showGrid(std::move(shown), false);
}

void Form1::addCustomFile()
{
    // Real message boxes belong over the dialog; a scripted seam is handed on.
    Form3 dialog(m_home, m_ownMessages ? nullptr : m_messages, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool ok = false;
    const qint64 high = fe2[3]->text().trimmed().toLongLong(&ok);
    // A box without a number gets the new file's number: the range then ends at the new file.
    fe2[3]->setText(QString::number(ok ? high + 1 : dialog.addedId()));
}
