#pragma once

#include <QHeaderView>

// The grid's column header. A section with a background from the model (Qt::BackgroundRole) is
// painted in it even under a style sheet, which would otherwise paint every section alike.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
