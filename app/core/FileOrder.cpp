/*
 * Turns a sort key's name into a Key, giving nothing for an unknown name, and sorts file figures
 * by that key in place.
 */
#include "app/core/FileOrder.h"

#include <algorithm>

std::optional<FileOrder::Key> FileOrder::named(QStringView name)
{
    static const std::pair<QStringView, Key> names[] = {
        {u"file", File}, {u"current", Current}, {u"largest", Largest},
        {u"hits", Hits}, {u"streak", Streak},
    };
    for (const auto &[text, key] : names) {
        if (name == text)
            return key;
    }
    return std::nullopt;
}

void FileOrder::sort(std::vector<FileFigures> &files, Key key)
{
    auto figure = [key](const FileFigures &f) -> qint64 {
        switch (key) {
        case Current:
            return f.figures.current;
        case Largest:
            return f.figures.largest;
        case Hits:
            return f.figures.hits;
        case Streak:
            return f.figures.streak;
        case File:
            break;
        }
        return 0;
    };
    // std::sort does not keep equal elements in order, so ties need the file number. With File
    // every figure is 0 and the number alone decides: files 3, 1, 2 become 1, 2, 3.
    std::sort(files.begin(), files.end(), [&](const FileFigures &a, const FileFigures &b) {
        if (figure(a) != figure(b))
            return figure(a) > figure(b);
        return a.fileId < b.fileId;
    });
}
