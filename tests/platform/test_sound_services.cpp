// The tests' sound device and the program's own (the audio module, loaded as
// the program loads it) side by side: the same commands on the same files give
// the same answers, the same "sounding" state and the same "loaded" state.
//
// Cases that play need an audio output. A private sound server with a silent
// sink is started for them; where none can start they are skipped with the
// reason, and the rest (bad commands, missing and undecodable files, Stop and
// Close when nothing plays, loading and releasing) run on both all the same.
#include "platform/Fakes.h"
#include "platform/SoundModule.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

// A short silent WAV: 16-bit mono at 8000 Hz, half a second.
QByteArray silentWav()
{
    constexpr quint32 rate = 8000;
    constexpr quint32 samples = rate / 2;
    constexpr quint32 dataBytes = samples * 2;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    bytes.append(QByteArray(int(dataBytes), '\0'));
    return bytes;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// One command and the answer it must get.
struct Step {
    QString command; // "@name" stands for the file of that name in the test's folder
    int answer;
};
using Steps = QList<Step>;

// The device a row asks for: the real one (the audio module loaded as the
// program loads it) or the fake.
struct EitherDevice {
    platform::LazySoundDevice module{{QStringLiteral(BRIMWELL_AUDIO_MODULE_FILE)}};
    platform::RecordingSoundDevice fake;
    platform::ISoundDevice &device;

    explicit EitherDevice(bool real)
        : device(real ? static_cast<platform::ISoundDevice &>(module) : fake)
    {
    }
};

} // namespace

Q_DECLARE_METATYPE(Step)

class TestSoundServices : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;
    QProcess mServer;
    QString mNoOutput; // why cases that play are skipped; empty when an output is there

    // Starts a sound server of this test's own with a sink that plays to
    // nothing; the audio module, not yet loaded, talks to it.
    QString startSoundServer()
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty())
            return QStringLiteral("no sound server here (pulseaudio is not installed)");
        const QString runtime = mDir.filePath(QStringLiteral("runtime"));
        const QString socket = runtime + QStringLiteral("/pulse/native");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime + QStringLiteral("/pulse"));
        env.insert(QStringLiteral("HOME"), runtime);
        mServer.setProcessEnvironment(env);
