// The machine's facts (stdCSystem) from a fake system, the System Information
// window's two columns, the About window, and the hand-over of a changed
// system setting to the appointment editor.
#include "common/Forms.h"
#include "sysinfo/SettingChange.h"
#include "TestServices.h"
#include "platform/SystemInfo.h"
#include "sysinfo/stdCSystem.h"
#include "sysinfo/stdFAbout.h"
#include "sysinfo/stdFSysInfo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QAccessible>
#include <QtTest>

using namespace platform;

namespace {

// Builds a version record from its parts; name and kernel default to empty for the Windows rows,
// which need neither.
OsVersion os(int platform, int major, int minor, std::int64_t build, const QString &name = {},
             const QString &kernel = {})
{
    OsVersion v;
    v.platform = platform;
    v.major = major;
    v.minor = minor;
    v.build = build;
    v.name = name;
    v.kernel = kernel;
    return v;
}

// Splits on CRLF only; text ending in CRLF leaves an empty last piece, so "a\r\nb\r\n" gives {"a",
// "b", ""}.
QStringList crlfLines(const QString &text)
{
    return text.split(QStringLiteral("\r\n"));
}

// The appointment editor's side of the hand-over: loaded (hidden) on first
// use, counting the refreshes.
struct StandInEditor : QWidget, IAppointmentDates {
    // Only counts refreshes, so a test can tell how often the hand-over reached it.
    void RefreshAppDates() override { ++refreshes; }
    int refreshes = 0;
};

} // namespace

// Needed so OsVersion can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(platform::OsVersion)

class TestSysInfo : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> env;
    // Lives as long as the test object, so start() sets every field afresh for each test that
    // calls it.
    FakeSystemInfo sys;

    // A Debian machine with 64 MB of memory, 48 MB and 1,023 bytes of it free.
    void start()
    {
        // The fake is filled and put into the service set before install(), so the installed
        // services already see these values; free memory is 49152 KB plus 1023 bytes, which the
        // window shows as 49152 KB.
        env = std::make_unique<TestServices>();
        sys.os = os(osUnix, 6, 1, 76, QStringLiteral("Debian GNU/Linux 12"), QStringLiteral("Linux"));
        sys.memory = MemoryStatus{65536ull * 1024, 49152ull * 1024 + 1023};
        sys.processor = cpuIntelPentium;
        sys.computer = QStringLiteral("deskhost");
        sys.user = QStringLiteral("ann");
        env->settings.folderPath = QStringLiteral("/home/ann/.config/Brimwell");
        env->services.systemInfo = &sys;
        env->install();
    }

