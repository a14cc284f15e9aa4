#include "stdFAlarm.h"

#include "ButtonPictures.h"
#include "EntryWindows.h"
#include "common/FormPlacement.h"
#include "common/Guard.h"
#include "common/NumberText.h"
#include "common/stdBGenlCommon.h"
#include "datetime/TimeTexts.h"
#include "datetime/stdBDateOps.h"
#include "datetime/SerialDate.h"
#include "events/RecentFiles.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/NotifyIcon.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Timers.h"
#include "platform/Waiter.h"
#include "platform/WindowShell.h"
#include "stdFSysTray.h"
#include "sysinfo/stdFAbout.h"
#include "timekeeping/Scheduler.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <cmath>

bool gbLoading = false;
QPointer<QWidget> goMainForm;
QPointer<QWidget> goActiveForm;
QPointer<QWidget> goCallerForm;
QPointer<QWidget> goFormToShow;

LaterWindows &laterWindows()
{
    static LaterWindows w;
    return w;
}

namespace {
const QString kCaption = QStringLiteral("Tollbrook");

// A frame with a caption, drawn as an etched border whose top line runs
// through the middle of the caption, so that the controls placed near the
// frame's top stand inside the border (some styles draw the border wholly
// below the caption instead).
class CaptionFrame final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFontMetrics fm = fontMetrics();
        const QRect line = rect().adjusted(0, fm.height() / 2, -2, -2);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(line);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(line.translated(1, 1));
        const QRect caption(8, 0, fm.horizontalAdvance(title()) + 4, fm.height());
        p.fillRect(caption, palette().color(QPalette::Window));
        p.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, title());
    }
};

QString setting(const QString &section, const QString &def)
{
    return platform::services().settings->getSetting(gsAppTitle, section, QStringLiteral("1"), def);
}

// Stores the value start-up used in place of one it could not use, so that the
// next start finds a usable value and has nothing to report.
void saveSettingUsed(const QString &section, const QString &value)
{
    Step("stdFAlarm.Form_Load", [&] {
        platform::services().settings->saveSetting(gsAppTitle, section, QStringLiteral("1"), value);
    });
}

// Shows a window modally and returns when it is hidden or unloaded. A window
// with an owner is modal to its owner's line of windows only, which leaves the
// notification icon free to answer (its Clock and Exit hide these windows);
// a modality the window chose itself is kept.
void showModal(QWidget *form)
{
    if (!form)
        return;
    if (form->windowModality() == Qt::NonModal)
        form->setWindowModality(form->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    form->show();
    QPointer<QWidget> guard(form);
    platform::services().waiter->waitUntil([&guard] { return !guard || !guard->isVisible(); });
}
} // namespace

stdFAlarm::stdFAlarm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("stdFAlarm"));
    mnTwipsX = std::max(1, platform::services().desktop->twipsPerPixelX());
    mnTwipsY = std::max(1, platform::services().desktop->twipsPerPixelY());
    // Fixed single border, minimise but no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(kCaption);
    setWindowIcon(pictures::programIcon());
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    buildMenus();
    buildControls();
    InitEditors();
    // A calendar another program changes is followed (read again, or asked
    // about before the next save).
    FollowCalendarFile(*this, this);
    // Fixed size: no resizing and, with most window managers, no maximise.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize(); // the real size before start-up centres the window
}

stdFAlarm::~stdFAlarm()
{
    Form_Terminate();
}

QRect stdFAlarm::twipsRect(int x, int y, int w, int h) const
{
    auto px = [](int tw, int tpp) { return int(std::lround(double(tw) / tpp)); };
    return QRect(px(x, mnTwipsX), px(y, mnTwipsY), px(w, mnTwipsX), px(h, mnTwipsY));
}

void stdFAlarm::place(QWidget *control, const char *name, int x, int y, int w, int h) const
{
    control->setObjectName(QString::fromLatin1(name));
    const QRect r = twipsRect(x, y, w, h);
    if (auto *box = qobject_cast<PictureBox *>(control->parentWidget()))
        box->placeChild(control, r);
    else
        control->setGeometry(r);
}

