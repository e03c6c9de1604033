#pragma once

#include <QObject>
#include <QString>

class QAbstractScrollArea;
class QLabel;

// What an installation without draws shows over the empty grid instead of an error: where its
// folder and info.ini are and which keys name the results sites and the update server. It goes
// once the grid holds draws.
class FirstStartNote : public QObject
{
    Q_OBJECT
public:
    FirstStartNote(const QString &home, QAbstractScrollArea &grid);

    static QString text(const QString &home);
    QLabel *label() const { return m_label; }
    // Shown while the grid holds no draw.
    void update(bool gridHasDraws);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QAbstractScrollArea &m_grid;
    QLabel *m_label;
};
