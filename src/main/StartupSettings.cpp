/*
 * Reads the display colours and the countdown time when the main window starts, each through
 * StartSetting. A stored value that cannot be used is replaced by a default, that default is
 * written back under the same section, and a line naming the value is added to the caller's reset
 * list. ReadStartupSettings fills one StartupSettings. ReviewRecentFileCount adds its own lines to
 * that same list. ReportResetSettings then shows every line in one box, so it has to run after
 * both.
 */
#include "StartupSettings.h"

#include "common/Guard.h"
#include "common/NumberText.h"
#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"
#include "events/RecentFiles.h"
#include "platform/Services.h"
#include "platform/Settings.h"

namespace {
// Step reports failures under this name, the same one Form_Load uses for its own steps.
constexpr const char *kWhere = "stdFAlarm.Form_Load";

// Stores the value start-up used in place of one it could not use, so that the
// next start finds a usable value and has nothing to report.
void saveSettingUsed(const QString &section, const QString &value)
{
    Step(kWhere, [&] {
        platform::services().settings->saveSetting(gsAppTitle, section, QStringLiteral("1"), value);
    });
}

std::int32_t colourSetting(StartupSettings &s, const QString &section, const QString &def,
                           const QString &what)
{
    const QString stored = StartSetting(section, def);
    std::int32_t colour = 0;
    // A stored text that CLng cannot convert makes StepQuiet return false: "abc" for BackColor
    // adds the line `the display background colour "abc": black`, and "0" is stored for the next
    // start.
    if (!StepQuiet([&] { colour = CLng(stored); })) {
        s.reset << QStringLiteral("%1 \"%2\": black").arg(what, stored);
        colour = 0;
        saveSettingUsed(section, QStringLiteral("0"));
    }
    return colour;
}

// The countdown time: a stored text that is not a time of day falls back to
// the default.
QString countdownSetting(StartupSettings &s)
{
    const QString stored = StartSetting(QStringLiteral("CtDnTime"), QStringLiteral("00:00:01"));
    QString T = QStringLiteral("00:00:01");
    Step(kWhere, [&] {
        // The month and day are placed in the order fMonthPosition reports (1 puts the month
        // first), so the whole text is in the form fIsDateText checks.
        const QString today = fMonthPosition() == 1 ? FormatDate(fNowDate(), QStringLiteral("m"))
                + fDateSep() + FormatDate(fNowDate(), QStringLiteral("d"))
                                                    : FormatDate(fNowDate(), QStringLiteral("d"))
                + fDateSep() + FormatDate(fNowDate(), QStringLiteral("m"));
        const QString text = today + fDateSep() + FormatDate(fNowDate(), QStringLiteral("yyyy"))
            + QLatin1Char(' ') + stored;
        // An empty or unreadable time leaves T at the default and stores that default.
        if (stored.trimmed().isEmpty() || !fIsDateText(text)) {
            s.reset
                << QStringLiteral("the countdown time \"%1\" (not a time of day): 00:00:01").arg(stored);
            saveSettingUsed(QStringLiteral("CtDnTime"), T);
            return;
        }
        // A time that reads correctly is written back out in hh:mm:ss form, whatever form it was
        // stored in.
        T = FormatDate(CDateText(text), QStringLiteral("hh:mm:ss"));
    });
    return T;
}
} // namespace

QString StartSetting(const QString &section, const QString &def)
{
    return platform::services().settings->getSetting(gsAppTitle, section, QStringLiteral("1"), def);
}

StartupSettings ReadStartupSettings()
{
    StartupSettings s;
    s.backColor = colourSetting(s, QStringLiteral("BackColor"), QStringLiteral("0"),
                                QStringLiteral("the display background colour"));
    s.foreColor = colourSetting(s, QStringLiteral("ForeColor"), QStringLiteral("65280"),
                                QStringLiteral("the display digit colour"));
    s.countdownTime = countdownSetting(s);
    return s;
}

void ReviewRecentFileCount(QStringList &reset)
{
    Step(kWhere, [&] {
        // A damaged count of recent files is named with the rest.
        const RecentFileCount recent = fRecentFileCount();
        if (!recent.usable) {
            reset << QStringLiteral("the number of recent files \"%1\": %2")
                         .arg(recent.stored)
                         .arg(recent.count)
                    + (recent.count > 0 ? QStringLiteral(" (the files listed)") : QString());
            SaveRecentFileCount(recent.count);
        }
    });
}

void ReportResetSettings(const QStringList &reset)
{
    // With nothing reset, no box is shown at all.
    if (reset.isEmpty())
        return;
    fMsgBoxSafe(QStringLiteral("Some settings could not be used as stored and were reset:")
                    + QStringLiteral("\r\n") + QStringLiteral("   ")
                    + reset.join(QStringLiteral("\r\n   ")),
                platform::MsgBoxStyle::Exclamation, QStringLiteral("NoTitle"));
}