QToolButton *stdFAlarm::pictureButton(QWidget *parent, const char *name, int x, int y, int w, int h,
                                      int picture, const QString &tip)
{
    auto *b = new QToolButton(parent);
    place(b, name, x, y, w, h);
    const int side = std::min(b->width(), b->height()) - 8;
    b->setIcon(pictures::buttonIcon(static_cast<pictures::Button>(picture), std::max(12, side)));
    b->setIconSize(QSize(side, side));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Places and sizes in twips, relative to the container: the window's client
// area, a frame's top left corner, or a picture box's client area (inside its
// border). Where a control reaches over its container's edge the container cuts
// it off: the toolbar frame starts above the window and ends beyond its right
// edge, so only its lower and left borders show, and the time display starts
// left of its black box.
void stdFAlarm::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    client->setFixedSize(twipsRect(0, 0, 8880, 2685).size());

    using pictures::Button;
    frmToolbar = new QFrame(client);
    frmToolbar->setFrameShape(QFrame::Box);
    frmToolbar->setFrameShadow(QFrame::Sunken);
    place(frmToolbar, "frmToolbar", 105, -60, 9135, 765);
    // As placed, the first button lies over the toolbar's left border and all
    // four lie over its lower border by a pixel.
    cmdSetupAlarms = pictureButton(frmToolbar, "cmdSetupAlarms", 15, 120, 630, 630,
                                   int(Button::SetupAlarms), QStringLiteral("Setup alarms"));
    cmdSetupAppts = pictureButton(frmToolbar, "cmdSetupAppts", 645, 120, 630, 630,
                                  int(Button::SetupAppts), QStringLiteral("Setup appointments"));
    cmdSetupCTDN = pictureButton(frmToolbar, "cmdSetupCTDN", 1275, 120, 630, 630,
                                 int(Button::SetupCountdown), QStringLiteral("Set countdown time"));
    cmdClearMsg = pictureButton(frmToolbar, "cmdClearMsg", 1905, 120, 630, 630,
                                int(Button::ClearMessage), QStringLiteral("Erase Alarm Message"));
    lblMessage = new QLabel(frmToolbar);
    place(lblMessage, "lblMessage", 2625, 345, 6105, 390);
    lblMessage->setFrameShape(QFrame::Box);
    lblMessage->setWordWrap(true);
    lblMessage->setAutoFillBackground(true);
    lblMessage->setBackgroundRole(QPalette::Base);
    lblMessage->setForegroundRole(QPalette::Text);
    // The message is the user's own text: shown as typed, never as formatting.
    lblMessage->setTextFormat(Qt::PlainText);
    // Like the displays: a screen reader reads the text shown as the name and
    // what the line is as the description.
    lblMessage->setAccessibleDescription(QStringLiteral("Alarm Message"));
    lblMsgLabel = new QLabel(QStringLiteral("Alarm Message"), frmToolbar);
    place(lblMsgLabel, "lblMsgLabel", 5040, 135, 1590, 210);

    frmTime = new CaptionFrame(QStringLiteral("Time"), client);
    place(frmTime, "frmTime", 120, 945, 3100, 1620);
    frmCountDown = new CaptionFrame(QStringLiteral("Countdown "), client);
    place(frmCountDown, "frmCountDown", 3390, 945, 2970, 1620);
    frmStopWatch = new CaptionFrame(QStringLiteral("Stopwatch"), client);
    place(frmStopWatch, "frmStopWatch", 6540, 945, 2235, 1620);

    cmdStartCtDn = pictureButton(frmCountDown, "cmdStartCtDn", 735, 255, 540, 450, int(Button::Start),
                                 QStringLiteral("Start/Resume"));
    cmdPauseCtDn = pictureButton(frmCountDown, "cmdPauseCtDn", 1275, 255, 540, 450, int(Button::Pause),
                                 QStringLiteral("Stop"));
    cmdQuitCtDn = pictureButton(frmCountDown, "cmdQuitCtDn", 1815, 255, 540, 450, int(Button::Clear),
                                QStringLiteral("Clear"));
    auto *ctdnBox = new PictureBox(frmCountDown);
    ctdnBox->setBorderStyle(0);
    ctdnBox->setScaleMode(PictureBox::vbPixels);
    place(ctdnBox, "pbxCtDnLCDcontainer", 105, 780, 2745, 795);
    ctdnBox->setBackColor(rgbToColorRef(palette().color(QPalette::Button).rgb()));
    pbxCtDnLCDcontainer = ctdnBox;
    // The titles are sized to their text; their tops lie above the box.
    lblCTDNtimeTitle = new QLabel(QStringLiteral("Time To Count"), pbxCtDnLCDcontainer);
    place(lblCTDNtimeTitle, "lblCTDNtimeTitle", 165, -30, 1050, 195);
    lblCTDNtimeTitle->adjustSize();
    lblCTDNremainTitle = new QLabel(QStringLiteral("Time Remaining"), pbxCtDnLCDcontainer);
    place(lblCTDNremainTitle, "lblCTDNremainTitle", 1455, -30, 1230, 195);
    lblCTDNremainTitle->adjustSize();

    cmdStartSWatch = pictureButton(frmStopWatch, "cmdStartSWatch", 330, 255, 540, 450,
                                   int(Button::Start), QStringLiteral("Start/Resume"));
    cmdStopSWatch = pictureButton(frmStopWatch, "cmdStopSWatch", 870, 255, 540, 450, int(Button::Pause),
                                  QStringLiteral("Stop"));
    cmdClearSWatch = pictureButton(frmStopWatch, "cmdClearSWatch", 1395, 255, 540, 450,
                                   int(Button::Clear), QStringLiteral("Clear"));
    cmdStopSWatch->setEnabled(false);
    cmdClearSWatch->setEnabled(false);
    QFont swFont(QStringLiteral("Arial"));
    swFont.setPointSizeF(8.25);
    swFont.setBold(true);
    for (auto *b : {cmdStartSWatch, cmdStopSWatch, cmdClearSWatch})
        b->setFont(swFont);

    struct Box {
        QWidget *container;
        int mx, my, mw, mh, dx, dy, dw, dh;
        const char *tip;
    };
    const Box boxes[4] = {
        {frmTime, 252, 480, 2592, 792, -90, 165, 2496, 420, "Current time"},
        {pbxCtDnLCDcontainer, 60, 240, 1320, 465, 12, 48, 1236, 300, "Countdown time"},
        {pbxCtDnLCDcontainer, 1410, 240, 1320, 465, 12, 48, 1236, 300, "Countdown time remaining"},
        {frmStopWatch, 210, 1035, 1845, 465, 120, 45, 1485, 300, "Stopwatch time"},
    };
    for (int i = 0; i < 4; ++i) {
        const Box &b = boxes[i];
        auto *maskBox = new PictureBox(b.container);
        place(maskBox, QStringLiteral("pbxLCDmask(%1)").arg(i).toLatin1().constData(), b.mx, b.my, b.mw,
              b.mh);
        maskBox->setBackColor(0);
        auto *disp = new PictureBox(maskBox);
        disp->setBorderStyle(0);
        disp->setAutoRedraw(true);
        if (i == 0 || i == 3)
            disp->setScaleMode(PictureBox::vbPixels);
        place(disp, QStringLiteral("pbxLCDDisp(%1)").arg(i).toLatin1().constData(), b.dx, b.dy, b.dw,
              b.dh);
        disp->setBackColor(0);
        disp->setToolTip(QString::fromLatin1(b.tip));
        connect(disp, &PictureBox::resized, this, [this, i] { pbxLCDDisp_Resize(i); });
        pbxLCDmask[size_t(i)] = maskBox;
        pbxLCDDisp[size_t(i)] = disp;
    }

    connect(cmdSetupAlarms, &QToolButton::clicked, this, [this] { cmdSetupAlarms_Click(); });
    connect(cmdSetupAppts, &QToolButton::clicked, this, [this] { cmdSetupAppts_Click(); });
    connect(cmdSetupCTDN, &QToolButton::clicked, this, [this] { cmdSetupCTDN_Click(); });
    connect(cmdClearMsg, &QToolButton::clicked, this, [this] { cmdClearMsg_Click(); });
    connect(cmdStartCtDn, &QToolButton::clicked, this, [this] { cmdStartCtDn_Click(); });
    connect(cmdPauseCtDn, &QToolButton::clicked, this, [this] { cmdPauseCtDn_Click(); });
    connect(cmdQuitCtDn, &QToolButton::clicked, this, [this] { cmdQuitCtDn_Click(); });
    connect(cmdStartSWatch, &QToolButton::clicked, this, [this] { cmdStartSWatch_Click(); });
    connect(cmdStopSWatch, &QToolButton::clicked, this, [this] { cmdStopSWatch_Click(); });
    connect(cmdClearSWatch, &QToolButton::clicked, this, [this] { cmdClearSWatch_Click(); });
}

