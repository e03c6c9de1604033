/*
 * Runs a real main window over a temporary installation folder and checks what it takes from that
 * folder and does around it: caption, refresh interval, icon, style sheet, the maker's site,
 * closing and resizing. A test first writes its settings and files, then builds the form, because
 * the first load happens during construction. Form1Parts gives access to the controls, and a
 * ScriptedMessageSeam stands in for message boxes so that an unwanted one can be detected.
 * Clicking PushButton4 loads the installation again, which is how the tests check that a changed
 * setting or file is taken up.
 */
#include "app/ui/Form1.h"
#include "app/ui/Form3.h"
#include "app/ui/FrozenTableView.h"
#include "support/ProgramCommandLine.h"
#include "support/gui/ClsIcon.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form1Parts.h"
#include "tests/common/LockHolder.h"
#include "tests/common/ModalDialog.h"
#include "tests/common/TestInstallation.h"
#include "tools/make-demo/DemoInstallation.h"
#include "tools/make-demo/IconFile.h"
#include "tools/site/HttpServer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

// Takes the addresses handed to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    // QDesktopServices finds this slot by its name, given as the string "open", so renaming it
    // breaks the handler at run time and not at compile time.
    void open(const QUrl &url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

namespace {

// A failing QVERIFY in here returns from this helper alone: the failure is recorded, but the
// calling test runs on. The file is closed when `file` goes out of scope, so its bytes are written
// out before a form is built.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile creates no folders, and a path such as styles/honghonghuohuo.qss lies in one that may
    // not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An installation the window loads without a message.
struct Installation : TestInstallation
{
    Installation()
    {
        addCyclingDraws(20);
        addFiles({u"00 11"_s, u"22"_s});
    }
};

} // namespace

class TestForm1Services : public QObject
{
    Q_OBJECT
private slots:
    void caption_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("builddate");
        QTest::addColumn<QString>("caption");
        QTest::newRow("both") << u"2.1"_s << u"2011-6-11"_s << u"Qiv-Tesk Version 2.1 2011-6-11"_s;
        QTest::newRow("no build date") << u"2.1"_s << QString() << u"Qiv-Tesk Version 2.1 "_s;
        // A new installation names the program's own version, never "Qiv-Tesk Version  ".
        QTest::newRow("no info.ini")
            << QString() << QString()
            << u"Qiv-Tesk Version "_s + ProgramCommandLine::projectVersion();
        // The fallback concerns the version alone, so the date from the settings is still
        // appended.
        QTest::newRow("build date only")
            << QString() << u"2011-6-11"_s
            << u"Qiv-Tesk Version "_s + ProgramCommandLine::projectVersion() + u" 2011-6-11"_s;
    }
    void caption()
    {
        QFETCH(QString, version);
        QFETCH(QString, builddate);
        QFETCH(QString, caption);
        Installation inst;
        if (!version.isEmpty())
            QVERIFY(inst.settings().setValue(u"version"_s, version));
        if (!builddate.isEmpty())
            QVERIFY(inst.settings().setValue(u"builddate"_s, builddate));
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        QCOMPARE(form.windowTitle(), caption);
        // installedVersion() reports the setting as it stands, empty when absent, while the
        // caption falls back on the program's own version.
        QCOMPARE(form.installedVersion(), version);
        // Two more loads must give the same caption; text appended to the existing title would
        // show up here.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        QCOMPARE(form.windowTitle(), caption);
    }

    void intervalFromXdt_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no xdt.txt
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("interval");
        QTest::newRow("45 with a line break") << QByteArray("45\r\n") << u"45"_s << 45000;
        QTest::newRow("with a fraction") << QByteArray("45.5") << u"45.5"_s << 45500;
        QTest::newRow("missing") << QByteArray() << u"25"_s << 25000;
        QTest::newRow("empty") << QByteArray("") << u"25"_s << 25000;
        QTest::newRow("no number") << QByteArray("abc\r\n") << u"25"_s << 25000;
        QTest::newRow("too small") << QByteArray("0") << u"25"_s << 25000;
        QTest::newRow("too large") << QByteArray("600") << u"25"_s << 25000;
    }
    void intervalFromXdt()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, box);
        QFETCH(int, interval);
        Installation inst;
        // QByteArray("") is empty but not null, so the "empty" row writes a file of zero bytes
        // while "missing" writes none.
        if (!file.isNull())
            writeFile(inst.settings().xdtPath(), file);
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        QCOMPARE(ui.fe2[5]->text(), box);
        // The box holds seconds and the timer milliseconds: 45.5 gives 45500. Content that is
        // empty, no number or out of range gives 25 and 25000, without a message.
        QCOMPARE(ui.Timer1->interval(), interval);
        QVERIFY(!ui.Timer1->isActive());
        QVERIFY(seam.shown().isEmpty());
    }

    void iconFromEntry7_data()
    {
        QTest::addColumn<QByteArray>("ico"); // null: no qv2.ico
        QTest::addColumn<int>("size");       // 0: the built-in icon stays
        // Eight images, so the last one, 48 pixels wide, has index 7, the entry the window takes.
        // Cutting the list to seven leaves indexes 0 to 6 and nothing to take.
        QList<IconFile::Entry> pngs;
        for (int size : {16, 16, 24, 24, 32, 32, 40, 48})
            pngs.append({IconFile::demoImage(size), true});
        QTest::newRow("bitmap entry") << IconFile::demoIcon() << 32;
        QTest::newRow("PNG entry") << IconFile::write(pngs) << 48;
        QTest::newRow("seven images") << IconFile::write(pngs.mid(0, 7)) << 0;
        QTest::newRow("not an icon") << QByteArray("not an icon file") << 0;
        QTest::newRow("missing") << QByteArray() << 0;
    }
    void iconFromEntry7()
    {
        QFETCH(QByteArray, ico);
        QFETCH(int, size);
        Installation inst;
        if (!ico.isNull())
            writeFile(inst.settings().filePath(u"qv2.ico"_s), ico);
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        QCOMPARE(form.windowIcon().isNull(), size == 0);
        if (size == 0)
            return;
        // A single size shows that one entry was used; adding the whole file would list the other
        // sizes as well.
        QCOMPARE(form.windowIcon().availableSizes(), QList<QSize>{QSize(size, size)});
        // The golden cell of the picture comes through at the entry's own size.
        const QImage shown = form.windowIcon().pixmap(QSize(size, size)).toImage();
        const QPoint gold(size * 3 / 4, size / 2);
        QCOMPARE(QColor(shown.pixel(gold)), QColor(IconFile::demoImage(size).pixel(gold)));

        // The custom file dialog takes the same icon.
        whenModal<Form3>(this, [&](Form3 *dialog) {
            QCOMPARE(dialog->windowIcon().availableSizes(), QList<QSize>{QSize(size, size)});
            // The click on PushButton2 returns once the dialog is closed, so this handler has to
            // be set up before the click and has to end the dialog itself.
            dialog->reject();
        });
        ui.PushButton2->click();
    }

    void styleSheetWhenPresent()
    {
        Installation inst;
        const QString path = inst.settings().filePath(u"styles/honghonghuohuo.qss"_s);
        // The Chinese character makes the comparison fail if the file is not decoded as UTF-8.
        const QByteArray sheet = "QPushButton { color: #a00000; } /* 红 */";
        writeFile(path, sheet);
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        QCOMPARE(form.styleSheet(), QString::fromUtf8(sheet));
        // Loading again keeps the window's font in its controls.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Kept as the reference for the checks after the reloads, since setting a style sheet
        // restyles the child widgets and can change their fonts.
        const QFont font = ui.fe3[0]->font();
        QCOMPARE(font.pointSizeF(), 9.0);
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        QCOMPARE(ui.fe3[0]->font(), font);
        QCOMPARE(ui.Label5->font(), font);
        // With the file gone, the next load has to clear the sheet and not leave the old one in
        // force.
        QFile::remove(path);
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        QVERIFY(form.styleSheet().isEmpty());
        QCOMPARE(ui.fe3[0]->font(), font);
    }

    void label2OpensTheMakersSite()
    {
        Installation inst;
        UrlCatcher catcher;
        // The handler counts for the whole process and for this scheme, so no browser starts for
        // an http address while it is set.
        QDesktopServices::setUrlHandler(u"http"_s, &catcher, "open");
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(ui.Label2->text().isEmpty());
        QTest::mouseClick(ui.Label2, Qt::LeftButton);
        QVERIFY(catcher.urls.isEmpty()); // no address configured: nothing happens

        QVERIFY(inst.settings().setValue(u"MakerSite"_s, u"http://127.0.0.1:8089"_s));
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        QVERIFY(!ui.Label2->text().isEmpty());
        QTest::mouseClick(ui.Label2, Qt::LeftButton);
        // The right click must add nothing: one address is expected after both clicks.
        QTest::mouseClick(ui.Label2, Qt::RightButton);
        // `catcher` is a local object, so the handler comes off as soon as the clicks are done.
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(u"http://127.0.0.1:8089"_s)});
        QVERIFY(seam.shown().isEmpty());
    }

    void loadFetchesTheMakersPageUnseen()
    {
        Installation inst;
        HttpServer server;
        QVERIFY(server.listen());
        server.route("/hou2.html", [](const HttpServer::Request &) {
            HttpServer::Response r;
            r.contentType = "text/html";
            r.body = "<p>hou2</p>";
            return r;
        });
        ScriptedMessageSeam seam;
        // Stored before the form is built, since the first load already asks for the page.
        QVERIFY(inst.settings().setValue(u"MakerSite"_s, server.baseUrl()));
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        QTRY_COMPARE(server.requestCount("/hou2.html"), 1);
        QTRY_VERIFY(ui.web->toPlainText().contains(u"hou2"_s));
        QVERIFY(ui.web->isHidden());
        QTest::mouseClick(ui.PushButton4, Qt::LeftButton);
        QTRY_COMPARE(server.requestCount("/hou2.html"), 2);
    }

    void closingEndsOnlyThisInstallationsCopy()
    {
        Installation inst;
        QTemporaryDir bin;
        QTemporaryDir otherFolder;
        // Stand-ins for running copies, each holding the lock of its own installation folder.
        LockHolder here = startLockHolder(bin.path(), u"Qiv-Tesk"_s, inst.path());
        LockHolder elsewhere = startLockHolder(bin.path(), u"Qiv-Tesk"_s, otherFolder.path());
        QVERIFY(here && elsewhere);

        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.close());
        QVERIFY(here->waitForFinished(5000));
        // waitForFinished() gives false when the time runs out: the other folder's copy is
        // expected to be still running after 300 ms.
        QVERIFY(!elsewhere->waitForFinished(300));
        QVERIFY(!form.isVisible());
    }

    void resizeFollowsTheBaselines()
    {
        Installation inst;
        ScriptedMessageSeam seam;
        Form1 form(inst.path(), &seam);
        const Form1Parts ui(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The order matters, because the checks below go by index: 0 to 2 are compared one by one,
        // 3 to 10 move down together, 11 and 12 stay put.
        const QList<QWidget *> parts{ui.fg,       ui.GroupBox1,   ui.fe,         ui.pbar,
                                     ui.Label2,   ui.Label4,      ui.Label5,     ui.Label6,
                                     ui.Label7,   ui.alertStatus, ui.gapsStatus, ui.PushButton7,
                                     ui.GroupBox6};
        QList<QRect> before;
        for (QWidget *w : parts)
            before << w->geometry();
        const QSize designed = form.size();

        // 1500 twips wider and 600 twips taller: 100 and 40 pixels.
        form.resize(designed + QSize(100, 40));
        QTRY_COMPARE(ui.fg->size(), before[0].size() + QSize(100, 40));
        QCOMPARE(ui.GroupBox1->geometry(), before[1].translated(100, 0).adjusted(0, 0, 0, 40));
        QCOMPARE(ui.fe->geometry(), before[2].adjusted(0, 0, 0, 40));
        for (int i = 3; i <= 10; ++i)
            QCOMPARE(parts[i]->geometry(), before[i].translated(0, 40));
        // Inside the settings column nothing else moves.
        QCOMPARE(ui.PushButton7->geometry(), before[11]);
        // geometry() is relative to the parent, so a control keeps its rectangle even when the
        // panel around it moves.
        QCOMPARE(ui.GroupBox6->geometry(), before[12]);

        // Any way to the same size ends in the same layout, a try at a size too small included.
        form.resize(200, 150);
        QTRY_COMPARE(form.size(), form.minimumSize());
        form.resize(designed);
        QTRY_COMPARE(form.size(), designed);
        // Equality to the pixel needs a layout worked out from the starting positions; one that
        // added up the steps could keep a shift from the resize that stopped at the minimum.
        for (int i = 0; i < parts.size(); ++i)
            QCOMPARE(parts[i]->geometry(), before[i]);
        form.showMinimized();
        form.showNormal();
        QTRY_COMPARE(form.size(), designed);
        for (int i = 0; i < parts.size(); ++i)
            QCOMPARE(parts[i]->geometry(), before[i]);
    }

    void demoInstallationHasItsLook()
    {
        QTemporaryDir dir;
        DemoInstallation demo;
        demo.folder = dir.filePath(u"demo"_s);
        demo.days = 1;
        QVERIFY(demo.write().ok());
        ClsIcon icon;
        QVERIFY(icon.LoadFromFile(QDir(demo.folder).filePath(u"qv2.ico"_s)));
        QVERIFY(icon.Count() >= 8);
        QVERIFY(!icon.Data(7).startsWith("\x89PNG")); // the window icon is a bitmap entry
        // A PNG file starts with the byte 0x89 and the letters PNG. The hex escape ends before the
        // P, which is no hex digit.
        QVERIFY(icon.Data(0).startsWith("\x89PNG"));
        QCOMPARE(icon.image(7).size(), QSize(32, 32));

        ScriptedMessageSeam seam;
        Form1 form(demo.folder, &seam);
        const Form1Parts ui(form);
        QVERIFY(seam.shown().isEmpty());
        QCOMPARE(form.windowTitle(), u"Qiv-Tesk Version 1.0.0.0 2026-12-01"_s);
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(form.styleSheet().contains(u"QPushButton"_s));
        QCOMPARE(ui.fe2[5]->text(), u"25"_s);
    }
};

// The Q_OBJECT classes are declared in this .cpp, so the moc output has to be included after them
// or their meta-object code is missing at link time.
QTEST_MAIN(TestForm1Services)
#include "tst_form1_services.moc"
