/*
 * Keeps the recent-file list in the settings store under the app title, with the count under
 * "Number" and the entries under "1" to "4", and mirrors it in the window's menu items. Each store
 * and window call runs inside Step with a location name. UpdateRecentFileList, RemoveRecentFile
 * and fRecentFileEntry read the count through fRecentFileCount, so a damaged count is handled the
 * same way in each. Update shifts entries down to put the path in slot 1, and Remove shifts them
 * up over the entry it takes out.
 */
#include "RecentFiles.h"

#include "CalendarWindow.h"
#include "common/Guard.h"
#include "common/NumberText.h"
#include "common/stdBGenlCommon.h"
#include "platform/Services.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kSection = QStringLiteral("RecentFiles");
const QString kNumber = QStringLiteral("Number");

platform::ISettingsStore &store()
{
    return *platform::services().settings;
}

QString appName()
{
    return gsAppTitle;
}

QString entry(int i)
{
    // A missing entry reads as "0", which the counting fallback treats as the end of the list.
    return store().getSetting(appName(), kSection, QString::number(i), QStringLiteral("0"));
}

void setEntry(int i, const QString &value)
{
    store().saveSetting(appName(), kSection, QString::number(i), value);
}

} // namespace

RecentFileCount fRecentFileCount()
{
    RecentFileCount result;
    result.stored = store().getSetting(appName(), kSection, kNumber, QStringLiteral("0"));
    const std::optional<double> n = fParseNumber(result.stored);
    if (n && std::isfinite(*n)) {
        // "2.6" gives 3, "7" gives 4 and "-1" gives 0, each with usable false. "3" gives 3 and
        // stays usable.
        const double nearest = std::clamp(std::nearbyint(*n), 0.0, double(kRecentFileSlots));
        result.count = int(nearest);
        result.usable = nearest == *n;
        return result;
    }
    // Not a number: the entries that are there are the list.
    result.usable = false;
    // Counts the entries from slot 1 up to the first one that is empty or "0".
    while (result.count < kRecentFileSlots) {
        const QString e = entry(result.count + 1);
        if (e.isEmpty() || e == QLatin1String("0"))
            break;
        ++result.count;
    }
    return result;
}

void SaveRecentFileCount(int count)
{
    Step("stdBGenlCommon.UpdateRecentFileList", [&] {
        store().saveSetting(appName(), kSection, kNumber,
                            QString::number(std::clamp(count, 0, kRecentFileSlots)));
    });
}

QString fRecentFileEntry(int i)
{
    QString result;
    Step("stdBGenlCommon.UpdateRecentFileList", [&] {
        if (i >= 1 && i <= fRecentFileCount().count)
            result = entry(i);
    });
    return result;
}

void UpdateRecentFileList(ICalendarWindow &window, const QString &path)
{
    constexpr const char *here = "stdBGenlCommon.UpdateRecentFileList";
    int c = 0;
    Step(here, [&] { c = fRecentFileCount().count; });
    if (!path.isEmpty()) {
        int k = 0;
        // If the path is listed twice, the later position is the one kept in k.
        for (int i = 1; i <= c; ++i) {
            Step(here, [&] {
                if (entry(i) == path)
                    k = i;
            });
        }
        if (k == 0) {
            // Working from the bottom up moves each entry one place down before the entry above it
            // is copied over it, which frees slot 1.
            for (int i = c; i >= 1; --i)
                Step(here, [&] { setEntry(i + 1, entry(i)); });
            Step(here, [&] {
                // From an empty list the stored count becomes 1 while c stays 0, so the menu code
                // below shows the path in item 1 alone.
                if (c <= 0) {
                    store().saveSetting(appName(), kSection, kNumber, QStringLiteral("1"));
                } else if (c < kRecentFileSlots) {
                    store().saveSetting(appName(), kSection, kNumber, QString::number(c + 1));
                    c = c + 1;
                } else {
                    store().saveSetting(appName(), kSection, kNumber, QString::number(kRecentFileSlots));
                }
            });
        } else {
            // The entries above the path move down one, over its old slot, and the count stays.
            // For A, B, C with the path C, the list becomes C, A, B.
            for (int i = k - 1; i >= 1; --i)
                Step(here, [&] { setEntry(i + 1, entry(i)); });
        }
        Step(here, [&] { setEntry(1, path); });
    }

    Step(here, [&] {
        if (!window.recentFileSeparatorVisible())
            window.setRecentFileSeparatorVisible(true);
    });

    // Only items 1..c are set here. Items past c keep their current visibility.
    if (c != 0) {
        for (int i = 1; i <= c; ++i) {
            Step(here, [&] {
                // Item 1 shows the path just listed even if the store failed to keep it.
                window.setRecentFileCaption(i, i == 1 && !path.isEmpty() ? path : entry(i));
                window.setRecentFileVisible(i, true);
            });
        }
    } else {
        Step(here, [&] {
            window.setRecentFileCaption(1, path);
            window.setRecentFileVisible(1, true);
        });
    }
}

void RemoveRecentFile(ICalendarWindow &window, const QString &path)
{
    constexpr const char *here = "stdBGenlCommon.RemoveRecentFile";
    int c = 0;
    Step(here, [&] { c = fRecentFileCount().count; });
    int k = 0;
    for (int i = 1; i <= c; ++i)
        Step(here, [&] {
            if (entry(i) == path)
                k = i;
        });
    if (k == 0)
        return;
    // The entries below the removed one move up. For A, B, C without B, the list is A, C with a
    // count of 2.
    for (int i = k; i < c; ++i)
        Step(here, [&] { setEntry(i, entry(i + 1)); });
    SaveRecentFileCount(c - 1);
    // Items 1..c-1 are read back from the store after the shift.
    for (int i = 1; i < c; ++i)
        Step(here, [&] { window.setRecentFileCaption(i, entry(i)); });
    Step(here, [&] {
        // The last item goes; with the list empty, item 1 stays, empty.
        if (c > 1) {
            window.setRecentFileVisible(c, false);
        } else {
            window.setRecentFileCaption(1, QString());
            window.setRecentFileVisible(1, true);
        }
    });
}