void stdFAlarm::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto item = [this](QMenu *m, const char *text, void (stdFAlarm::*handler)()) {
        QAction *a = m->addAction(QString::fromLatin1(text));
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuNew = item(mnuFile, "&New", &stdFAlarm::mnuNew_Click);
    mnuOpen = item(mnuFile, "&Open", &stdFAlarm::mnuOpen_Click);
    mnuSave = item(mnuFile, "&Save", &stdFAlarm::mnuSave_Click);
    mnuSaveAs = item(mnuFile, "Save &As", nullptr);
    connect(mnuSaveAs, &QAction::triggered, this, [this] { mnuSaveAs_Click(); });
    mnuFile->addSeparator();
    mnuCtDn = mnuFile->addMenu(QStringLiteral("&Countdown"));
    mnuStartCtDn = item(mnuCtDn, "&Start", &stdFAlarm::cmdStartCtDn_Click);
    mnuPauseCtDn = item(mnuCtDn, "&Pause", &stdFAlarm::cmdPauseCtDn_Click);
    mnuContinueCtDn = item(mnuCtDn, "&Continue", &stdFAlarm::cmdStartCtDn_Click);
    mnuQuitCtDn = item(mnuCtDn, "&Quit", &stdFAlarm::cmdQuitCtDn_Click);
    mnuSWatch = mnuFile->addMenu(QStringLiteral("&Stopwatch"));
    mnuStartSWatch = item(mnuSWatch, "S&tart", &stdFAlarm::cmdStartSWatch_Click);
    mnuStopSWatch = item(mnuSWatch, "St&op", &stdFAlarm::cmdStopSWatch_Click);
    mnuClearSWatch = item(mnuSWatch, "&Clear", &stdFAlarm::cmdClearSWatch_Click);
    mnuFile->addSeparator();
    mnuClearMsg = item(mnuFile, "C&lear Message", &stdFAlarm::cmdClearMsg_Click);
    mnuFile->addSeparator();
    for (int i = 1; i <= 4; ++i) {
        mnuRecentFile[size_t(i)] = mnuFile->addAction(QString());
        mnuRecentFile[size_t(i)]->setVisible(i == 1);
        connect(mnuRecentFile[size_t(i)], &QAction::triggered, this,
                [this, i] { mnuRecentFile_Click(i); });
    }
    mnusepFileList = mnuFile->addSeparator();
    mnusepFileList->setVisible(false);
    mnuExitAlarm = item(mnuFile, "E&xit", &stdFAlarm::mnuExitAlarm_Click);

    mnuView = bar->addMenu(QStringLiteral("&View"));
    mnuViewYr = item(mnuView, "&Year", nullptr);
    mnuViewMo = item(mnuView, "&Month", nullptr);
    mnusepViewOpts = mnuView->addSeparator();
    mnuClockOpts = item(mnuView, "&Options", &stdFAlarm::mnuClockOpts_Click);

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuMainHelp = item(mnuHelp, "&Contents", &stdFAlarm::mnuMainHelp_Click);
    mnuHelp->addSeparator();
    mnuAbout = item(mnuHelp, "About", &stdFAlarm::mnuAbout_Click);
}

