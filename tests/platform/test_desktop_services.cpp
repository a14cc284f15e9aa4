// The tests' desktop (as every test fixture sets it up) and the program's own
// side by side: the same help requests leave the same help window open or
// closed, the folders answered are there to be used, the work area and the
// twips are a screen's, and ending the process ends it with the code given.
#include "TestServices.h"
#include "platform/QtDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>

namespace {

// The help window the fake and the real desktop have open, as far as it can be
// seen from outside: open or not.
bool helpOpen(bool real, const platform::FakeDesktop &fake, const platform::QtDesktop &qt)
{
    if (!real)
        return fake.helpShowing.has_value();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidget *w = qt.helpWindow();
    return w && w->isVisible();
}

constexpr const char *kEndCodeVariable = "BRIMWELL_TEST_END_PROCESS_WITH";

} // namespace

class TestDesktopServices : public QObject {
    Q_OBJECT
    QTemporaryDir mHome;

public:
    TestDesktopServices()
    {
        // Run again by endProcessEndsWithTheCode(): the real desktop ends this
        // process here, with output still in the stream's buffer.
        if (qEnvironmentVariableIsSet(kEndCodeVariable)) {
            std::fputs("last words", stdout);
            platform::QtDesktop().endProcess(qEnvironmentVariableIntValue(kEndCodeVariable));
        }
    }

private slots:
    void initTestCase()
    {
        // The real desktop's own data folder is made in this test's home, not
        // in the user's.
        QVERIFY(mHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(mHome.filePath(QStringLiteral("data"))));
    }

    void bothDesktopsShowHelpAlike_data()
    {
        QTest::addColumn<bool>("real");
        QTest::addColumn<QStringList>("requests"); // "show <file>" or "quit <file>"
        QTest::addColumn<bool>("open");            // afterwards
        struct Row {
            const char *name;
            QStringList requests;
            bool open;
        };
        const Row rows[] = {
            {"shown", {"show help.html"}, true},
            {"shown, then closed", {"show help.html", "quit help.html"}, false},
            {"closed when none is open", {"quit help.html"}, false},
            {"shown twice", {"show help.html", "show help.html"}, true},
            {"shown, then another file", {"show help.html", "show other.html"}, true},
            {"a missing file shown", {"show missing.html"}, true},
            {"closed by another file's name", {"show help.html", "quit other.html"}, false},
            {"shown again after closing", {"show help.html", "quit help.html", "show other.html"}, true},
        };
        for (bool real : {false, true})
            for (const Row &r : rows)
                QTest::addRow("%s: %s", real ? "real" : "fake", r.name) << real << r.requests << r.open;
    }
    void bothDesktopsShowHelpAlike()
    {
        QFETCH(bool, real);
        QFETCH(QStringList, requests);
        QFETCH(bool, open);
        TestServices env;
        for (const char *name : {"help.html", "other.html"}) {
            QFile f(env.appDir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><head><title>Help</title></head><body><p>Contents</p></body></html>");
        }
        platform::QtDesktop qt;
        platform::IDesktop &desktop = real ? static_cast<platform::IDesktop &>(qt) : env.desktop;
        for (const QString &request : requests) {
            const QString file = env.appDir.filePath(request.section(QLatin1Char(' '), 1));
            if (request.startsWith(QLatin1String("show")))
                desktop.helpShowContents(file, nullptr);
            else
                desktop.helpQuit(file);
        }
        QCOMPARE(helpOpen(real, env.desktop, qt), open);
        desktop.helpQuit(QString());
        QVERIFY(!helpOpen(real, env.desktop, qt));
    }

    // What every caller relies on, true of both: the folders are there to be
    // written to, the work area is a screen's, and twips are 15 a pixel on
    // the tests' screen of 96 dots per inch.
    void bothDesktopsAnswerUsableFacts_data()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("fake") << false;
        QTest::newRow("real") << true;
    }
    void bothDesktopsAnswerUsableFacts()
    {
        QFETCH(bool, real);
        TestServices env;
        platform::QtDesktop qt;
        const platform::IDesktop &desktop
            = real ? static_cast<const platform::IDesktop &>(qt) : env.desktop;

        for (const QString &folder : {desktop.tempFolder(), desktop.userDataFolder()}) {
            QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
            QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probe-XXXXXX")));
            QVERIFY2(probe.open(), qPrintable(folder));
        }
        QVERIFY(QFileInfo(desktop.programFolder()).isDir());

        QRect area;
        QVERIFY(desktop.workAreaPixels(area));
        QVERIFY(area.isValid());
        QVERIFY(area.width() >= 640 && area.height() >= 480);
        QCOMPARE(desktop.twipsPerPixelX(), 15);
        QCOMPARE(desktop.twipsPerPixelY(), 15);
    }

    // The real desktop ends the process at once with the code, the output
    // written so far flushed; the fake records the code (and returns, which
    // the real one never does).
    void endProcessEndsWithTheCode_data()
    {
        QTest::addColumn<bool>("real");
        QTest::addColumn<int>("code");
        for (bool real : {false, true})
            for (int code : {0, 3})
                QTest::addRow("%s: %d", real ? "real" : "fake", code) << real << code;
    }
    void endProcessEndsWithTheCode()
    {
        QFETCH(bool, real);
        QFETCH(int, code);
        if (!real) {
            TestServices env;
            env.desktop.endProcess(code);
            QCOMPARE(env.desktop.endCalls, 1);
            QCOMPARE(env.desktop.exitCode, code);
            return;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kEndCodeVariable), QString::number(code));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), code);
        QCOMPARE(child.readAllStandardOutput(), QByteArray("last words"));
    }
};

QTEST_MAIN(TestDesktopServices)
#include "test_desktop_services.moc"
