#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the input split into its first line and the rest, and a check
// that ends the run when a promise of the code under test is broken.
namespace FuzzSupport {

struct Input
{
    QByteArray head; // up to the first LF, without it (and without a CR before it)
    QByteArray body; // everything after that LF; the whole input when there is none
};

Input split(const uint8_t *data, size_t size);

// Aborts with the text when the condition is false, so that libFuzzer keeps the input.
void check(bool condition, const char *what);

} // namespace FuzzSupport
