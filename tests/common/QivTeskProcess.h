#pragma once

#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>

struct ProgramRun
{
    int status = -1; // -1: did not start, crashed or ran out of time
    QString out;
    QString err;
};

// Runs a built program with the arguments and waits in an event loop, so servers of the test
// process keep answering meanwhile; a minute at most.
inline ProgramRun
runProgram(const QString &program, const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    p.start(program, arguments);
    if (!p.waitForStarted()) {
        qWarning("%s did not start: %s", qPrintable(program), qPrintable(p.errorString()));
        return {};
    }
    loop.exec();
    if (p.state() != QProcess::NotRunning) {
        qWarning("%s ran out of time", qPrintable(program));
        p.kill();
        p.waitForFinished();
        return {};
    }
    ProgramRun run;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (run.status == -1)
        qWarning("%s crashed (exit code %d)", qPrintable(program), p.exitCode());
    return run;
}

#ifdef QIVTESK_BIN
// A program built beside Qiv-Tesk (qiv-tesk-cli, say); the test target defines QIVTESK_BIN, the
// programs' folder.
inline QString builtProgram(const QString &name)
{
    return QStringLiteral(QIVTESK_BIN "/") + name;
}

// The built Qiv-Tesk.
inline ProgramRun
runQivTesk(const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return runProgram(builtProgram(QStringLiteral("Qiv-Tesk")), arguments, environment);
}
#endif
