#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

// A second start of an installation hands over to the copy that runs: the running copy listens
// on a local socket named after its installation folder (and its user), and brings its window
// forward when a later start asks. The instance lock alone decides which copy runs.
class InstanceHandover : public QObject
{
    Q_OBJECT
public:
    // Listens for later starts of the installation in `home`; each one runs `bringForward`.
    // Only the holder of the instance lock may listen: a socket left by a crash is replaced.
    InstanceHandover(const QString &home, std::function<void()> bringForward,
                     QObject *parent = nullptr);
    ~InstanceHandover() override;

    bool isListening() const;

    // Asks the running copy of the installation to bring its window forward; true when it did
    // so within `timeoutMs`. Blocks: for a copy that is about to end.
    static bool askRunningCopy(const QString &home, int timeoutMs = 3000);

    // The socket's name: the same for every start of one installation by one user.
    static QString serverName(const QString &home);

private:
    void answer(QLocalSocket *socket);

    QLocalServer *m_server;
    std::function<void()> m_bringForward;
};
