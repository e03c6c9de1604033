#pragma once

#include <QtGlobal>

// A fixture that cannot be set up is no test result. A check in its constructor would only leave
// the constructor early and let the test run over half a fixture, so the program stops at once,
// saying what could not be set up.
inline void requireFixture(bool ok, const char *what)
{
    if (!ok)
        qFatal("test fixture: %s", what);
}
