#pragma once

#include "app/core/FileStatistics.h"

#include <QStringView>
#include <optional>
#include <vector>

// One number file's figures, as the orders below sort them.
struct FileFigures
{
    int fileId = 0;
    FileStatistics figures;
};

// The orders of number files by their figures, for --summary's lines and the grid's columns: by
// file number, or by one figure, largest first and ties by file number.
struct FileOrder
{
    enum Key { File, Current, Largest, Hits, Streak };
    // file, current, largest, hits or streak.
    static std::optional<Key> named(QStringView name);
    static void sort(std::vector<FileFigures> &files, Key key);
};
