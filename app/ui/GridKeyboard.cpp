#include "app/ui/GridKeyboard.h"

#include "app/ui/FrozenTableView.h"
#include "app/ui/OmissionModel.h"

#include <QKeyEvent>
#include <QMenu>

GridKeyboard::GridKeyboard(const Controls &controls, Actions actions, QObject *parent)
    : QObject(parent), m_c(controls), m_actions(std::move(actions))
{
    m_c.fg->installEventFilter(this);
    connect(m_c.fg, &FrozenTableView::currentMovedByKey, this,
            [this] { m_actions.chooseCurrentCell(); });
}

bool GridKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_c.fg || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Space && modifiers == Qt::NoModifier)
        return toggleStar();
    if ((key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        openMenu();
        return true;
    }
    return false;
}

bool GridKeyboard::toggleStar()
{
    // Elsewhere Space goes on selecting the current cell, as in any table.
    const int column = m_c.fg->currentIndex().column();
    if (!m_c.model->grid().isFileColumn(column))
        return false;
    m_c.model->toggleMarker(column);
    return true;
}

void GridKeyboard::openMenu()
{
    const QModelIndex current = m_c.fg->currentIndex();
    if (!current.isValid())
        return;
    // As a right click on the current cell: its file is shown, and the menu opens on the cell.
    m_actions.chooseCurrentCell();
    QMenu *menu = m_actions.menuAt(OmissionModel::gridRow(current), current.column());
    if (!menu)
        return;
    // File columns scroll: bring the cell into view first.
    m_c.fg->scrollTo(current);
    const QRect cell = m_c.fg->visualRect(current);
    menu->popup(m_c.fg->viewport()->mapToGlobal(cell.bottomLeft()));
    // Opened by a key, it is worked by keys: Enter chooses the first item at once.
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}
