#include "EntryWindows.h"

#include "common/stdBGenlCommon.h"
#include "dialogs/stdFSetCtDn.h"
#include "stdFAlarm.h"

namespace {
// The main window's countdown displays, as the Set Countdown window sees them.
class MainCountdownDisplays final : public QObject, public ICountdownDisplays {
public:
    explicit MainCountdownDisplays(stdFAlarm &main) : QObject(&main), mMain(main) {}
    QString displayCaption(int index) const override { return mMain.displayCaption(index); }
    void setDisplayCaption(int index, const QString &text) override { mMain.setDisplayCaption(index, text); }

private:
    stdFAlarm &mMain;
};
} // namespace

void InstallEntryWindows(stdFAlarm &main)
{
    auto *displays = new MainCountdownDisplays(main);
    laterWindows().setCountdown = [&main, displays]() -> QWidget * {
        if (QWidget *loaded = fLoadedForm(QStringLiteral("stdFSetCtDn")))
            return loaded;
        return new stdFSetCtDn(*displays, FormRefs{goCallerForm, goActiveForm}, &main);
    };
}
