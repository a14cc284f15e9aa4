// Chimes: the command order of a start, beeps for a missing chime, the pop-up
// of SoundAlarm, the start-up check of the standard files, an editor row's
// chime, and the parsing of sound commands.
#include "TimekeepingFixture.h"

#include <QtTest>

using Fx = TimekeepingFixture;

// Stands in for the chime editor. Only the option equal to selected reads as chosen, each row's
// chime text is kept in texts, and dialogs get no owner window.
class FakeChimeEditor final : public IChimeEditorWindow {
public:
    bool chimeOptionValue(int option) const override { return option == selected; }
    void setChimeText(int row, const QString &text) override { texts[row] = text; }
    QWidget *dialogOwner() override { return nullptr; }
    int selected = 0;
    // Keyed by editor row. establishChime seeds row 3 with "old", so the test can tell whether
    // EstablishChime wrote that row.
    std::map<int, QString> texts;
};

class TestChimes : public QObject {
    Q_OBJECT
private slots:
    // Every start sends a Stop of the current chime before its Play. The first start has no
    // current chime, so it sends a bare "Stop ". The second one stops the piano chime.
    void startStopsThePreviousThenPlays()
    {
        Fx fx;
        const QString piano = fx.chime("AlmPiano.Mid");
        const QString custom = fx.chime("My Sounds/wake up.wav"); // a name with blanks
        SoundAlarm(fx.window, fx.tk, piano, QString());
        SoundAlarm(fx.window, fx.tk, custom, QString());
        // The custom file, whose name has blanks, is sent in the form fGetShortPath gives.
        // gsCurrentChime keeps that same form, so StopCurrentChime names exactly what was played.
        const QString customShort = fGetShortPath(custom);
        QCOMPARE(
            fx.sound.commands,
            (std::vector<QString>{"Stop ", "Play " + piano, "Stop " + piano, "Play " + customShort}));
        QCOMPARE(fx.tk.gsCurrentChime, customShort);
        QCOMPARE(fx.env.desktop.beeps, 0);
        StopCurrentChime(fx.tk);
        QCOMPARE(fx.sound.commands.back(), "Stop " + customShort);
        QVERIFY(fx.sound.playing.isEmpty());
    }

    void missingChimeBeepsFiveTimes_data()
    {
        QTest::addColumn<QString>("chime");
        // An empty chime and a path that does not exist both take the beep path without sending
        // any sound command.
        QTest::newRow("empty") << QString();
        QTest::newRow("missing file") << QStringLiteral("/no/such/AlmSawXX.Mid");
    }
    void missingChimeBeepsFiveTimes()
    {
        QFETCH(QString, chime);
        Fx fx;
        // With the main window hidden and pop-ups on, SoundAlarm also opens a message box, which
        // this test expects.
        fx.window.visible = false;
        fx.tk.gbPopUpMessages = true;
        fx.tk.gsAlarmMessage = QStringLiteral("Countdown finished at  9:00 AM");
        int beepsWhenBoxOpened = -1;
        // The beep count is taken when the box opens, which shows whether the box came before or
        // after the beeps.
        fx.env.msgbox.onShow = [&](const auto &) { beepsWhenBoxOpened = fx.env.desktop.beeps; };
        const auto t0 = fx.env.clock.monotonicMs();
        SoundAlarm(fx.window, fx.tk, chime, QString());
        QCOMPARE(fx.env.desktop.beeps, 5);
        // The fake monotonic clock checks the timing: 5 beeps times 100 ms is 500 ms.
        QCOMPARE(fx.env.clock.monotonicMs() - t0, 500); // 100 ms after each beep
        QVERIFY(fx.sound.commands.empty());
        QCOMPARE(beepsWhenBoxOpened, 5); // the pop-up comes after the beeps
        QCOMPARE(fx.env.msgbox.shown.at(0).prompt, fx.tk.gsAlarmMessage);
        // An empty chime leaves the message line alone, but a missing file puts a reason there.
        QVERIFY(fx.window.message.isEmpty() == chime.isEmpty()); // a missing file is named
    }

