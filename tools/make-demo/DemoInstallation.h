#pragma once

#include "support/Result.h"

#include <QDate>
#include <QString>

// Writes a demo installation folder: generated draws and number files in db.sqlite3, info.ini,
// xdt.txt, the icon file qv2.ico and the style sheet. A fixed seed makes it the same every time.
struct DemoInstallation
{
    QString folder;
    int days = 3;
    int drawsPerDay = 120; // written as DrawsPerDay when it is not the default
    QDate firstDay = QDate(2026, 12, 1);
    int files = 50;
    int codesPerFile = 56;

    Status write() const;
};

// The icon file and the style sheet of an installation folder, replacing earlier ones.
Status writeLook(const QString &folder);

// A small deterministic generator (xorshift64*), the same on every platform and compiler.
class DemoRandom
{
public:
    explicit DemoRandom(quint64 seed) : m_state(seed ? seed : 1) {}
    quint64 next();
    int below(int n) { return int(next() % quint64(n)); }

private:
    quint64 m_state;
};
