// FluidSynth and libsndfile are loaded when first needed: a machine without
// them (or with a file of that name that is not the library) gets a silent,
// reported failure from the sound device, not a crash, and the device works once
// the library can be found again.
#include "platform/sound/AudioSoundDevice.h"
#include "platform/sound/PcmSource.h"

#include <QtTest>
#include <QTemporaryDir>

using namespace platform::sound;

namespace {
constexpr const char *kFluidVar = "BRIMWELL_FLUIDSYNTH_LIBRARY";
constexpr const char *kSndVar = "BRIMWELL_SNDFILE_LIBRARY";
const std::vector<std::int16_t> kTone = {0, 1000, 2000, 1000, 0, -1000, -2000, -1000};

QString chimePath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// A short mono 16-bit WAV file, written by hand so that this test needs no
// libsndfile of its own.
QString writeWav(const QString &path, const std::vector<std::int16_t> &samples)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 data = quint32(samples.size() * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << data;
    for (std::int16_t s : samples)
        out << qint16(s);
    return path;
}

// A library that exists but has none of the functions asked for: the C
// library every program here runs with.
QString notTheLibrary()
{
    return QStringLiteral("libc.so.6");
}
} // namespace

class TestSoundLibraries : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        qunsetenv(kFluidVar);
        qunsetenv(kSndVar);
    }

    void missingLibraryFailsQuietly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("library");
        QTest::newRow("MIDI, no FluidSynth")
            << "AlmPiano.Mid" << QByteArray(kFluidVar) << "/no/such/dir/libfluidsynth.so.3";
        QTest::newRow("MIDI, not FluidSynth")
            << "AlmPiano.Mid" << QByteArray(kFluidVar) << notTheLibrary();
        QTest::newRow("WAV, no libsndfile")
            << "tone.wav" << QByteArray(kSndVar) << "/no/such/dir/libsndfile.so.1";
        QTest::newRow("WAV, not libsndfile") << "tone.wav" << QByteArray(kSndVar) << notTheLibrary();
    }
    // A failed load is not kept: every row looks for its library afresh, and
    // none of them finds it.
    void missingLibraryFailsQuietly()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, variable);
        QFETCH(QString, library);
        QTemporaryDir dir;
        const QString path
            = file.endsWith(".wav") ? writeWav(dir.filePath(file), kTone) : chimePath(file);
        QVERIFY(QFileInfo(path).isFile());
        qputenv(variable.constData(), QFile::encodeName(library));

        AudioSoundDevice dev;
        dev.prepare(); // a load ahead (on the worker thread) fails the same way
        QCOMPARE(dev.sendCommand("Play " + path), int(platform::SoundNoLibrary));
        QVERIFY(!dev.isSounding());
        QVERIFY(dev.playing().isEmpty());
        QCOMPARE(dev.sendCommand("Stop " + path), int(platform::SoundNotOpen));
        QCOMPARE(dev.sendCommand("Play " + path), int(platform::SoundNoLibrary));
        dev.release();
        QVERIFY(!dev.isPrepared());

        if (variable == kFluidVar) {
            MidiEngine engine;
            QVERIFY(!engine.hasLibrary());
            QVERIFY(!engine.hasSoundfont());
            QVERIFY(!engine.open(path));
        } else {
            QVERIFY(!OpenSoundFile(path));
        }
    }

    // After the failures above, the real libraries are found under their usual
    // names and the same sounds decode.
    void foundOnceItIsThere()
    {
        QTemporaryDir dir;
        const QString wav = writeWav(dir.filePath("tone.wav"), kTone);
        auto src = OpenSoundFile(wav);
        QVERIFY(src);
        QCOMPARE(RenderAll(*src, 100), kTone);

        MidiEngine engine;
        QVERIFY(engine.hasLibrary());
        if (engine.hasSoundfont())
            QVERIFY(engine.open(chimePath("AlmPiano.Mid")));

        AudioSoundDevice dev;
        for (const QString &path : {wav, chimePath("AlmPiano.Mid")}) {
            const int played = dev.sendCommand("Play " + path);
            QVERIFY2(played == platform::SoundOk || played == platform::SoundNoOutput
                         || (played == platform::SoundNoSoundfont && !engine.hasSoundfont()),
                     qPrintable(QString::number(played)));
            dev.sendCommand("Stop " + path);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundLibraries)
#include "test_sound_libraries.moc"