private slots:
    void cleanup()
    {
        // The windows this test loaded; a copy, as each unloads itself when it goes.
        const std::vector<QPointer<QObject>> loaded = commonRun().forms.sLoadedForms;
        for (const QPointer<QObject> &w : loaded)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.reset();
    }

    // ---- stdCSystem ----

    void osLine_data()
    {
        QTest::addColumn<platform::OsVersion>("v");
        QTest::addColumn<QString>("expected");
        // For the Windows families the minor version counts hundredths with trailing zeros
        // dropped: 4.0 shows as "4", 4.10 as "4.1", 5.1 as "5.01" and 1.30 as "1.3"; 4.10 reads as
        // 98 only with build 1998.
        QTest::newRow("NT 4.0") << os(osWindowsNT, 4, 0, 1381) << "Windows NT, ver. 4, bld. 1381";
        QTest::newRow("98") << os(osWindows9x, 4, 10, 1998) << "Windows 98, ver. 4.1, bld. 1998";
        QTest::newRow("other build of 4.10 reads 95")
            << os(osWindows9x, 4, 10, 2222) << "Windows 95, ver. 4.1, bld. 2222";
        QTest::newRow("95") << os(osWindows9x, 4, 0, 950) << "Windows 95, ver. 4, bld. 950";
        QTest::newRow("XP counts minor in hundredths")
            << os(osWindowsNT, 5, 1, 2600) << "Windows NT, ver. 5.01, bld. 2600";
        QTest::newRow("Win32s") << os(osWin32s, 1, 30, 172) << "Win32s, ver. 1.3, bld. 172";
        // Elsewhere the line starts with the system's own name and the minor version is shown as
        // given, so 6.10 stays "6.10"; a family number the code does not know gives an empty line.
        QTest::newRow("Linux") << os(osUnix, 6, 1, 76, "Debian GNU/Linux 12", "Linux")
                               << "Debian GNU/Linux 12, ver. 6.1, bld. 76";
        QTest::newRow("Linux minor 10 stays 10")
            << os(osUnix, 6, 10, 3, "Fedora Linux 41", "Linux") << "Fedora Linux 41, ver. 6.10, bld. 3";
        QTest::newRow("unknown family") << os(7, 1, 0, 1) << "";
    }
    void osLine()
    {
        QFETCH(platform::OsVersion, v);
        QFETCH(QString, expected);
        QCOMPARE(stdCSystem::fOsLine(v), expected);
    }

    void modeAndDosVersionFollowTheFamily_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<platform::OsVersion>("v");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("osLine");
        // The mode is the kernel's name when there is one, "Unix" without one, and the Windows
        // name for the 9x family; an unreadable version gives an empty mode and an empty OS line.
        QTest::newRow("Linux") << true << os(osUnix, 6, 1, 76, "Debian GNU/Linux 12", "Linux") << "Linux"
                               << "Debian GNU/Linux 12, ver. 6.1, bld. 76";
        QTest::newRow("kernel without a name")
            << true << os(osUnix, 14, 0, 0, "FreeBSD 14.0", "") << "Unix"
            << "FreeBSD 14.0, ver. 14.0, bld. 0";
        QTest::newRow("98") << true << os(osWindows9x, 4, 10, 1998) << "Windows 98"
                            << "Windows 98, ver. 4.1, bld. 1998";
        QTest::newRow("95") << true << os(osWindows9x, 4, 0, 950) << "Windows 95"
                            << "Windows 95, ver. 4, bld. 950";
        QTest::newRow("unreadable: no mode, no OS line") << false << os(-1, 0, 0, 0) << ""
                                                         << "";
    }
    void modeAndDosVersionFollowTheFamily()
    {
        QFETCH(bool, readable);
        QFETCH(platform::OsVersion, v);
        QFETCH(QString, mode);
        QFETCH(QString, osLine);
        start();
        // Overrides the version start() set, or empties it so the query fails.
        sys.os = readable ? std::optional<OsVersion>(v) : std::nullopt;
        const stdCSystem s;
        QCOMPARE(s.Mode(), mode);
        QCOMPARE(s.OS(), osLine);
        // Outside the NT family the nominal MS-DOS version is 7.0.
        QCOMPARE(s.DosMajor(), 7);
        QCOMPARE(s.DosMinor(), 0);
        // These three answer true whatever the version.
        QVERIFY(s.HasCoprocessor() && s.HasPaging() && s.IsUnder32());
        // An unreadable version is not reported as an error.
        QCOMPARE(fErrorReportCount(), 0);
    }

    void processorNames_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QString>("name");
        // Each type code maps to a fixed name: 2000 to "R2000", 21064 to "A21064", 8664 to
        // "x86-64", and 0 to "Unknown".
        QTest::newRow("386") << 386u << "386";
        QTest::newRow("486") << 486u << "486";
        QTest::newRow("586") << 586u << "586";
        QTest::newRow("R2000") << 2000u << "R2000";
        QTest::newRow("R3000") << 3000u << "R3000";
        QTest::newRow("R4000") << 4000u << "R4000";
        QTest::newRow("Alpha") << 21064u << "A21064";
        QTest::newRow("x86-64") << 8664u << "x86-64";
        QTest::newRow("ARM") << uint(cpuArm) << "ARM";
        QTest::newRow("ARM64") << uint(cpuArm64) << "ARM64";
        QTest::newRow("RISC-V") << uint(cpuRiscV64) << "RISC-V 64";
        QTest::newRow("POWER") << uint(cpuPower64) << "POWER 64";
        QTest::newRow("none") << 0u << "Unknown";
    }
    void processorNames()
    {
        QFETCH(uint, type);
        QFETCH(QString, name);
        start();
        sys.processor = type;
        QCOMPARE(stdCSystem().Processor(), name);
    }

    void memoryIsWholeKilobytesWithoutA32BitLimit()
    {
        start();
        // 24 GiB is 25,769,803,776 bytes, more than 32 bits can hold; whole kilobytes give
        // 25,769,803,776 / 1024 = 25,165,824, and 1,535 bytes free give 1.
        sys.memory = MemoryStatus{24ull * 1024 * 1024 * 1024, 1535};
        stdCSystem s;
        QCOMPARE(s.TotalMemory(), qint64(25165824));
        QCOMPARE(s.FreeMemory(), qint64(1)); // 1,535 bytes
        // Each query reads the memory afresh.
        sys.memory->availablePhysical = 8ull * 1024 * 1024 * 1024;
        QCOMPARE(s.FreeMemory(), qint64(8388608));
        QCOMPARE(fErrorReportCount(), 0);
    }

    void namesAndFoldersAndTheirFailures()
    {
        start();
        env->desktop.programDir = QStringLiteral("/opt/brimwell/bin");
        stdCSystem s;
        QCOMPARE(s.ComputerName(), QStringLiteral("deskhost"));
        QCOMPARE(s.UserID(), QStringLiteral("ann"));
        // Both folders come back with a "/" added to the folder the service gives.
        QCOMPARE(s.WindowsDir(), QStringLiteral("/opt/brimwell/bin/"));
        QCOMPARE(s.SystemDir(), QStringLiteral("/home/ann/.config/Brimwell/"));

        // With both names unavailable and the settings folder empty, the computer name reads "(Not
        // Known)" while the user and settings folder read empty.
        sys.computer.reset();
        sys.user.reset();
        env->settings.folderPath.clear();
        QCOMPARE(s.ComputerName(), QStringLiteral("(Not Known)"));
        QCOMPARE(s.UserID(), QString());
        QCOMPARE(s.SystemDir(), QString());
        // A name cut at a terminator, as the system's buffers may hold one.
        sys.computer = QStringLiteral("box") + QChar(0) + QStringLiteral("junk");
        QCOMPARE(s.ComputerName(), QStringLiteral("box"));
        // None of these failed queries counts as an error report.
        QCOMPARE(fErrorReportCount(), 0);
    }

    // ---- The System Information window ----

    void theTwoColumnsMatchLineForLine()
    {
        start();
        env->desktop.programDir = QStringLiteral("/opt/brimwell/bin");
        stdFSysInfo w;
        QCOMPARE(w.windowTitle(), QStringLiteral("System Information"));
        const QStringList titles = crlfLines(w.lblTitles->text());
        const QStringList values = crlfLines(w.lblData->text());
        // Every line ends in CRLF: the split leaves one empty piece after the last.
        QCOMPARE(titles.size(), 14);
        QCOMPARE(values.size(), titles.size());
        QCOMPARE(titles.last(), QString());
        QCOMPARE(values.last(), QString());
        // Once the CRLF pairs are removed no bare LF may remain, so every break in the values is
        // CRLF.
        QVERIFY(!w.lblData->text().remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')));
        QCOMPARE(titles.mid(0, 13),
                 QStringList({"Total Memory:", "Free Memory:", "Windows Version:", "MS-DOS Version:",
                              "Coprocessor:", "Under 32-bit:", "Paging:", "Processor: ", "Mode: ",
                              "Program Folder: ", "Settings Folder: ", "Computer Name: ", "User ID: "}));
        // With start()'s facts: 65536 KB total, 49152 KB free with the odd 1023 bytes dropped,
        // MS-DOS "7.0", cpuIntelPentium shown as "586", the mode from the kernel name, and both
        // folders without the trailing "/" that WindowsDir and SystemDir add.
        QCOMPARE(values.mid(0, 13),
                 QStringList({"65536 KB", "49152 KB", "Debian GNU/Linux 12, ver. 6.1, bld. 76", "7.0",
                              "Yes", "Yes", "Yes", "586", "Linux", "/opt/brimwell/bin",
                              "/home/ann/.config/Brimwell", "deskhost", "ann"}));
        QCOMPARE(fErrorReportCount(), 0);
        // The window keeps the system object it read its facts from while it is loaded.
        QVERIFY(w.system());
    }

    // A screen reader reads each title with the value on its line, in the
    // window's order; the titles' column names the window.
    void aReaderHearsTitlesAndValuesInPairs()
    {
        start();
        env->desktop.programDir = QStringLiteral("/opt/brimwell/bin");
        stdFSysInfo w;
        const QStringList titles = crlfLines(w.lblTitles->text());
        const QStringList values = crlfLines(w.lblData->text());
        QAccessibleInterface *data = QAccessible::queryAccessibleInterface(w.lblData);
        // The data label's accessible name holds one LF-separated entry per line and, unlike the
        // label text, no empty piece at its end.
        const QStringList heard = data->text(QAccessible::Name).split(QLatin1Char('\n'));
        QCOMPARE(heard.size(), 13);
        for (int i = 0; i < heard.size(); ++i)
            QCOMPARE(heard[i], titles[i].trimmed() + QLatin1Char(' ') + values[i]);
        QCOMPARE(heard.first(), QStringLiteral("Total Memory: 65536 KB"));
        QCOMPARE(heard.last(), QStringLiteral("User ID: ann"));
        QCOMPARE(QAccessible::queryAccessibleInterface(w.lblTitles)->text(QAccessible::Name),
                 QStringLiteral("System Information"));
    }

    // The folder lines are titled for the family: Windows keeps its folders'
    // names; elsewhere they say what the folders are.
    void folderTitlesFollowTheFamily_data()
    {
        QTest::addColumn<platform::OsVersion>("v");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("Linux") << os(osUnix, 6, 1, 76, "Debian GNU/Linux 12", "Linux")
                               << QStringList{"Program Folder: ", "Settings Folder: "};
        QTest::newRow("Windows NT") << os(osWindowsNT, 4, 0, 1381)
                                    << QStringList{"Windows Directory: ", "System Directory: "};
        QTest::newRow("Windows 98") << os(osWindows9x, 4, 10, 1998)
                                    << QStringList{"Windows Directory: ", "System Directory: "};
    }
    void folderTitlesFollowTheFamily()
    {
        QFETCH(platform::OsVersion, v);
        QFETCH(QStringList, titles);
        start();
        sys.os = v;
        stdFSysInfo w;
        // Pieces 9 and 10 are the two folder titles.
        QCOMPARE(crlfLines(w.lblTitles->text()).mid(9, 2), titles);
    }

    void aMachineWithoutAUserGivesAnEmptyLastLine()
    {
        start();
        sys.user.reset();
        stdFSysInfo w;
        const QStringList values = crlfLines(w.lblData->text());
        // The user's line stays in place, empty, so the two columns still line up.
        QCOMPARE(values.size(), 14);
        QCOMPARE(values.at(12), QString());
        QCOMPARE(fErrorReportCount(), 0);
    }

    void aFailingFolderLeavesBothFolderLinesOutAfterOneReport_data()
    {
        QTest::addColumn<bool>("programFolderFails");
        QTest::newRow("settings folder") << false;
        QTest::newRow("program folder") << true;
    }
    void aFailingFolderLeavesBothFolderLinesOutAfterOneReport()
    {
        QFETCH(bool, programFolderFails);
        start();
        // Either folder failing is enough to drop both folder lines.
        if (programFolderFails)
            env->desktop.programDir = QString();
        else
            env->settings.folderPath.clear();
        stdFSysInfo w;
        const QStringList values = crlfLines(w.lblData->text());
        // 11 lines plus the trailing empty piece: with both folder lines gone, the mode moves up
        // to piece 8 and the computer name to piece 9.
        QCOMPARE(values.size(), 12);
        QCOMPARE(values.at(8), QStringLiteral("Linux"));
        QCOMPARE(values.at(9), QStringLiteral("deskhost"));
        // One message box in all, though two lines are left out; its prompt names the routine and
        // error number 5.
        QCOMPARE(env->msgbox.shown.size(), size_t(1));
        QVERIFY(env->msgbox.shown[0].prompt.contains(QStringLiteral("stdFSysInfo.ShowSys")));
        QVERIFY(env->msgbox.shown[0].prompt.contains(QStringLiteral("Number:     \t5")));
    }

    void longValuesWidenTheWindowInsteadOfBeingCut()
    {
        start();
        // A program folder far wider than the window's usual width.
        env->desktop.programDir
            = QStringLiteral("/home/somebody/with/a/rather/deep/folder/of/programs/brimwell/bin");
        stdFSysInfo w;
        const QRect data = w.lblData->geometry();
        QVERIFY(data.right() < w.width());
        // The last line of each column (before its closing line break) stays clear of the button.
        const int lastLineBottom = data.bottom() - w.lblData->fontMetrics().lineSpacing();
        QVERIFY(lastLineBottom < w.cmdOk->geometry().top());
        QVERIFY(w.lblTitles->geometry().bottom() - w.lblTitles->fontMetrics().lineSpacing()
                < w.cmdOk->geometry().top());
        QVERIFY(w.cmdOk->geometry().right() < w.width());
        QVERIFY(w.cmdOk->geometry().bottom() < w.height());
        // The Close button keeps its place at the lower right.
        QCOMPARE(w.width() - w.cmdOk->geometry().right(), 4800 / 15 - (3555 + 1035) / 15 + 1);
        QCOMPARE(w.cmdOk->text(), QStringLiteral("&Close"));
        QVERIFY(w.cmdOk->isDefault());
    }

    // Close and the close box unload the window, and its facts go with it.
    void closeUnloadsTheWindowAndItsFacts_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Close") << false;
        QTest::newRow("close box") << true;
    }
    void closeUnloadsTheWindowAndItsFacts()
    {
        QFETCH(bool, closeBox);
        start();
        // Made on the heap because unloading deletes the window; the QPointer shows when that has
        // happened.
        auto *w = new stdFSysInfo;
        QVERIFY(fIsLoaded(w));
        QVERIFY(w->system());
        QPointer<stdFSysInfo> guard(w);
        if (closeBox)
            w->close();
        else
            w->cmdOk->click();
        // Unloading happens at once; the deletion itself waits for the deferred-delete events
        // flushed next.
        QVERIFY(!fIsLoaded(w));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }

    // ---- The About window ----

    void versionCaption_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("expected");
        // The three numbers are shown in plain decimal inside "( Version … )".
        QTest::newRow("2.1.7") << 2 << 1 << 7 << "( Version 2.1.7 )";
        QTest::newRow("plain decimals") << 10 << 0 << 123 << "( Version 10.0.123 )";
    }
    void versionCaption()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, expected);
        QCOMPARE(fVersionCaption(major, minor, revision), expected);
    }

    void aboutShowsTheProgramsIdentity()
    {
        start();
        // About takes its icons from the owner, so a solid red owner icon must show red at the
        // centre of both image labels.
        QWidget owner;
        QPixmap red(32, 32);
        red.fill(Qt::red);
        owner.setWindowIcon(QIcon(red));
        stdFAbout about(&owner, {});
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.lblTitle->text(), QStringLiteral("Tollbrook 2000"));
        // The caption is built from the build's version string macro, so the test follows whatever
        // version is built.
        QCOMPARE(about.lblVersion->text(), QStringLiteral("( Version " BRIMWELL_PROJECT_VERSION " )"));
        QCOMPARE(about.lblDescription->text(), QStringLiteral("Tollbrook 2000"));
        QVERIFY(about.lblCopyRight->text().contains(QStringLiteral("Brimwell")));
        QVERIFY(about.lblWarning->text().contains(QStringLiteral("international treaties")));
        for (QLabel *img : {about.imgLeftIcon, about.imgRightIcon}) {
            const QImage shown = img->pixmap().toImage();
            QVERIFY(!shown.isNull());
            QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
        }
        // The legal line, whatever its length, lies whole in the window,
        // centred under the title box.
        const QRect legal = about.lblCopyRight->geometry();
        QVERIFY(legal.left() >= 0 && legal.right() < about.width());
        // Centred to within three pixels of the window's middle.
        QVERIFY(std::abs(legal.center().x() - about.width() / 2) <= 3);
        QCOMPARE(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));
        QCOMPARE(about.cmdOK->text(), QStringLiteral("O&K"));
        QCOMPARE(fErrorReportCount(), 0);
    }

    void aboutClosesOnlyThroughOK()
    {
        start();
        QWidget owner;
        auto *about = new stdFAbout(&owner, {});
        QPointer<stdFAbout> guard(about);
        about->show();
        // Neither a close button nor a system menu is offered.
        QVERIFY(!(about->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(about->windowFlags() & Qt::WindowSystemMenuHint));
        // Escape leaves the window shown.
        QTest::keyClick(about, Qt::Key_Escape);
        QVERIFY(about->isVisible());
        // A request to close that does not unload it (the window manager's) is refused.
        QVERIFY(!about->close());
        QVERIFY(about->isVisible());
        QVERIFY(fIsLoaded(about));
        // O&K, also reached with Alt+K, unloads it.
        QCOMPARE(about->cmdOK->shortcut(), QKeySequence(Qt::ALT | Qt::Key_K));
        about->cmdOK->click();
        QVERIFY(!about->isVisible());
        QVERIFY(!fIsLoaded(about));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }

    void systemInfoOpensModallyOverAboutAndShutdownUnloadsBoth()
    {
        start();
        QWidget owner;
        std::vector<QWidget *> shown;
        // About hands the window to this callback to show it instead of showing it itself, so the
        // test records it without a modal loop.
        auto *about = new stdFAbout(&owner, [&](QWidget *w) { shown.push_back(w); });
        QVERIFY(!about->loadedSysInfoWindow());
        about->cmdSysInfo->click();
        QCOMPARE(shown.size(), size_t(1));
        auto *info = qobject_cast<stdFSysInfo *>(shown[0]);
        QVERIFY(info);
        // The information window is owned by About.
        QCOMPARE(info->parentWidget(), about);
        QVERIFY(fIsLoaded(info) && fIsLoaded(about));
        // Asked again while it is loaded, About shows the same window.
        about->cmdSysInfo->click();
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[1], info);
        QCOMPARE(about->loadedSysInfoWindow(), info);
        // Unloading every form takes the information window and About together, and About's link
        // to the information window is cleared.
        UnloadAllForms();
        QVERIFY(!fIsLoaded(info) && !fIsLoaded(about));
        QVERIFY(!about->isVisible());
        QVERIFY(!about->loadedSysInfoWindow());
    }

    // ---- A changed system setting ----

    void aSettingChangeReachesTheAppointmentEditorLoadingItOnce()
    {
        start();
        std::unique_ptr<StandInEditor> editor;
        int loads = 0;
        // The factory runs on each setting change; it makes the editor only the first time, and
        // loads counts how often that happened.
        SettingChangeRelay relay(&sys, [&]() -> IAppointmentDates * {
            if (!editor) {
                editor = std::make_unique<StandInEditor>();
                ++loads;
            }
            return editor.get();
        });
        sys.raiseSettingChanged();
        QVERIFY(editor);
        // The editor is made but not shown.
        QVERIFY(!editor->isVisible()); // loaded hidden
        QCOMPARE(editor->refreshes, 1);
        sys.raiseSettingChanged();
        QCOMPARE(editor->refreshes, 2);
        QCOMPARE(loads, 1);
        QCOMPARE(fErrorReportCount(), 0);
    }

    void aSettingChangeWithoutAnEditorGoesNowhereAndAMissingOneIsReported()
    {
        start();
        // An empty factory means no editor is wanted: the change is dropped without a report.
        SettingChangeRelay relay(&sys, {});
        sys.raiseSettingChanged();
        QCOMPARE(fErrorReportCount(), 0);
        // A factory that returns null is an error, reported once in a message box naming the
        // handler; the first relay, still alive, stays silent.
        SettingChangeRelay toNoEditor(&sys, []() -> IAppointmentDates * { return nullptr; });
        sys.raiseSettingChanged();
        QCOMPARE(env->msgbox.shown.size(), size_t(1));
        QVERIFY(
            env->msgbox.shown[0].prompt.contains(QStringLiteral("stdFSysInfo.sysInfo_SettingChanged")));
    }

    void theRealLayersLocaleChangeReachesTheEditor()
    {
        start();
        // The real system-information layer is built directly here, in place of the fake in the
        // installed services, to show that a locale change sent to the application reaches the
        // relay.
        QtSystemInfo real;
        StandInEditor editor;
        SettingChangeRelay relay(&real, [&]() -> IAppointmentDates * { return &editor; });
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        QCOMPARE(editor.refreshes, 1);
    }
};

// QTEST_MAIN creates the QApplication the widget tests need and runs every private slot in turn,
// calling cleanup() after each.
QTEST_MAIN(TestSysInfo)
#include "test_sysinfo.moc"
