/*
 * Saves the grid and its files' figures as one CSV file and reports the outcome in a message.
 * exportTables() settles on a folder, asks for a path through the replaceable m_choose and passes
 * it to write(), which puts both tables into a QSaveFile. The target is not replaced before
 * commit(), and a failure comes back as a Status whose text is shown to the user.
 */
#include "app/ui/GridExport.h"

#include "app/core/GridTables.h"
#include "app/ui/ColumnOrder.h"
#include "app/ui/OmissionModel.h"
#include "support/ui/MessageSeam.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString saveDialog(QWidget *window, const QString &suggested)
{
    return QFileDialog::getSaveFileName(window, GridExport::dialogTitle(), suggested,
                                        GridExport::filter());
}

} // namespace

GridExport::GridExport(MessageSeam &messages, const OmissionModel *model, const ColumnOrder *order,
                       QWidget *window)
    : QObject(window), m_messages(messages), m_model(model), m_order(order), m_window(window),
      m_choose(saveDialog)
{
}

QString GridExport::suggestedName(const QString &newestPeriod)
{
    // A period an old installation kept in another form may hold what a file name cannot, a
    // slash that would lead into another folder among them.
    QString period = newestPeriod;
    // Control characters and the listed marks turn into hyphens one for one: 2024/05 gives
    // 遗漏表-2024-05.csv.
    for (QChar &c : period) {
        if (c < u' ' || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'-';
    }
    return u"遗漏表-%1.csv"_s.arg(period);
}

QString GridExport::dialogTitle()
{
    return u"导出表格"_s;
}

QString GridExport::filter()
{
    return u"CSV 文件 (*.csv)"_s;
}

void GridExport::exportTables()
{
    if (m_model->grid().draws.isEmpty()) {
        m_messages.show(MessageSeam::Icon::Information, u"没有可导出的数据。"_s);
        return;
    }
    QString folder = m_startFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // This also catches a start folder that was set but no longer exists, not just a missing
    // documents folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString path = m_choose(
        m_window, QDir(folder).filePath(suggestedName(m_model->grid().lastStoredPeriod())));
    if (path.isEmpty())
        return;
    if (const Status written = write(path); !written) {
        m_messages.show(
            MessageSeam::Icon::Critical,
            u"无法写入文件 %1：%2"_s.arg(QDir::toNativeSeparators(path), written.error()));
        return;
    }
    m_messages.show(MessageSeam::Icon::Information,
                    u"表格已导出到 %1"_s.arg(QDir::toNativeSeparators(path)));
}

Status GridExport::write(const QString &path) const
{
    const OmissionGrid &grid = m_model->grid();
    // Written whole or not at all: a file that was there stays as it was on a failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(file.errorString());
    // One list drives both tables, so the figures' lines follow the order of the grid's columns.
    const std::vector<int> columns = m_order->shownColumns();
    {
        // The block ends the writer's life before commit() closes the file it writes to.
        TableWriter out(file, TableWriter::Format::Csv);
        GridTables::writeGrid(out, grid, columns);
        out.endRow();
        GridTables::writeFiguresHeader(out);
        for (int col : columns) {
            // Files start after the fixed columns: column FixedColumns is files[0], the next one
            // files[1]. Other columns have no figures.
            if (grid.isFileColumn(col))
                GridTables::writeFigures(
                    out, grid.fileId(col),
                    grid.files[size_t(col - OmissionGrid::FixedColumns)].stats);
        }
        if (!out.flush()) {
            // The reason is taken before cancelWriting(), so the message tells of the failed write
            // itself.
            const QString error = file.errorString();
            file.cancelWriting();
            return Status::failure(error);
        }
    }
    if (!file.commit())
        return Status::failure(file.errorString());
    return success();
}
