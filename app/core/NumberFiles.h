#pragma once

#include "app/core/OmissionGrid.h"
#include "storage/Database.h"
#include "support/Result.h"

#include <QString>
#include <optional>
#include <vector>

// The number-file features of the main window: showing one file, the range view and adding a
// file of the user's own.
namespace NumberFiles {

// What the file box and its two labels show for one file.
struct Display
{
    QString codes; // the file's codes, each followed by one blank
    QString name;  // 第 n 组
    QString count; // 前二 所列 n 注, 后二 所列 n 注 or 其他形式 56 注
};

// The file with that number; fails with ErrorCode::NotFound for a file that does not exist.
Result<Display> display(const Database &db, qint64 fileId, PositionPair pair);
// The count caption for a file that lists `count` codes (repeats included) shown under the pair.
QString countCaption(PositionPair pair, int count);
// The range view's caption, which always names 56 codes.
QString rangeCaption(PositionPair pair);

QString tooFewFilesMessage();
// The file columns of files low to high at the pair, each headed with its file's number; fails
// with tooFewFilesMessage() (ErrorCode::OutOfRange) when the range reaches outside the stored
// numbers or holds no file, with ErrorCode::Invalid when it ends before it starts.
Result<std::vector<OmissionColumn>> rangeColumns(const Database &db, const DrawRows &draws,
                                                 const FileRangeRequest &range);
// The same over the draws' two-codes at the range's pair; files among `built` (columns over the
// same codes) keep their columns.
Result<std::vector<OmissionColumn>> rangeColumns(const Database &db,
                                                 const std::vector<quint8> &codes,
                                                 const FileRangeRequest &range,
                                                 const std::vector<OmissionColumn> &built = {});

// A typed list brought to the stored form, with its count of codes.
struct CustomFile
{
    QString stored;
    int count = 0;
};
// Fails with badTextMessage() (ErrorCode::Invalid) for a text of at most one character or one
// without any two-digit code.
Result<CustomFile> prepare(const QString &typed);
QString badTextMessage();
QString confirmText(int count);
// Stores the file under max(id) + 1 (1 for an empty table) and gives that id.
Result<int> add(const Database &db, const QString &stored);

} // namespace NumberFiles