#ifdef Q_OS_LINUX
        // The server ends with this test even when the test dies first.
        mServer.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        mServer.setStandardErrorFile(QProcess::nullDevice());
        mServer.start(pulseaudio,
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                       QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=nullsink"),
                       QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix socket=") + socket});
        if (!mServer.waitForStarted(5000))
            return QStringLiteral("the sound server could not start");
        // The server makes its socket when it is ready; this waits for a
        // program outside the test, with a limit, and never for the program's
        // own time.
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(socket) && mServer.state() == QProcess::Running
               && waited.elapsed() < 10000)
            mServer.waitForFinished(50);
        if (mServer.state() != QProcess::Running || !QFileInfo::exists(socket))
            return QStringLiteral("the sound server did not come up");
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
        return QString();
    }

    QString file(const QString &name) const
    {
        return mDir.filePath(name);
    }
    void closeAll(platform::ISoundDevice &device) const
    {
        for (const char *name : {"chime.wav", "other.wav", "chime.mid"})
            device.sendCommand(QStringLiteral("Close ") + file(QString::fromLatin1(name)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        write(file(QStringLiteral("chime.wav")), silentWav());
        write(file(QStringLiteral("other.wav")), silentWav());
        write(file(QStringLiteral("text.wav")), "Wake up at seven\n");
        write(file(QStringLiteral("empty.wav")), QByteArray());
        QFile midi(QCoreApplication::applicationDirPath() + QStringLiteral("/AlmPiano.Mid"));
        QVERIFY2(midi.open(QIODevice::ReadOnly), "the program's chimes are copied beside the tests");
        write(file(QStringLiteral("chime.mid")), midi.readAll());
        mNoOutput = startSoundServer();
    }

    void bothDevicesAnswerAlike_data()
    {
        using namespace platform;
        QTest::addColumn<bool>("real");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<bool>("sounding"); // after the last step
        QTest::addColumn<bool>("plays");    // a step needs an audio output
        struct Row {
            const char *name;
            Steps steps;
            bool sounding;
            bool plays;
        };
        const Row rows[] = {
            {"an unknown verb", {{"Beep @chime.wav", SoundBadCommand}}, false, false},
            {"a verb without a name",
             {{"Play", SoundBadCommand}, {"Play ", SoundBadCommand}},
             false,
             false},
            {"play a missing file", {{"Play @missing.wav", SoundNoSuchFile}}, false, false},
            {"open a missing file", {{"Open @missing.wav", SoundNoSuchFile}}, false, false},
            {"open a file, then close it",
             {{"Open @chime.wav", SoundOk}, {"Close @chime.wav", SoundNotOpen}},
             false,
             false},
            {"play a file that is no sound", {{"Play @text.wav", SoundBadFile}}, false, false},
            {"play an empty file", {{"Play @empty.wav", SoundBadFile}}, false, false},
            {"stop when idle", {{"Stop @chime.wav", SoundNotOpen}}, false, false},
            {"close when idle", {{"Close @chime.wav", SoundNotOpen}}, false, false},
            {"stop after a failed play",
             {{"Play @missing.wav", SoundNoSuchFile}, {"Stop @missing.wav", SoundNotOpen}},
             false,
             false},
            {"play, then stop",
             {{"Play @chime.wav", SoundOk},
              {"Stop @chime.wav", SoundOk},
              {"Stop @chime.wav", SoundNotOpen}},
             false,
             true},
            {"play, then close",
             {{"Play @chime.wav", SoundOk}, {"Close @chime.wav", SoundOk}},
             false,
             true},
            {"verbs in any case",
             {{"PLAY @chime.wav", SoundOk}, {"stop @chime.wav", SoundOk}},
             false,
             true},
            {"play, then stop another",
             {{"Play @chime.wav", SoundOk}, {"Stop @other.wav", SoundNotOpen}},
             true,
             true},
            {"a play replaces what sounds",
             {{"Play @chime.wav", SoundOk},
              {"Play @other.wav", SoundOk},
              {"Stop @chime.wav", SoundNotOpen}},
             true,
             true},
            {"a failed play stops what sounded",
             {{"Play @chime.wav", SoundOk}, {"Play @missing.wav", SoundNoSuchFile}},
             false,
             true},
            {"a bad file stops what sounded",
             {{"Play @chime.wav", SoundOk},
              {"Play @text.wav", SoundBadFile},
              {"Stop @chime.wav", SoundNotOpen}},
             false,
             true},
        };
        for (bool real : {false, true})
            for (const Row &r : rows)
                QTest::addRow("%s: %s", real ? "real" : "fake", r.name)
                    << real << r.steps << r.sounding << r.plays;
    }
    void bothDevicesAnswerAlike()
    {
        QFETCH(bool, real);
        QFETCH(Steps, steps);
        QFETCH(bool, sounding);
        QFETCH(bool, plays);
        if (real && plays && !mNoOutput.isEmpty())
            QSKIP(qPrintable(mNoOutput));
        EitherDevice either(real);
        platform::ISoundDevice &device = either.device;
        for (const Step &step : steps) {
            QString command = step.command;
            command.replace(QLatin1Char('@'), mDir.path() + QLatin1Char('/'));
            QVERIFY2(device.sendCommand(command) == step.answer,
                     qPrintable(command + QStringLiteral(": not answered %1").arg(step.answer)));
        }
        QCOMPARE(device.isSounding(), sounding);
        closeAll(device);
        QVERIFY(!device.isSounding());
    }

    // What the device holds loaded: prepare() loads, a MIDI chime loads on its
    // way, a WAV chime needs nothing loaded, and release() gives it back
    // unless a chime sounds.
    void bothDevicesLoadAlike_data()
    {
        QTest::addColumn<bool>("real");
        QTest::addColumn<QStringList>("actions"); // "prepare", "release" or a command
        QTest::addColumn<bool>("prepared");       // after the last action
        QTest::addColumn<bool>("plays");
        struct Row {
            const char *name;
            QStringList actions;
            bool prepared;
            bool plays;
        };
        const Row rows[] = {
            {"nothing asked", {}, false, false},
            {"prepared", {"prepare"}, true, false},
            {"prepared, then released", {"prepare", "release"}, false, false},
            {"a missing file played", {"Play @missing.mid"}, false, false},
            {"a file that is no sound played", {"Play @text.wav"}, false, false},
            {"a MIDI chime played", {"Play @chime.mid"}, true, false},
            {"a MIDI chime played, then released",
             {"Play @chime.mid", "Stop @chime.mid", "release"},
             false,
             false},
            {"a WAV chime played", {"Play @chime.wav"}, false, true},
            {"released while a chime sounds", {"prepare", "Play @chime.wav", "release"}, true, true},
        };
        for (bool real : {false, true})
            for (const Row &r : rows)
                QTest::addRow("%s: %s", real ? "real" : "fake", r.name)
                    << real << r.actions << r.prepared << r.plays;
    }
    void bothDevicesLoadAlike()
    {
        QFETCH(bool, real);
        QFETCH(QStringList, actions);
        QFETCH(bool, prepared);
        QFETCH(bool, plays);
        if (real && plays && !mNoOutput.isEmpty())
            QSKIP(qPrintable(mNoOutput));
        EitherDevice either(real);
        platform::ISoundDevice &device = either.device;
        for (QString action : actions) {
            if (action == QLatin1String("prepare")) {
                device.prepare();
            } else if (action == QLatin1String("release")) {
                device.release();
            } else {
                action.replace(QLatin1Char('@'), mDir.path() + QLatin1Char('/'));
                device.sendCommand(action);
            }
        }
        QCOMPARE(device.isPrepared(), prepared);
        closeAll(device);
        device.release();
        QVERIFY(!device.isPrepared());
    }

    void cleanupTestCase()
    {
        if (mServer.state() == QProcess::Running) {
            mServer.terminate();
            mServer.waitForFinished(3000);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundServices)
#include "test_sound_services.moc"
