#pragma once

#include "support/Result.h"

#include <QObject>
#include <QString>
#include <functional>

class ColumnOrder;
class MessageSeam;
class OmissionModel;
class QWidget;

// Writes the grid on screen and its files' figures into a CSV file the user chooses, as
// --report and --summary write CSV: UTF-8 with a byte-order mark and CR LF line ends, so a
// spreadsheet opens it with the Chinese intact. The columns and the figures' lines come in the
// order the grid shows its files.
class GridExport : public QObject
{
    Q_OBJECT
public:
    // Asks for the file to write, starting from a suggested path; empty when cancelled.
    using ChoosePath = std::function<QString(QWidget *window, const QString &suggested)>;

    GridExport(MessageSeam &messages, const OmissionModel *model, const ColumnOrder *order,
               QWidget *window);

    // The save dialog by default.
    void setChoosePath(ChoosePath choose) { m_choose = std::move(choose); }
    // The folder the suggestion lies in; by default the user's documents, else the home folder.
    void setStartFolder(const QString &folder) { m_startFolder = folder; }
    void exportTables();

    // 遗漏表-<newest period>.csv, with the marks a file name cannot hold made hyphens.
    static QString suggestedName(const QString &newestPeriod);
    static QString dialogTitle();
    static QString filter();

private:
    // Fails with the file's own words for what went wrong.
    Status write(const QString &path) const;

    MessageSeam &m_messages;
    const OmissionModel *m_model;
    const ColumnOrder *m_order;
    QWidget *m_window;
    ChoosePath m_choose;
    QString m_startFolder;
};