// ---- Start-up ----

void stdFAlarm::Form_Load()
{
    const char *where = "stdFAlarm.Form_Load";
    goActiveForm = this;
    gbLoading = true;
    InitCommon();
    // Every window and message box of the program carries its icon.
    QApplication::setWindowIcon(windowIcon());
    RegisterLoadedForm(this);
    goMainForm = this;
    // The spin steps ask whether the main window is the active one.
    gfnActiveFormIsMain = [] { return goActiveForm && goActiveForm == goMainForm; };
    InstallEntryWindows(*this);
    mnuViewMo->setVisible(false);
    mnuViewYr->setVisible(false);
    mnusepViewOpts->setVisible(false);
    Step(where, [this] {
        auto *tray = new stdFSysTray(this);
        tray->setWindowFlags(Qt::Window); // a window of its own, never shown
        tray->Form_Load();
        connect(tray, &stdFSysTray::clockRequested, this,
                [this] { Step("stdFSysTray.mnuViewClock_Click", [this] { RestoreFromTray(); }); });
        connect(tray, &stdFSysTray::exitRequested, this, [this] {
            if (tmrTollbrook)
                tmrTollbrook->setEnabled(false);
        });
        AddSystrayIcon(tray, 0, 7, windowIcon(), kCaption, 512);
    });
    Step(where, [this] {
        // Without a notification area the window keeps a taskbar button; the
        // tick follows an area that comes or goes later.
        platform::INotifyIcon *icon = platform::services().notifyIcon;
        mbTaskbarButton = !fSystrayAvailable();
        icon->followAvailability();
        connect(icon, &platform::INotifyIcon::availabilityChanged, this,
                [this](bool available) { TrayAvailabilityChanged(available); });
    });
    CenterForm(this);
    mStartPlace = geometry().topLeft();
    Step(where, [] {
        if (auto *s = platform::services().settings)
            s->setWriteFailureHandler([](const QString &reason) {
                fMsgBoxSafe(QStringLiteral("Settings could not be saved: ") + reason
                                + QStringLiteral(".\r\nChanged options and the recent-file list will be "
                                                 "forgotten when the program ends."),
                            platform::MsgBoxStyle::Exclamation, QStringLiteral("NoTitle"));
            });
    });

    // Stored settings that cannot be used are reset to their defaults and all
    // named in one box once start-up is done, rather than one technical report
    // per value.
    QStringList resetSettings;
    auto colourSetting = [&](const QString &section, const QString &def, const QString &what) {
        const QString stored = setting(section, def);
        std::int32_t colour = 0;
        if (!StepQuiet([&] { colour = CLng(stored); })) {
            resetSettings << QStringLiteral("%1 \"%2\": black").arg(what, stored);
            colour = 0;
            saveSettingUsed(section, QStringLiteral("0"));
        }
        return colour;
    };
    const std::int32_t backColor = colourSetting(QStringLiteral("BackColor"), QStringLiteral("0"),
                                                 QStringLiteral("the display background colour"));
    const std::int32_t foreColor = colourSetting(QStringLiteral("ForeColor"), QStringLiteral("65280"),
                                                 QStringLiteral("the display digit colour"));
    for (int i = 0; i < 4; ++i) {
        Step(where, [&] {
            auto lcd = std::make_unique<stdCLCD>();
            lcd->setContainer(pbxLCDDisp[size_t(i)]);
            lcd->setAlignment(2);
            lcd->setForeColor(foreColor);
            lcd->setBackColor(backColor);
            lcd->setAutoSize(1);
            mLCD[size_t(i)] = std::move(lcd);
        });
        Step(where, [&] { pbxLCDmask[size_t(i)]->setBackColor(backColor); });
    }

    // The countdown time: a stored text that is not a time of day falls back to
    // the default, with a word to the user.
    const QString stored = setting(QStringLiteral("CtDnTime"), QStringLiteral("00:00:01"));
    QString T = QStringLiteral("00:00:01");
    Step(where, [&] {
        const QString today = fMonthPosition() == 1 ? FormatDate(fNowDate(), QStringLiteral("m"))
                + fDateSep() + FormatDate(fNowDate(), QStringLiteral("d"))
                                                    : FormatDate(fNowDate(), QStringLiteral("d"))
                + fDateSep() + FormatDate(fNowDate(), QStringLiteral("m"));
        const QString text = today + fDateSep() + FormatDate(fNowDate(), QStringLiteral("yyyy"))
            + QLatin1Char(' ') + stored;
        if (stored.trimmed().isEmpty() || !fIsDateText(text)) {
            resetSettings
                << QStringLiteral("the countdown time \"%1\" (not a time of day): 00:00:01").arg(stored);
            saveSettingUsed(QStringLiteral("CtDnTime"), T);
            return;
        }
        T = FormatDate(CDateText(text), QStringLiteral("hh:mm:ss"));
    });

    Step(where, [&] {
        auto &s = platform::services();
        CtDnARH = std::make_unique<platform::CountdownTimer>(*s.timers, *s.clock);
        CtDnARH->setInterval(250);
        CtDnARH->setDuration(fHMSToMs(T));
        connect(CtDnARH.get(), &platform::CountdownTimer::Tick, this,
                [this](std::int32_t left) { CtDnARH_Tick(left); });
    });
    Step(where, [&] {
        auto &s = platform::services();
        tmrShowOtherForm = std::make_unique<platform::PeriodicTimer>(*s.timers, *s.clock);
        tmrShowOtherForm->setInterval(10);
        connect(tmrShowOtherForm.get(), &platform::PeriodicTimer::Timer, this,
                [this] { tmrShowOtherForm_Timer(); });
        // The tick comes just after each new second of the wall clock (and once
        // at once), so the idle clock wakes once a second.
        tmrTollbrook = std::make_unique<platform::WallSecondTimer>(*s.timers, *s.clock);
        connect(tmrTollbrook.get(), &platform::WallSecondTimer::Timer, this,
                [this](std::int32_t ms) { tmrTollbrook_Timer(ms); });
        tmrTollbrook->setEnabled(true);
    });
    setDisplayCaption(3, QStringLiteral("00:00:00:00"));
    InitTimekeeping();
    if (mCountdown)
        Step(where, [&] { mCountdown->setTimeToCount(fHMSToMs(T)); });
    cmdStartCtDn->setEnabled(true);
    cmdQuitCtDn->setEnabled(false);
    cmdPauseCtDn->setEnabled(false);
    SetFormFonts(this, QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                 QStringLiteral("Arial Narrow"), false);
    ShowAtStart();
    Step(where, [this] {
        if (setting(QStringLiteral("PopUpAlarms"), QStringLiteral("1")) == QLatin1String("1"))
            SetPopUpOption(true);
    });
    mnuAbout->setText(QStringLiteral("About ") + gsAppTitle + QStringLiteral("..."));
    Step(where, [&] {
        // A damaged count of recent files is named here with the rest.
        const RecentFileCount recent = fRecentFileCount();
        if (!recent.usable) {
            resetSettings << QStringLiteral("the number of recent files \"%1\": %2")
                                 .arg(recent.stored)
                                 .arg(recent.count)
                    + (recent.count > 0 ? QStringLiteral(" (the files listed)") : QString());
            SaveRecentFileCount(recent.count);
        }
    });
    if (!resetSettings.isEmpty()) {
        fMsgBoxSafe(QStringLiteral("Some settings could not be used as stored and were reset:")
                        + QStringLiteral("\r\n") + QStringLiteral("   ")
                        + resetSettings.join(QStringLiteral("\r\n   ")),
                    platform::MsgBoxStyle::Exclamation, QStringLiteral("NoTitle"));
    }
    gbLoading = false;
    OpenStartCalendar();
}

