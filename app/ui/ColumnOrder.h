#pragma once

#include "app/core/FileOrder.h"
#include "storage/settings/Settings.h"

#include <QObject>
#include <vector>

class OmissionModel;
class QComboBox;
class QHeaderView;

// The order of the grid's file columns, chosen in a combo box and kept in info.ini. Only the
// header's order changes: every column keeps its file, so a star, the file box and a deletion
// still name the file under it. Each new grid is ordered again by its own figures.
class ColumnOrder : public QObject
{
    Q_OBJECT
public:
    static inline const QString Key = QStringLiteral("SortFilesBy");

    // Fills the box and takes the order kept in info.ini.
    ColumnOrder(const QString &home, QComboBox *box, QHeaderView *header,
                const OmissionModel *model, QObject *parent = nullptr);

    FileOrder::Key order() const { return m_order; }
    // Orders the columns of the grid on screen.
    void apply();
    // The grid columns from left to right as shown.
    std::vector<int> shownColumns() const;

private:
    void choose(int index);

    Settings m_settings;
    QComboBox *m_box;
    QHeaderView *m_header;
    const OmissionModel *m_model;
    FileOrder::Key m_order = FileOrder::File;
};
