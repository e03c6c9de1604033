#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;

// What the command line asks for: `[--home DIR] [--report [--draws N] [--pair P1,P2]
// [--range LOW-HIGH] [--format tsv|csv]]`, `[--home DIR] --summary [--draws N] [--pair P1,P2]
// [--range LOW-HIGH] [--sort file|current|largest|hits|streak] [--format tsv|csv]`,
// `[--home DIR] --gaps` or `[--home DIR] --import-mdb FILE`. Other helpers of the command line
// add their own modes here.
struct CommandLine
{
    QString home;
    bool report = false;
    bool summary = false;             // the figures of each file
    bool gaps = false;                // the periods missing from the stored history
    bool fetch = false;               // one polling step without a window
    std::optional<QString> importMdb; // the Access file to copy into the folder's database
    std::optional<QString> draws;
    std::optional<QString> pair;
    std::optional<QString> range;
    std::optional<QString> sort;
    std::optional<QString> format;
    QString error; // a usage error, empty when the line was understood

    static CommandLine parse(const QStringList &arguments, const QString &defaultHome);
};

// Writes the grid report without a window, row by row as the draws are read, so memory stays the
// same whatever the size. Exit status for the command line: 0, or 2 with the error text when the
// grid cannot be built (nothing is written then).
int runReport(const CommandLine &options, QIODevice &out, QString *error);
