// A chime reaches a real audio output: a private PulseAudio server with a null
// sink is started, its monitor is recorded with parec, and the sound device
// plays a standard chime to it. Skipped only when pulseaudio or parec is missing
// or cannot start; once the server runs, a chime that does not reach it fails.
//
// This test works in real time (the chime plays for about three seconds); it
// checks only what was heard, never how long anything took.
#include "FakeTimekeepingWindow.h"
#include "TestServices.h"
#include "platform/sound/AudioSoundDevice.h"
#include "timekeeping/stdBAlarm.h"

#include <QtTest>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {
// The private sound server and the recorder end with this test even when it
// dies before its cleanup; a server left over would serve the next run's
// clients from a deleted folder.
void endWithThisProcess(QProcess &p)
{
#ifdef Q_OS_LINUX
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#else
    Q_UNUSED(p);
#endif
}
} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT
private:
    QTemporaryDir mRuntime;
    QProcess mServer;
    QProcess mRecorder;
    QByteArray mRecorded;

    // Runs the event loop until pred() holds or the safety limit passes.
    template <class P>
    bool waitFor(P pred, int limitMs)
    {
        QElapsedTimer t;
        t.start();
        while (!pred() && t.elapsed() < limitMs)
            QTest::qWait(20);
        return pred();
    }

private slots:
    void initTestCase()
    {
        const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
        const QString parec = QStandardPaths::findExecutable("parec");
        if (pulseaudio.isEmpty() || parec.isEmpty() || !mRuntime.isValid())
            QSKIP("pulseaudio or parec not installed");
        const QString socket = mRuntime.filePath("pulse/native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", mRuntime.path());
        env.insert("PULSE_RUNTIME_PATH", mRuntime.filePath("pulse"));
        env.insert("HOME", mRuntime.path());
        mServer.setProcessEnvironment(env);
        endWithThisProcess(mServer);
        endWithThisProcess(mRecorder);
        mServer.setStandardErrorFile(QProcess::nullDevice());
        mServer.start(pulseaudio,
                      {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "-L",
                       "module-null-sink sink_name=nullsink", "-L",
                       "module-native-protocol-unix socket=" + socket});
        if (!mServer.waitForStarted(5000)
            || !waitFor(
                [&] { return QFileInfo::exists(socket) || mServer.state() != QProcess::Running; }, 10000)
            || mServer.state() != QProcess::Running)
            QSKIP("pulseaudio could not start here");
        // This process (and Qt's audio backend, not yet started) talks to it.
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
        env.insert("PULSE_SERVER", "unix:" + socket);
        mRecorder.setProcessEnvironment(env);
        connect(&mRecorder, &QProcess::readyReadStandardOutput, this,
                [this] { mRecorded += mRecorder.readAllStandardOutput(); });
        mRecorder.start(parec,
                        {"--device=nullsink.monitor", "--raw", "--format=s16le", "--rate=44100",
                         "--channels=2", "--latency-msec=20"});
        if (!mRecorder.waitForStarted(5000))
            QSKIP("parec could not start");
        QVERIFY2(waitFor([&] { return !mRecorded.isEmpty(); }, 5000),
                 "the sound server runs, but its monitor records nothing");
    }

    void chimeIsHeardOnTheOutput()
    {
        platform::sound::AudioSoundDevice dev;
        const QString chime = QCoreApplication::applicationDirPath() + "/AlmPiano.Mid";
        // Let the recorder connect before the chime starts.
        waitFor([&] { return !mRecorded.isEmpty(); }, 3000);
        mRecorded.clear();
        // The server runs: a device that finds no output there is a failure.
        QCOMPARE(dev.sendCommand("Play " + chime), int(platform::SoundOk));
        QVERIFY(waitFor([&] { return dev.playing().isEmpty(); }, 20000)); // the chime ends by itself
        waitFor([&] { return false; }, 300);                              // the last of the recording
        const auto *s = reinterpret_cast<const std::int16_t *>(mRecorded.constData());
        const int n = int(mRecorded.size() / 2);
        int peak = 0;
        for (int i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(int(s[i])));
        QVERIFY2(n > 44100 * 2, "about three seconds recorded");
        QVERIFY2(peak > 16000, qPrintable(QStringLiteral("peak %1").arg(peak)));
    }

    // A due alarm whose chime file is damaged is heard all the same: the
    // standard WAV chime reaches the output in its place.
    void damagedChimeIsHeardAsTheStandardChime()
    {
        TestServices env;
        platform::sound::AudioSoundDevice dev;
        env.services.sound = &dev;
        env.desktop.programDir = QCoreApplication::applicationDirPath();
        env.install();
        TimekeepingState tk;
        const QString damaged = env.appDir.path() + "/damaged.mid";
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\xff\xff\xff\xff", 22)
                + QByteArray(64, '\x90'));
        f.close();
        waitFor([&] { return !mRecorded.isEmpty(); }, 3000);
        mRecorded.clear();
        FakeTimekeepingWindow window;
        SoundAlarm(window, tk, damaged, QStringLiteral("Wake up"));
        QCOMPARE(dev.playing(), fFallbackChimePath());
        QCOMPARE(env.desktop.beeps, 0);
        QVERIFY2(window.message.startsWith(
                     QStringLiteral("Wake up  -  damaged.mid could not be played (the file is "
                                    "damaged or not a MIDI or WAV file)")),
                 qPrintable(window.message));
        QVERIFY(waitFor([&] { return dev.playing().isEmpty(); }, 20000));
        waitFor([&] { return false; }, 300);
        const auto *s = reinterpret_cast<const std::int16_t *>(mRecorded.constData());
        int peak = 0;
        for (int i = 0; i < int(mRecorded.size() / 2); ++i)
            peak = std::max(peak, std::abs(int(s[i])));
        QVERIFY2(peak > 16000, qPrintable(QStringLiteral("peak %1").arg(peak)));
    }

    void stopEndsTheChime()
    {
        platform::sound::AudioSoundDevice dev;
        const QString chime = QCoreApplication::applicationDirPath() + "/AlmSawXX.Mid";
        QCOMPARE(dev.sendCommand("Play " + chime), int(platform::SoundOk));
        waitFor([&] { return false; }, 500);
        QCOMPARE(dev.sendCommand("Stop " + chime), int(platform::SoundOk));
        QVERIFY(dev.playing().isEmpty());
        waitFor([&] { return false; }, 300); // what was queued plays out
        mRecorded.clear();
        waitFor([&] { return false; }, 500);
        const auto *s = reinterpret_cast<const std::int16_t *>(mRecorded.constData());
        int peak = 0;
        for (int i = 0; i < int(mRecorded.size() / 2); ++i)
            peak = std::max(peak, std::abs(int(s[i])));
        QVERIFY2(peak < 100, qPrintable(QStringLiteral("still sounding, peak %1").arg(peak)));
    }

    void cleanupTestCase()
    {
        if (mRecorder.state() == QProcess::Running) {
            mRecorder.terminate();
            mRecorder.waitForFinished(3000);
        }
        if (mServer.state() == QProcess::Running) {
            mServer.terminate();
            mServer.waitForFinished(3000);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundOutput)
#include "test_sound_output.moc"