void stdFAlarm::setStartOptions(bool hidden, const QString &calendarPath)
{
    mbStartHidden = hidden;
    msStartCalendar = calendarPath;
}

void stdFAlarm::ShowAtStart()
{
    if (!mbStartHidden) {
        show();
        if (isVisible())
            activateWindow();
        return;
    }
    // Minimised from the start: the window is never shown where the icon
    // stands for it, and shows only its taskbar button where there is none.
    mbMinimised = true;
    if (fSystrayAvailable())
        SetCaptionTime();
    else
        showMinimized();
}

void stdFAlarm::OpenStartCalendar()
{
    if (!msStartCalendar.isEmpty()) {
        OpenCalendarFile(msStartCalendar);
        msStartCalendar.clear();
    } else {
        // The listed calendar is read now, not when the window first becomes
        // active: a desktop may never activate it (a clock started at login),
        // and its alarms must sound all the same. Becoming active later only
        // refreshes the recent-file menu.
        ActivateCalendarFiles();
    }
    // Reading names the calendar in the caption; minimised, it shows the time.
    if (mbMinimised)
        SetCaptionTime();
}

// ---- Becoming active ----

void stdFAlarm::Form_Activate()
{
    const char *where = "stdFAlarm.Form_Activate";
    goActiveForm = this;
    Step(where,
         [this] { ModifySystrayIcon(fSysTrayWindow(), 0, 7, windowIcon(), mTrayTip.text(), 512); });
    // The recent-file menu is refreshed; with no file listed a new calendar is
    // started, otherwise the listed one is read the first time only.
    ActivateCalendarFiles();
}

