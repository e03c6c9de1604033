#pragma once

#include <QTableView>

// A table view whose first columns stay in view while the others scroll: a second view over the
// same model and selection lies over the left edge.
class FrozenTableView : public QTableView
{
    Q_OBJECT
public:
    explicit FrozenTableView(int frozenColumns, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QTableView *frozenView() const { return m_frozen; }
    int frozenColumns() const { return m_frozenColumns; }
    // Applies the frozen part's column widths and hides the rest in it; call after a model reset.
    void refreshFrozenColumns();
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    // A key moved the current cell (arrows, pages, Home and End, typing a cell's beginning).
    void currentMovedByKey();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void updateFrozenGeometry();
    void syncFrozenRows();
    void onSectionResized(int logicalIndex, int oldSize, int newSize);

    int m_frozenColumns;
    QTableView *m_frozen;
    bool m_syncing = false;
};
