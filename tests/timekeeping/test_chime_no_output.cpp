// The real sound device with no audio output to play to (the sound server this
// process is pointed at does not exist): a due alarm whose chime cannot be
// played beeps instead, and the message line says why.
#include "FakeTimekeepingWindow.h"
#include "TestServices.h"
#include "platform/sound/AudioSoundDevice.h"
#include "timekeeping/stdBAlarm.h"

#include <QFile>
#include <QtTest>

class TestChimeNoOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Before the audio system is first asked: no server, so no output.
        QTemporaryDir nowhere;
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(nowhere.path()) + "/no-server");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(nowhere.path()));
    }

    void unplayableChimeBeeps_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        QTest::newRow("damaged MIDI file")
            << QByteArray("MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\xff\xff", 20)
            << "the file is damaged or not a MIDI or WAV file, and there is no audio output";
        QTest::newRow("text named .wav")
            << QByteArray("not a sound at all")
            << "the file is damaged or not a MIDI or WAV file, and there is no audio output";
    }
    void unplayableChimeBeeps()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        TestServices env;
        platform::sound::AudioSoundDevice dev;
        env.services.sound = &dev;
        env.desktop.programDir = QCoreApplication::applicationDirPath();
        env.install();
        TimekeepingState tk;
        // The standard chime itself finds no output here, or this machine's
        // audio system does not go through the server named above.
        const int fallback = dev.sendCommand(QStringLiteral("Play ") + fFallbackChimePath());
        dev.sendCommand(QStringLiteral("Stop ") + fFallbackChimePath());
        if (fallback != platform::SoundNoOutput)
            QSKIP("the audio system finds an output without the sound server");
        const QString chime = env.appDir.path() + QStringLiteral("/chime.wav");
        QFile f(chime);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        FakeTimekeepingWindow window;
        const auto t0 = env.clock.monotonicMs();
        SoundAlarm(window, tk, chime, QStringLiteral("Wake up"));
        QCOMPARE(env.desktop.beeps, 5);
        QCOMPARE(env.clock.monotonicMs() - t0, 500);
        QVERIFY(dev.playing().isEmpty());
        QCOMPARE(window.message,
                 QStringLiteral("Wake up  -  chime.wav could not be played (") + why
                     + QStringLiteral("); the clock beeped instead."));
    }
};

QTEST_GUILESS_MAIN(TestChimeNoOutput)
#include "test_chime_no_output.moc"