    // A chime that exists but cannot be played: the alarm is still heard, as
    // the standard WAV chime, or as five beeps when that cannot sound either;
    // the message line says why, once.
    void unplayableChimeIsStillHeard_data()
    {
        QTest::addColumn<int>("chosenAnswer");   // what a Play of the chosen chime answers
        QTest::addColumn<int>("fallbackAnswer"); // what a Play of the standard WAV answers
        QTest::addColumn<bool>("fallbackThere");
        QTest::addColumn<bool>("output");
        QTest::addColumn<bool>("fallbackPlays");
        QTest::addColumn<QString>("why");
        const int ok = platform::SoundOk;
        struct Kind {
            const char *name;
            int chosen;
            int fallback;
            bool there;
            const char *why;
        };
        const Kind kinds[] = {
            {"no soundfont", platform::SoundNoSoundfont, ok, true,
             "no soundfont for MIDI files is installed"},
            {"damaged or foreign file", platform::SoundBadFile, ok, true,
             "the file is damaged or not a MIDI or WAV file"},
            {"no synthesiser library", platform::SoundNoLibrary, ok, true,
             "the sound library for it is missing"},
            {"no sound library at all", platform::SoundNoLibrary, platform::SoundNoLibrary, true,
             "the sound library for it is missing"},
            {"standard chime missing", platform::SoundBadFile, ok, false,
             "the file is damaged or not a MIDI or WAV file"},
        };
        // Each kind is crossed with output present and absent, which makes 10 rows, plus the extra
        // row below. The standard chime only plays when there is output, its file is there and its
        // own Play answers SoundOk. For example, "no sound library at all" beeps even with output.
        for (const Kind &k : kinds)
            for (const bool output : {true, false}) {
                const bool plays = output && k.there && k.fallback == ok;
                QString why = QString::fromLatin1(k.why);
                // The "no audio output" suffix is added only when the lack of output is what kept
                // the standard chime from playing. "no soundfont, output absent" gets it; "no
                // sound library at all" does not, because the standard chime would fail anyway.
                if (!output && k.there && k.fallback == ok)
                    why += QStringLiteral(", and there is no audio output");
                QTest::addRow("%s, output %s", k.name, output ? "present" : "absent")
                    << k.chosen << k.fallback << k.there << output << plays << why;
            }
        // The chosen chime answers OK, but there is no output. The only reason given is the
        // missing output, and the clock beeps.
        QTest::newRow("playable, output absent")
            << ok << ok << true << false << false << QStringLiteral("there is no audio output");
    }
    void unplayableChimeIsStillHeard()
    {
        QFETCH(int, chosenAnswer);
        QFETCH(int, fallbackAnswer);
        QFETCH(bool, fallbackThere);
        QFETCH(bool, output);
        QFETCH(bool, fallbackPlays);
        QFETCH(QString, why);
        Fx fx;
        const QString piano = fx.chime("AlmPiano.Mid");
        // The standard chime is expected in the program folder. The QCOMPARE below ties
        // fFallbackChimePath to the fixture's folder, so the answers keyed by this path are the
        // ones the device sees.
        const QString fallback = fx.env.appDir.path() + QLatin1Char('/') + kFallbackChimeName;
        if (fallbackThere)
            fx.chime(kFallbackChimeName);
        QCOMPARE(fFallbackChimePath(), fallback);
        // fileAnswers sets what the recording device returns for a Play of each path. hasOutput
        // sets whether any output exists.
        fx.sound.fileAnswers[piano] = chosenAnswer;
        fx.sound.fileAnswers[fallback] = fallbackAnswer;
        fx.sound.hasOutput = output;
        fx.window.visible = false;
        fx.tk.gbPopUpMessages = true;
        fx.tk.gsAlarmMessage = QStringLiteral("Alarm\r\n   Wake up");
        int beepsWhenBoxOpened = -1;
        fx.env.msgbox.onShow = [&](const auto &) { beepsWhenBoxOpened = fx.env.desktop.beeps; };

        fx.window.message = QStringLiteral("Wake up");
        SoundAlarm(fx.window, fx.tk, piano, QStringLiteral("Wake up"));
        const QStringList tried = fx.plays();
        QCOMPARE(tried.value(0), piano);
        // Without an output nothing more is tried; a missing standard chime is
        // not asked for.
        const bool fallbackTried = chosenAnswer != platform::SoundOk && fallbackThere;
        QCOMPARE(tried.size(), fallbackTried ? 2 : 1);
        if (fallbackTried)
            QCOMPARE(tried[1], fallback);
        QCOMPARE(fx.sound.playing, fallbackPlays ? fallback : QString());
        // gsCurrentChime names the last chime tried, so a later Stop or Clear Message targets
        // whatever may be sounding.
        QCOMPARE(fx.tk.gsCurrentChime, tried.last());
        QCOMPARE(fx.env.desktop.beeps, fallbackPlays ? 0 : 5);
        // The count seen at the pop-up matches the final count, so all beeps came before the box.
        QCOMPARE(beepsWhenBoxOpened, fx.env.desktop.beeps); // the pop-up comes after the sound
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(1));
        QCOMPARE(fx.window.message,
                 QStringLiteral("Wake up  -  AlmPiano.Mid could not be played (") + why
                     + QStringLiteral("); ")
                     + (fallbackPlays ? QStringLiteral("the standard chime sounded instead.")
                                      : QStringLiteral("the clock beeped instead.")));

