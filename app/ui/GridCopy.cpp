/*
 * Turns the view's selection into tab-separated lines and hooks the view's copy key to put that
 * text on the clipboard. The cells are first gathered by model row and header position, then
 * written out as a full grid of the rows and columns they touch.
 */
#include "app/ui/GridCopy.h"

#include "app/ui/EventHook.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <map>
#include <set>

namespace GridCopy {

QString selectedText(const QTableView &view)
{
    const QItemSelectionModel *selection = view.selectionModel();
    if (!selection || !view.model())
        return {};
    QModelIndexList cells = selection->selectedIndexes();
    if (cells.isEmpty() && view.currentIndex().isValid())
        cells << view.currentIndex();
    // Rows in model order, columns where the header shows them.
    const QHeaderView *header = view.horizontalHeader();
    // The sets sort and drop duplicates, so the order of selectedIndexes() does not matter. With a
    // at row 2, place 1 and b at row 4, place 3 the text is a, tab, line break, tab, b, line
    // break; row 3 adds no line.
    std::set<int> rows;
    std::set<int> places;
    std::map<std::pair<int, int>, QString> texts;
    for (const QModelIndex &cell : cells) {
        const int place = header->visualIndex(cell.column());
        rows.insert(cell.row());
        places.insert(place);
        texts[{cell.row(), place}] = cell.data().toString();
    }
    QString text;
    for (int row : rows) {
        QStringList line;
        for (int place : places) {
            const auto found = texts.find({row, place});
            line << (found != texts.end() ? found->second : QString());
        }
        text += line.join(u'\t') + u'\n';
    }
    return text;
}

void install(QTableView *view)
{
    EventHook::install(view, [view](QEvent *e) {
        if (e->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent *>(e)->matches(QKeySequence::Copy))
            return false;
        QGuiApplication::clipboard()->setText(selectedText(*view));
        return true;
    });
}

} // namespace GridCopy