bool stdFAlarm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !mbUnloading) {
        CentreFramedWindow();
        Form_Activate();
    }
    if (e->type() == QEvent::Show) {
        // The icon stands for the window; without it the window keeps its
        // taskbar button.
        QTimer::singleShot(0, this, [this] { platform::setSkipTaskbar(this, !mbTaskbarButton); });
    }
    return QMainWindow::event(e);
}

void stdFAlarm::CentreFramedWindow()
{
    // Start-up centres the window before the window manager has given it a
    // frame, so the title bar is left out of the height and the window stands
    // a little high; restoring from the notification area centres the framed
    // window. Once the frame is known, centre the framed window as a restore
    // would, unless the window has been moved since start-up.
    if (mbCentredFramed || !isVisible() || QMainWindow::isMinimized())
        return;
    if (frameGeometry().size() == geometry().size())
        return; // no frame known yet (or none at all)
    mbCentredFramed = true;
    if (geometry().topLeft() == mStartPlace)
        CenterForm(this);
}

// ---- The clock tick ----

void stdFAlarm::tmrTollbrook_Timer(std::int32_t)
{
    const char *where = "stdFAlarm.tmrTollbrook_Timer";
    // The wall-second timer ticks once in each second (and once more at once
    // when it is enabled again), so every tick does the whole work. Local time
    // is read once here and handed to every part of the tick: each reading
    // asks the time-zone database (a look at the zone file) again.
    const QDateTime now = platform::services().clock->nowLocal();
    ScanEvents(now);
    Step(where, [] { platform::services().notifyIcon->followAvailability(); });
    mTrayTip.refresh(*this, now);
    if (mTickCadence)
        mTickCadence->Review(now);
    if (!mbMinimised) {
        Step(where, [&] {
            QString text = fDateToStdTimeStr(fTimeOfDay(fWholeSeconds(now)), true);
            text.chop(1);
            setDisplayCaption(0, text);
        });
        return;
    }
    keepCaptionMinuteAt(now);
}

namespace {
int minuteOfDay(const QDateTime &t)
{
    return t.time().hour() * 60 + t.time().minute();
}
} // namespace

void stdFAlarm::SetCaptionTime()
{
    captionTimeAt(platform::services().clock->nowLocal());
}

void stdFAlarm::captionTimeAt(const QDateTime &now)
{
    Step("stdFAlarm.SetCaptionTime", [&] {
        setWindowTitle(fDateToStdTimeStr(fTimeOfDay(fWholeSeconds(now)), false));
        mnCaptionMinute = minuteOfDay(now);
    });
}

void stdFAlarm::keepCaptionMinute()
{
    keepCaptionMinuteAt(platform::services().clock->nowLocal());
}

void stdFAlarm::keepCaptionMinuteAt(const QDateTime &now)
{
    Step("stdFAlarm.tmrTollbrook_Timer", [&] {
        if (mnCaptionMinute != minuteOfDay(now))
            captionTimeAt(now);
    });
}

// ---- Minimise and restore ----

void stdFAlarm::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && !mbUnloading)
        Form_Resize();
}

