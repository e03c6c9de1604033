#include "support/net/InstanceHandover.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <future>

using namespace Qt::StringLiterals;

namespace {

// A second start asks from a thread of its own, as from a process of its own: the running copy
// answers on this thread's event loop meanwhile.
std::future<bool> askLater(const QString &home, int timeoutMs = 3000)
{
    return std::async(std::launch::async, [home, timeoutMs] {
        return InstanceHandover::askRunningCopy(home, timeoutMs);
    });
}

bool answered(std::future<bool> &asked)
{
    for (int i = 0;
         i < 100 && asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
        QTest::qWait(50);
    return asked.get();
}

} // namespace

// How a second start reaches the copy of its installation that runs.
class TestInstanceHandover : public QObject
{
    Q_OBJECT
private slots:
    void secondStartBringsTheWindowForward()
    {
        QTemporaryDir home;
        int asked = 0;
        InstanceHandover running(home.path(), [&asked] { ++asked; });
        QVERIFY(running.isListening());
        for (int start = 1; start <= 2; ++start) {
            auto second = askLater(home.path());
            QVERIFY(answered(second));
            QCOMPARE(asked, start);
        }
    }

    // The same folder by another spelling is the same installation; another folder is not.
    void namedPerInstallation()
    {
        QTemporaryDir home;
        QTemporaryDir other;
        QVERIFY(QDir().mkpath(home.filePath(u"sub"_s)));
        QCOMPARE(InstanceHandover::serverName(home.filePath(u"sub/.."_s)),
                 InstanceHandover::serverName(home.path()));
        QVERIFY(InstanceHandover::serverName(home.path()) !=
                InstanceHandover::serverName(other.path()));

        int asked = 0;
        InstanceHandover running(home.path(), [&asked] { ++asked; });
        auto elsewhere = askLater(other.path(), 500);
        QVERIFY(!answered(elsewhere));
        QCOMPARE(asked, 0);
    }

    void nothingRuns()
    {
        QTemporaryDir home;
        auto second = askLater(home.path(), 500);
        QVERIFY(!answered(second));
    }

    // A copy that crashed left its socket behind: the next copy to run listens all the same.
    void leftoverSocketIsReplaced()
    {
#ifdef Q_OS_WIN
        QSKIP("a local server on Windows is a named pipe: no file is left behind");
#endif
        QTemporaryDir home;
        QString left;
        {
            QLocalServer probe;
            QVERIFY(probe.listen(InstanceHandover::serverName(home.path())));
            left = probe.fullServerName();
        }
        QFile file(left);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        int asked = 0;
        InstanceHandover running(home.path(), [&asked] { ++asked; });
        QVERIFY(running.isListening());
        auto second = askLater(home.path());
        QVERIFY(answered(second));
        QCOMPARE(asked, 1);
    }

    // Anything but the request is dropped unanswered and brings nothing forward.
    void otherTalkIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("another word") << QByteArray("shutdown\n");
        QTest::newRow("the request and more") << QByteArray("activate\nactivate\n");
        QTest::newRow("a long line") << QByteArray(4096, 'a');
    }
    void otherTalkIsIgnored()
    {
        QFETCH(QByteArray, said);
        QTemporaryDir home;
        int asked = 0;
        InstanceHandover running(home.path(), [&asked] { ++asked; });
        QLocalSocket peer;
        peer.connectToServer(InstanceHandover::serverName(home.path()));
        QVERIFY(peer.waitForConnected(1000));
        peer.write(said);
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(peer.readAll(), QByteArray());
        QCOMPARE(asked, 0);
    }
};

QTEST_GUILESS_MAIN(TestInstanceHandover)
#include "tst_instancehandover.moc"
