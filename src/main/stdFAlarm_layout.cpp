// The main window's controls and menus: where each control stands (in twips,
// as the window was drawn), its picture, tip and name, and the menu items with
// the commands they run.
#include "stdFAlarm.h"

#include "ButtonPictures.h"
#include "common/Twips.h"
#include "lcd/PictureBox.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>
#include <cmath>

namespace {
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
} // namespace

QRect stdFAlarm::twipsRect(int x, int y, int w, int h) const
{
    return fTwipsToPixels(x, y, w, h);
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
    // The two rows of buttons look alike; a screen reader tells them apart.
    const std::pair<QToolButton *, const char *> spoken[]
        = {{cmdStartCtDn, "Start countdown"}, {cmdPauseCtDn, "Stop countdown"},
           {cmdQuitCtDn, "Clear countdown"},  {cmdStartSWatch, "Start stopwatch"},
           {cmdStopSWatch, "Stop stopwatch"}, {cmdClearSWatch, "Clear stopwatch"}};
    for (const auto &[button, name] : spoken)
        button->setAccessibleName(QString::fromLatin1(name));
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
