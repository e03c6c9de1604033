/*
 * Builds the sample tables of the import tests and checks a written file against an independent
 * reader. writeChecked() writes the file, runs the mdbtools programs on it through runTool(), and
 * compares their output with text that csvLine() makes from the same rows. Failures travel as
 * message texts: an empty one means success, and the first failure ends the check.
 * breakFirstTableDefinition() then damages a file that was written before.
 */
#include "tests/storage/MdbFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    QString out;
    QString error;
};

Run runTool(const QString &tool, const QStringList &args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {{}, u"%1 not found: install the package mdbtools"_s.arg(tool)};
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool's output is decoded as UTF-8 below, so it must not depend on the user's own
    // settings.
    env.insert(u"MDBICONV"_s, u"UTF-8"_s);
    env.remove(u"MDB_JET3_CHARSET"_s); // Jet 3 texts then decode by the file's own code page
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A tool that fails to start, runs longer than 60 seconds, crashes or returns a nonzero code
    // is reported as an error, with whatever it printed to standard error.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {{},
                u"%1 %2 failed: %3"_s.arg(tool, args.join(u' '),
                                          QString::fromUtf8(p.readAllStandardError()))};
    return {QString::fromUtf8(p.readAllStandardOutput()), {}};
}

// One row as mdb-export prints it: numbers bare, texts quoted with quotes doubled,
// NULL and the empty text as nothing.
QString csvLine(const JetWriter::Table &t, const JetWriter::Row &row)
{
    QStringList cells;
    for (int c = 0; c < t.columns.size(); ++c) {
        const QVariant v = row.value(c);
        const JetWriter::Type type = t.columns[c].type;
        if (v.isNull())
            cells << QString();
        else if (type == JetWriter::Type::Text || type == JetWriter::Type::Memo)
            cells << (v.toString().isEmpty()
                          ? QString()
                          : u"\""_s + QString(v.toString()).replace(u"\""_s, u"\"\""_s) + u"\""_s);
        else
            cells << QString::number(v.toLongLong());
    }
    return cells.join(u',');
}

} // namespace

namespace MdbFixture {

JetWriter::Table drawTable(const QList<Draw> &draws)
{
    using T = JetWriter::Type;
    JetWriter::Table t{u"db"_s,
                       {{u"id"_s, T::Long, 0, true},
                        {u"qihao"_s, T::Text, 50},
                        {u"wan"_s, T::Text, 1},
                        {u"qian"_s, T::Text, 1},
                        {u"bai"_s, T::Text, 1},
                        {u"shi"_s, T::Text, 1},
                        {u"ge"_s, T::Text, 1}},
                       {}};
    for (const Draw &d : draws) {
        JetWriter::Row row{d.id, d.period};
        // One digit per column. Past the end of a short text mid() gives an empty string, so "831"
        // fills three cells and leaves two empty, and the row still has all seven.
        for (int i = 0; i < 5; ++i)
            row << QVariant(d.digits.mid(i, 1));
        t.rows.append(row);
    }
    return t;
}

JetWriter::Table fileTable(const QList<NumberFile> &files)
{
    using T = JetWriter::Type;
    JetWriter::Table t{u"dd"_s, {{u"id"_s, T::Long}, {u"haoma"_s, T::Memo}}, {}};
    for (const NumberFile &f : files)
        t.rows.append({f.id, f.haoma});
    return t;
}

QString writeChecked(const JetWriter &writer, const QList<JetWriter::Table> &tables,
                     const QString &path)
{
    if (!writer.write(path))
        return u"cannot write %1"_s.arg(path);
    const Run list = runTool(u"mdb-tables"_s, {u"-1"_s, path});
    if (!list.error.isEmpty())
        return list.error;
    // The order counts too: the tables must be passed in the order they were added to the writer,
    // which keeps its own list. The catalog is not expected here, as mdb-tables leaves out system
    // tables by default.
    QStringList names;
    for (const JetWriter::Table &t : tables)
        names << t.name;
    if (list.out.split(u'\n', Qt::SkipEmptyParts) != names)
        return u"mdb-tables lists %1, expected %2"_s.arg(list.out.simplified(), names.join(u' '));
    for (const JetWriter::Table &t : tables) {
        const Run exported = runTool(u"mdb-export"_s, {u"-H"_s, path, t.name});
        if (!exported.error.isEmpty())
            return exported.error;
        QString expected;
        for (const JetWriter::Row &row : t.rows)
            expected += csvLine(t, row) + u'\n';
        if (exported.out != expected)
            return u"mdb-export %1 gives\n%2\nexpected\n%3"_s.arg(t.name, exported.out, expected);
    }
    return {};
}

bool breakFirstTableDefinition(const QString &path)
{
    // Page 2 defines the catalog, page 3 the first table; its count of real indexes is the
    // 32-bit number at 0x35.
    constexpr qint64 PageSize = 4096;
    constexpr qint64 Definition = 3 * PageSize;
    QFile f(path);
    // Opening for reading and writing keeps the contents. The first byte must mark a table
    // definition page, so a file with another layout is refused before anything is changed.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(Definition) || f.read(1) != QByteArray(1, 0x02))
        return false;
    return f.seek(Definition + 0x37) && f.write(QByteArray(1, '\xff')) == 1;
}

} // namespace MdbFixture
