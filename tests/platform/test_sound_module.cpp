// The audio output comes in only when a chime is played or may come: until
// then none of its libraries is mapped; a module that cannot be loaded makes
// chimes silent with the reason, never a crash.
#include "platform/SoundModule.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::LazySoundDevice;

namespace {
// Whether a library whose file name contains `name` is mapped into this process.
bool mapped(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(name);
}
} // namespace

class TestSoundModule : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;

private slots:
    void aModuleThatCannotBeLoadedLeavesTheChimeSilent_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("missing") << QStringLiteral("missing/brimwell_audio.so");
        QTest::newRow("not a library") << QStringLiteral("not-a-library.so");
        QTest::newRow("a library without the entry") << QStringLiteral("libm.so.6");
    }
    void aModuleThatCannotBeLoadedLeavesTheChimeSilent()
    {
        QFETCH(QString, module);
        if (module == QLatin1String("not-a-library.so")) {
            QFile f(mDir.filePath(module));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is no shared object\n");
            module = f.fileName();
        } else if (module.startsWith(QLatin1String("missing"))) {
            module = mDir.filePath(module);
        }
        LazySoundDevice sound({module});
        QCOMPARE(sound.sendCommand(QStringLiteral("Stop /any.mid")), int(platform::SoundNotOpen));
        QCOMPARE(sound.sendCommand(QStringLiteral("Play /any.mid")), int(platform::SoundNoLibrary));
        QVERIFY(!sound.isLoaded());
        QVERIFY(!sound.loadProblem().isEmpty());
        sound.prepare();
        QVERIFY(!sound.isPrepared());
        QVERIFY(!sound.isSounding());
        sound.release();
        // Another try finds the same and says so again.
        QCOMPARE(sound.sendCommand(QStringLiteral("Open /any.mid")), int(platform::SoundNoLibrary));
    }

    void theRealModuleIsLoadedOnlyWhenAChimeIsAskedFor()
    {
        QVERIFY2(!mapped("libQt6Multimedia"), "the test itself must not link the audio output");
        LazySoundDevice sound({QStringLiteral(BRIMWELL_AUDIO_MODULE_FILE)});
        // Commands that play nothing load nothing.
        QCOMPARE(sound.sendCommand(QStringLiteral("Beep")), int(platform::SoundBadCommand));
        QCOMPARE(sound.sendCommand(QStringLiteral("Close /any.mid")), int(platform::SoundNotOpen));
        sound.release();
        QVERIFY(!sound.isLoaded());
        QVERIFY(!mapped("libQt6Multimedia"));
        QVERIFY(!mapped("brimwell_audio"));

        // The first real command brings the output in and is answered by it.
        const QString missing = mDir.filePath(QStringLiteral("no-such-chime.mid"));
        QCOMPARE(sound.sendCommand(QStringLiteral("Open ") + missing), int(platform::SoundNoSuchFile));
        QVERIFY(sound.isLoaded());
        QVERIFY2(sound.loadProblem().isEmpty(), qPrintable(sound.loadProblem()));
        QVERIFY(mapped("brimwell_audio"));
        QVERIFY(mapped("libQt6Multimedia"));
        QCOMPARE(sound.sendCommand(QStringLiteral("Play ") + missing), int(platform::SoundNoSuchFile));
        QVERIFY(!sound.isSounding());
    }

    void theModuleNamedInTheEnvironmentComesFirst()
    {
        qputenv("BRIMWELL_AUDIO_MODULE", "/opt/elsewhere/brimwell_audio.so");
        const QStringList paths = platform::audioModulePaths();
        qunsetenv("BRIMWELL_AUDIO_MODULE");
        QVERIFY(paths.size() >= 2);
        QCOMPARE(paths.first(), QStringLiteral("/opt/elsewhere/brimwell_audio.so"));
        QCOMPARE(
            paths.at(1),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimwell_audio.so")));
    }
};

QTEST_GUILESS_MAIN(TestSoundModule)
#include "test_sound_module.moc"