void stdFAlarm::Form_Resize()
{
    if (QMainWindow::isMinimized()) {
        mbMinimised = true;
        // Without a notification area the icon could not bring the window back,
        // so the window then stays minimised in the ordinary way.
        if (fSystrayAvailable()) {
            // Hiding inside the state change confuses some window managers; do it
            // as soon as the event is over.
            QTimer::singleShot(0, this, [this] {
                if (mbMinimised)
                    hide();
            });
        }
        SetCaptionTime();
        if (mTickCadence)
            mTickCadence->Review();
        return;
    }
    mbMinimised = false;
    if (mTickCadence)
        mTickCadence->Review();
    // Display 0 is drawn again at once rather than at the next second: the
    // timer enabled anew ticks at once.
    if (tmrTollbrook && tmrTollbrook->enabled())
        tmrTollbrook->setEnabled(true);
    setWindowTitle(kCaption);
    mnCaptionMinute = -1;
    if (gbLoading)
        return;
    show();
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void stdFAlarm::TrayAvailabilityChanged(bool available)
{
    Step("stdFAlarm.TrayAvailabilityChanged", [&] {
        mbTaskbarButton = !available;
        if (available) {
            AddSystrayIcon(fSysTrayWindow(), 0, 7, windowIcon(), mTrayTip.text(), 512);
            // Minimised, the window lives in the icon again.
            if (mbMinimised)
                hide();
        } else {
            DeleteSystrayIcon(fSysTrayWindow(), 0);
            // A window hidden in the area that went away comes back minimised,
            // with its taskbar button as the way back.
            if (mbMinimised && !isVisible())
                showMinimized();
        }
        if (isVisible())
            platform::setSkipTaskbar(this, !mbTaskbarButton);
    });
}

void stdFAlarm::RestoreFromTray()
{
    mbMinimised = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    CenterForm(this);
    show();
    Form_Resize();
}

// ---- Display box resized ----

void stdFAlarm::pbxLCDDisp_Resize(int index)
{
    Step("stdFAlarm.pbxLCDDisp_Resize", [&] {
        if (index == 0) {
            const int h = int(std::lround(450.0 / mnTwipsY));
            if (pbxLCDDisp[0]->height() != h)
                pbxLCDDisp[0]->resize(pbxLCDDisp[0]->width(), h);
        } else if (mLCD[size_t(index)]) {
            mLCD[size_t(index)]->Redisplay();
        }
    });
}

// ---- Deferred modal show ----

void stdFAlarm::ShowOtherForm(QWidget *caller, QWidget *form)
{
    if (!form)
        return;
    goCallerForm = caller;
    goFormToShow = form;
    if (tmrShowOtherForm)
        tmrShowOtherForm->setEnabled(true);
}

std::function<void(QWidget *)> &modalShower()
{
    static std::function<void(QWidget *)> shower = showModal;
    return shower;
}

void stdFAlarm::tmrShowOtherForm_Timer()
{
    const char *where = "stdFAlarm.tmrShowOtherForm_Timer";
    tmrShowOtherForm->setEnabled(false);
    QWidget *C = goCallerForm.data();
    QWidget *S = goFormToShow.data();
    if (!S)
        return;
    Step(where, [&] { S->move(fPlaceOverCaller(C, S)); });
    Step(where, [&] { modalShower()(S); });
}

// ---- Commands that open windows or end the program ----

void stdFAlarm::cmdSetupAlarms_Click()
{
    Step("stdFAlarm.cmdSetupAlarms_Click", [this] {
        if (auto &f = laterWindows().alarmEditor)
            ShowOtherForm(this, f());
    });
}

void stdFAlarm::cmdSetupAppts_Click()
{
    Step("stdFAlarm.cmdSetupAppts_Click", [this] {
        if (auto &f = laterWindows().appointmentEditor)
            ShowOtherForm(this, f());
    });
}

void stdFAlarm::cmdSetupCTDN_Click()
{
    cmdQuitCtDn_Click();
    Step("stdFAlarm.cmdSetupCTDN_Click", [this] {
        if (auto &f = laterWindows().setCountdown)
            ShowOtherForm(this, f());
    });
}

void stdFAlarm::mnuAbout_Click()
{
    Step("stdFAlarm.mnuAbout_Click", [this] {
        const auto showModal = [](QWidget *w) { modalShower()(w); };
        modalShower()(fAboutWindow(this, showModal));
    });
}

void stdFAlarm::mnuMainHelp_Click()
{
    Step("stdFAlarm.mnuMainHelp_Click",
         [this] { platform::services().desktop->helpShowContents(fHelpFilePath(), this); });
}

void stdFAlarm::mnuExitAlarm_Click()
{
    ExitApp();
}

// ---- Shutdown ----

void stdFAlarm::closeEvent(QCloseEvent *e)
{
    // Closing is never refused. The first close runs the unload; the close that
    // ExitApp's unloading sends again finds it under way.
    e->accept();
    if (!mbUnloading)
        Form_Unload();
}

void stdFAlarm::Form_Unload()
{
    mbUnloading = true;
    AskToSaveCalendar();
    // The next start reports the appointments that fall due from here on.
    SaveScannedUpTo();
    for (auto &lcd : mLCD)
        lcd.reset();
    if (auto *tray = fSysTrayWindow())
        DeleteSystrayIcon(tray, 0);
    ExitApp();
}

void stdFAlarm::Form_Terminate()
{
    if (CtDnARH) {
        CtDnARH->setEnabled(false);
        CtDnARH.reset();
    }
    mTickCadence.reset();
    if (tmrTollbrook) {
        tmrTollbrook->setEnabled(false);
        tmrTollbrook.reset();
    }
    if (tmrShowOtherForm)
        tmrShowOtherForm.reset();
}

// ---- Window services for the calendar commands ----

QString stdFAlarm::recentFileCaption(int index) const
{
    return index >= 1 && index <= 4 ? mnuRecentFile[size_t(index)]->text() : QString();
}

void stdFAlarm::setRecentFileCaption(int index, const QString &caption)
{
    if (index >= 1 && index <= 4)
        mnuRecentFile[size_t(index)]->setText(caption);
}

bool stdFAlarm::recentFileVisible(int index) const
{
    return index >= 1 && index <= 4 && mnuRecentFile[size_t(index)]->isVisible();
}

void stdFAlarm::setRecentFileVisible(int index, bool visible)
{
    if (index >= 1 && index <= 4)
        mnuRecentFile[size_t(index)]->setVisible(visible);
}

bool stdFAlarm::recentFileSeparatorVisible() const
{
    return mnusepFileList->isVisible();
}

void stdFAlarm::setRecentFileSeparatorVisible(bool visible)
{
    mnusepFileList->setVisible(visible);
}

void stdFAlarm::setWindowCaption(const QString &caption)
{
    setWindowTitle(caption);
    mnCaptionMinute = -1;
    // Minimised, the caption shows the time of day; the next tick may be a
    // minute away.
    if (mbMinimised)
        SetCaptionTime();
}

// ---- Window services for timekeeping ----

bool stdFAlarm::isMainWindowVisible() const
{
    return isVisible() && !mbMinimised;
}

void stdFAlarm::setMessageCaption(const QString &text)
{
    // The line's accessible name is the message: setting it announces the
    // change to a screen reader (once; the label announces its own text only
    // while it has no name of its own).
    lblMessage->setAccessibleName(text);
    lblMessage->setText(text);
}

void stdFAlarm::showCalendarNote(const QString &text)
{
    setMessageCaption(text);
}

QString stdFAlarm::messageCaption() const
{
    return lblMessage->text();
}

void stdFAlarm::focusControl(Control c)
{
    QWidget *w = c == CmdPauseCtDn ? cmdPauseCtDn : cmdStopSWatch;
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

void stdFAlarm::setDisplayCaption(int index, const QString &text)
{
    if (index < 0 || index > 3 || !mLCD[size_t(index)])
        return;
    // Only a changed caption is drawn again.
    if (mLCD[size_t(index)]->caption() == text)
        return;
    mLCD[size_t(index)]->setCaption(text);
}

QString stdFAlarm::displayCaption(int index) const
{
    if (index < 0 || index > 3 || !mLCD[size_t(index)])
        return QString();
    return mLCD[size_t(index)]->caption();
}

void stdFAlarm::showCountdownState(CountdownState s)
{
    // Each countdown control in each state: 1 on, 0 off, -1 left as it is.
    // Columns: Cleared, Running, Paused, Finished.
    struct Row {
        QObject *control;
        int on[4];
    };
    const Row rows[] = {
        {cmdStartCtDn, {1, 0, 1, 1}},  {cmdPauseCtDn, {0, 1, 0, 0}}, {cmdQuitCtDn, {0, 1, 1, -1}},
        {mnuStartCtDn, {1, 0, -1, 1}}, {mnuPauseCtDn, {0, 1, 0, 0}}, {mnuContinueCtDn, {0, 0, 1, 0}},
        {mnuQuitCtDn, {0, 1, 1, -1}},
    };
    if (mTickCadence)
        mTickCadence->Review();
    for (const Row &r : rows) {
        const int on = r.on[int(s)];
        if (on < 0)
            continue;
        if (auto *a = qobject_cast<QAction *>(r.control))
            a->setEnabled(on == 1);
        else if (auto *w = qobject_cast<QWidget *>(r.control))
            w->setEnabled(on == 1);
    }
}

void stdFAlarm::showStopwatchState(StopwatchState s)
{
    if (mTickCadence)
        mTickCadence->Review();
    // The stopwatch's menu items stay on; its buttons follow the state.
    switch (s) {
    case StopwatchState::Cleared:
        cmdStartSWatch->setEnabled(true);
        cmdStopSWatch->setEnabled(false);
        cmdClearSWatch->setEnabled(false);
        break;
    case StopwatchState::Running:
        cmdStopSWatch->setEnabled(true);
        cmdClearSWatch->setEnabled(true);
        break;
    case StopwatchState::Stopped:
        cmdStopSWatch->setEnabled(false);
        break;
    }
}

// ---- Window services for the options window ----

stdCLCD &stdFAlarm::display(int index)
{
    return *mLCD.at(size_t(index));
}

QWidget *stdFAlarm::mask(int index)
{
    return pbxLCDmask.at(size_t(index));
}
