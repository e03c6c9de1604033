#pragma once

#include "app/ui/OnlineController.h"
#include "storage/Database.h"
#include "storage/settings/Settings.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/common/FixtureCheck.h"
#include "tools/site/DrawStream.h"
#include "tools/site/HttpServer.h"
#include "tools/site/ResultsSite.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

// An installation in a temporary folder with draws up to a given period, the two results sites
// on a local HttpServer, the main window's online controls and a controller over them.
struct OnlineFixture
{
    static constexpr const char *ListPath = ResultsSite::DrawListPath;
    static constexpr const char *PagePath = ResultsSite::ResultsPagePath;

    QTemporaryDir home;
    HttpServer server;
    DrawStream stream{7};
    QTimer Timer1;
    QTimer Timer2;
    QTextBrowser web1;
    QLabel Label5;
    QProgressBar pbar;
    int storedSignals = 0;
    std::unique_ptr<MessageSeam> seamOwner{new ScriptedMessageSeam};
    std::unique_ptr<OnlineController> controller;

    // Draws stored: the stream's draws from the first of the day of `lastStored` up to it.
    explicit OnlineFixture(const QString &lastStored = QStringLiteral("20110713-045"),
                           MessageSeam *seam = nullptr)
    {
        if (seam)
            seamOwner.reset(seam);
        requireFixture(home.isValid() && db().ensure().ok(), "the installation folder");
        if (!lastStored.isEmpty()) {
            stream.setStartAfter(lastStored.left(9) + QStringLiteral("000"));
            while (stream.lastPeriod() != lastStored)
                stream.publish();
            requireFixture(db().storeDraws(stream.draws()).ok(), "the stored draws");
        } else {
            stream.setStartAfter(QStringLiteral("20110713-000"));
        }
        requireFixture(server.listen(), "the local results sites");
        requireFixture(configure(server.baseUrl(), server.baseUrl()), "the sites in info.ini");
        controller = std::make_unique<OnlineController>(
            home.path(), *seamOwner,
            OnlineController::Controls{&Timer1, &Timer2, &web1, &Label5, &pbar});
        controller->setReloadInterval(25000);
        QObject::connect(controller.get(), &OnlineController::drawsStored, controller.get(),
                         [this] { ++storedSignals; });
        // The window's grid runs the writes off its thread and comes back later; here they run
        // at once and come back from the event loop.
        QObject::connect(controller.get(), &OnlineController::writeRequested, controller.get(),
                         [this](const DatabaseWrite &write) {
                             QMetaObject::invokeMethod(controller.get(), write(db()),
                                                       Qt::QueuedConnection);
                         });
    }

    ScriptedMessageSeam &seam() { return static_cast<ScriptedMessageSeam &>(*seamOwner); }
    Database db() const { return Database(home.path()); }

    // False when info.ini could not be written.
    [[nodiscard]] bool configure(const QString &drawListSite, const QString &resultsSite)
    {
        const Settings settings(home.path());
        return settings.setValue(QStringLiteral("DrawListSite"), drawListSite) &&
               settings.setValue(QStringLiteral("ResultsSite"), resultsSite);
    }

    // Adds the stream's next `count` draws (to neither document yet) and returns them. Read
    // stream.draws() after calling it, not in the same expression.
    QList<Draw> next(int count)
    {
        const qsizetype before = stream.draws().size();
        stream.publish(count);
        return stream.draws().mid(before);
    }

    // Both documents as the site would serve them from these draws (oldest first).
    void serveList(const QList<Draw> &draws) { serveListText(ResultsSite::drawListText(draws)); }
    void servePage(const QList<Draw> &draws) { servePageBytes(ResultsSite::resultsPage(draws)); }
    void serveListText(const QByteArray &text, int status = 200)
    {
        server.route(ListPath, [text, status](const HttpServer::Request &) {
            HttpServer::Response r;
            r.status = status;
            r.body = text;
            return r;
        });
    }
    void servePageBytes(const QByteArray &html, int status = 200)
    {
        server.route(PagePath, [html, status](const HttpServer::Request &) {
            HttpServer::Response r;
            r.status = status;
            r.contentType = "text/html; charset=gb2312";
            r.body = html;
            return r;
        });
    }

    // One polling tick, to its end.
    bool poll()
    {
        QSignalSpy done(controller.get(), &OnlineController::pollFinished);
        controller->pollTick();
        return !done.isEmpty() || done.wait(15000);
    }

    // One completed load of web1, to the end of its import.
    bool load()
    {
        QSignalSpy done(controller.get(), &OnlineController::pageFinished);
        controller->reloadPage();
        return !done.isEmpty() || done.wait(15000);
    }

    // "id:period=digits" of every stored draw from `fromId` on.
    QStringList stored(qint64 fromId = 1) const
    {
        QStringList out;
        const auto draws = db().recentDraws(fromId);
        for (const Draw &d : *draws)
            out << QStringLiteral("%1:%2=%3").arg(d.id).arg(d.period, d.digits);
        return out;
    }

    static QStringList rows(qint64 firstId, const QList<Draw> &draws)
    {
        QStringList out;
        for (const Draw &d : draws)
            out << QStringLiteral("%1:%2=%3").arg(firstId++).arg(d.period, d.digits);
        return out;
    }
};