        // The next time the same chime fails the same way, the sound is the
        // same but the message line only shows the message.
        fx.window.message = QStringLiteral("Wake up");
        // The command log is cleared so that plays() holds only the second attempt, which must
        // repeat the first.
        fx.sound.commands.clear();
        SoundAlarm(fx.window, fx.tk, piano, QStringLiteral("Wake up"));
        QCOMPARE(fx.plays(), tried);
        // Beeps add up across both alarms: 5 from the first and 5 from the second make 10.
        QCOMPARE(fx.env.desktop.beeps, fallbackPlays ? 0 : 10);
        QCOMPARE(fx.window.message, QStringLiteral("Wake up"));
        // Clear Message stops what sounds, the standard chime included.
        ClearMessage(fx.window, fx.tk);
        QVERIFY(fx.sound.playing.isEmpty());
    }

    // A chime that plays as chosen says nothing; a missing custom file beeps
    // and says so.
    void playedChimeSaysNothingMissingFileSaysWhy()
    {
        Fx fx;
        const QString piano = fx.chime("AlmPiano.Mid");
        fx.chime(kFallbackChimeName);
        fx.window.message = QStringLiteral("Tea");
        SoundAlarm(fx.window, fx.tk, piano, QStringLiteral("Tea"));
        QCOMPARE(fx.plays(), QStringList{piano});
        QCOMPARE(fx.window.message, QStringLiteral("Tea"));
        const QString gone = fx.env.appDir.path() + QStringLiteral("/gone.wav");
        SoundAlarm(fx.window, fx.tk, gone, QString());
        QCOMPARE(fx.env.desktop.beeps, 5);
        // gone.wav never shows up in the plays, because a missing file is not sent to the device
        // at all.
        QCOMPARE(fx.plays(), QStringList{piano});
        QCOMPARE(
            fx.window.message,
            QStringLiteral(
                "gone.wav could not be played (the file was not found); the clock beeped instead."));
    }

    // The four standard chime names. If any one is absent, InitChimes shows a single message.
    void initChimes_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("message");
        QTest::newRow("all four") << QStringList{"AlmPicol.mid", "AlmSawXX.Mid", "AlmBassX.Mid",
                                                 "AlmPiano.Mid"}
                                  << false;
        QTest::newRow("saw missing")
            << QStringList{"AlmPicol.mid", "AlmBassX.Mid", "AlmPiano.Mid"} << true;
        QTest::newRow("none") << QStringList{} << true;
    }
    void initChimes()
    {
        QFETCH(QStringList, present);
        QFETCH(bool, message);
        Fx fx;
        for (const QString &f : present)
            fx.chime(f);
        InitChimes();
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(message ? 1 : 0));
        if (message) {
            QCOMPARE(fx.env.msgbox.shown[0].prompt, kChimesMissingMessage);
            QCOMPARE(fx.env.msgbox.shown[0].style, 64);
            QCOMPARE(fx.env.msgbox.shown[0].title, QStringLiteral("Tollbrook 2000"));
        }
    }

    // The chimes the build puts beside the program are all there.
    void standardChimesShipWithTheProgram()
    {
        Fx fx;
        // Points the program folder at the real build output, so InitChimes checks the chime files
        // the build copied there.
        fx.env.desktop.programDir = QCoreApplication::applicationDirPath();
        InitChimes();
        QVERIFY(fx.env.msgbox.shown.empty());
        for (int i = 0; i < 4; ++i)
            QVERIFY2(fFileExists(fStandardChimePath(i)), qPrintable(fStandardChimePath(i)));
    }

    void establishChime_data()
    {
        // Options 0 to 3 pick the standard chimes in order, so option 3 gives AlmPiano.Mid. Option
        // 4 is custom and opens a file dialog.
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("expected"); // file name in the program folder, "custom" or empty
        QTest::newRow("chime 1") << 0 << false << "AlmPicol.mid";
        QTest::newRow("chime 2") << 1 << false << "AlmSawXX.Mid";
        QTest::newRow("chime 4") << 3 << false << "AlmPiano.Mid";
        QTest::newRow("custom picked") << 4 << true << "custom";
        QTest::newRow("custom cancelled") << 4 << false << "";
    }
    void establishChime()
    {
        QFETCH(int, option);
        QFETCH(bool, pick);
        QFETCH(QString, expected);
        Fx fx;
        FakeChimeEditor editor;
        editor.selected = option;
        editor.texts[3] = QStringLiteral("old");
        // A file that is there: the dialog chooses no other.
        const QString custom = fx.chime(QStringLiteral("My Sounds/bell.wav"));
        // A chosen file is queued only when pick is true. In the "custom cancelled" row nothing is
        // queued, and row 3 ends up empty instead of "old".
        if (pick)
            fx.fileDialogs.answers.push_back(platform::FakeFileDialogs::choose(custom));
        EstablishChime(editor, 3);
        // "custom" means the picked file's full path, an empty string means an empty text, and any
        // other name is joined to the program folder.
        const QString want = expected == "custom" ? custom
            : expected.isEmpty()                  ? QString()
                                                  : fx.env.appDir.path() + QLatin1Char('/') + expected;
        QCOMPARE(editor.texts[3], want);
        // Only the custom option asks for a file dialog, and it asks exactly once.
        QCOMPARE(fx.fileDialogs.requests.size(), size_t(option == 4 ? 1 : 0));
        if (option == 4) {
            const auto &r = fx.fileDialogs.requests[0];
            QCOMPARE(r.title, QStringLiteral("Select a .MID or .WAV file..."));
            QVERIFY(r.fileMustExist);
            QVERIFY(!r.showReadOnlyBox);
            QCOMPARE(r.filters.at(0).first, QStringLiteral("Sound Files (*.mid, *.wav)"));
            QCOMPARE(r.filters.at(0).second, QStringLiteral("*.mid;*.wav"));
        }
    }

    void parseSoundCommand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("verb");
        QTest::addColumn<QString>("device");
        // A command is split at its first blank into a verb and a device. Blanks in the device are
        // kept, and the verb is matched in any case.
        QTest::newRow("play") << "Play /a/b.mid" << int(platform::SoundCommand::Play) << "/a/b.mid";
        QTest::newRow("blanks kept")
            << "Stop /My Sounds/a b.wav" << int(platform::SoundCommand::Stop) << "/My Sounds/a b.wav";
        QTest::newRow("any case") << "CLOSE x" << int(platform::SoundCommand::Close) << "x";
        // A verb with nothing after it is invalid, and so is an unknown verb. The parsed device of
        // an invalid command is not checked.
        QTest::newRow("stop, no device") << "Stop " << int(platform::SoundCommand::Invalid) << "";
        QTest::newRow("unknown verb") << "Record x" << int(platform::SoundCommand::Invalid) << "x";
        // Shell-like text after the verb is kept word for word as the device name.
        QTest::newRow("shell text is a name")
            << "Play $(rm -rf ~); x" << int(platform::SoundCommand::Play) << "$(rm -rf ~); x";
    }
    void parseSoundCommand()
    {
        QFETCH(QString, text);
        QFETCH(int, verb);
        QFETCH(QString, device);
        const auto c = platform::ParseSoundCommand(text);
        QCOMPARE(int(c.verb), verb);
        // Only valid verbs are checked for the device text.
        if (verb != platform::SoundCommand::Invalid)
            QCOMPARE(c.device, device);
    }
};

// The tests run under a core application without a GUI.
QTEST_GUILESS_MAIN(TestChimes)
#include "test_chimes.moc"
