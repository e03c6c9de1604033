#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for: `[--home DIR] [--report [--draws N] [--pair P1,P2]
// [--range LOW-HIGH]]` or `[--home DIR] --import-mdb FILE`. Other helpers of the command line
// add their own modes here.
struct CommandLine
{
    QString home;
    bool report = false;
    bool fetch = false;               // one polling step without a window
    std::optional<QString> importMdb; // the Access file to copy into the folder's database
    QString draws = QStringLiteral("120");
    std::optional<QString> pair;
    std::optional<QString> range;
    QString error; // a usage error, empty when the line was understood

    static CommandLine parse(const QStringList &arguments, const QString &defaultHome);
};

// Builds the grid without a window and returns the report; on failure the error text.
// Exit status for the command line: 0, or 2 when the grid cannot be built.
int runReport(const CommandLine &options, QString *out, QString *error);
