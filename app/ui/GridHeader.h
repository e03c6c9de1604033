#pragma once

#include <QHeaderView>

// The grid's column header. A section with a background from the model (Qt::BackgroundRole) is
// painted in it even under a style sheet, which would otherwise paint every section alike.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    // Measured again only when the font, the style or the number of sections changed, not at
    // every change of the sections' texts: their one line of text keeps the height, and measuring
    // two hundred sections through a style sheet took milliseconds at each new grid.
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void changeEvent(QEvent *event) override;

private:
    mutable QSize m_sizeHint;
};
