#pragma once

#include <QString>
#include <optional>

// Two digit positions (1 to 5) of the draw text, written "p1,p2".
struct PositionPair
{
    int first = 4;
    int second = 5;

    static std::optional<PositionPair> parse(const QString &text);
    QString text() const;
    bool operator==(const PositionPair &other) const = default;
};
