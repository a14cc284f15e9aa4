#include "stdFAlarmOpts.h"

#include "common/Guard.h"
#include "common/Twips.h"
#include "common/Forms.h"
#include "common/stdBGenlCommon.h"
#include "lcd/PictureBox.h"
#include "lcd/stdCLCD.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/WindowShell.h"
#include "stdFAlarm.h"
#include "timekeeping/TimekeepingState.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>

namespace {

constexpr int kDisplayCount = 4;

void saveOption(const QString &section, const QString &value)
{
    platform::services().settings->saveSetting(gsAppTitle, section, QStringLiteral("1"), value);
}

} // namespace

stdFAlarmOpts::stdFAlarmOpts(IDisplayHost &host, TimekeepingState &tk, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mHost(host), mTk(tk)
{
    const char *loc = "stdFAlarmOpts.Form_Load";
    Step(loc, [&] {
        setObjectName(QStringLiteral("stdFAlarmOpts"));
        setWindowTitle(QStringLiteral("Tollbrook Options"));
        // Modal to the main window only, so that the notification icon still
        // answers (its Exit then asks to close the options first).
        setWindowModality(Qt::WindowModal);
        // 2985 x 1920 twips for the controls; the window manager adds its frame
        // outside, so nothing (the OK button least of all) is cut off.
        setFixedSize(fTwipsToPixels(0, 0, 2985, 1920).size());

        frmLCD = new QGroupBox(QStringLiteral("LCD"), this);
        frmLCD->setObjectName(QStringLiteral("frmLCD"));
        frmLCD->setGeometry(fTwipsToPixels(225, 90, 2532, 684));

        cmdForecolor = new QPushButton(QStringLiteral("Forecolor"), frmLCD);
        cmdForecolor->setObjectName(QStringLiteral("cmdForecolor"));
        cmdForecolor->setToolTip(QStringLiteral("Select LCD forecolor"));
        cmdForecolor->setAutoDefault(false);
        cmdForecolor->setGeometry(fTwipsToPixels(228, 252, 1044, 360));

        cmdBackcolor = new QPushButton(QStringLiteral("Backcolor"), frmLCD);
        cmdBackcolor->setObjectName(QStringLiteral("cmdBackcolor"));
        cmdBackcolor->setToolTip(QStringLiteral("Select LCD backcolor"));
        cmdBackcolor->setAutoDefault(false);
        cmdBackcolor->setGeometry(fTwipsToPixels(1308, 252, 1044, 360));

        ckbxPopups = new QCheckBox(QStringLiteral("Pop Up Messages"), this);
        ckbxPopups->setObjectName(QStringLiteral("ckbxPopups"));
        // Shows the option as it stands, also when the window is built again
        // after its close box unloaded it.
        ckbxPopups->setChecked(mTk.gbPopUpMessages);
        ckbxPopups->setGeometry(fTwipsToPixels(345, 945, 2112, 240));

        cmdOK = new QPushButton(QStringLiteral("OK"), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdOK->setDefault(true);
        cmdOK->setGeometry(fTwipsToPixels(1035, 1350, 945, 360));

        // A check box reports every change of its state, also one made by the
        // program (the main window ticks it at start-up while its loading is set).
        connect(ckbxPopups, &QCheckBox::toggled, this, [this] { ckbxPopups_Click(); });
        connect(cmdForecolor, &QPushButton::clicked, this, [this] { cmdForecolor_Click(); });
        connect(cmdBackcolor, &QPushButton::clicked, this, [this] { cmdBackcolor_Click(); });
        connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
        AddAutostartOption();
    });
    Step(loc, [&] {
        SetFormFonts(this, QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                     QStringLiteral("Arial Narrow"), false);
    });
    Step(loc, [&] { KeepButtonsInsideTheFrame(); });
    RegisterLoadedForm(this);
}

void stdFAlarmOpts::KeepButtonsInsideTheFrame()
{
    // The frame's caption takes the height of its font: the two colour buttons
    // sit below it, inside the border, and the frame grows if it must.
    QStyleOptionGroupBox opt;
    opt.initFrom(frmLCD);
    opt.text = frmLCD->title();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.rect = frmLCD->rect();
    const QRect inside = frmLCD->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                         QStyle::SC_GroupBoxContents, frmLCD);
    int bottom = 0;
    for (QPushButton *b : {cmdForecolor, cmdBackcolor}) {
        if (b->y() < inside.top() + 1)
            b->move(b->x(), inside.top() + 1);
        bottom = std::max(bottom, b->geometry().bottom());
    }
    const int spare = frmLCD->height() - 1 - inside.bottom();
    if (bottom + 2 > inside.bottom())
        frmLCD->resize(frmLCD->width(), bottom + 2 + spare + 1);
}

stdFAlarmOpts::~stdFAlarmOpts()
{
    ForgetLoadedForm(this);
}

void stdFAlarmOpts::ckbxPopups_Click()
{
    if (mHost.loading())
        return;
    QString value;
    if (ckbxPopups->isChecked()) {
        mTk.gbPopUpMessages = true;
        value = QStringLiteral("1");
    } else {
        mTk.gbPopUpMessages = false;
        value = QStringLiteral("0");
    }
    Step("stdFAlarmOpts.ckbxPopups_Click", [&] { saveOption(QStringLiteral("PopUpAlarms"), value); });
}

void stdFAlarmOpts::cmdForecolor_Click()
{
    const char *loc = "stdFAlarmOpts.cmdForecolor_Click";
    Step(loc, [&] { mHost.display(0).SelForeColor(); });
    const std::int32_t c = mHost.display(0).foreColor();
    // Each display on its own: one that fails to redraw does not keep the
    // others from the new colour.
    for (int i = 1; i < kDisplayCount; ++i) {
        Step(loc, [&] {
            mHost.display(i).setForeColor(c);
            mHost.display(i).Redisplay();
        });
    }
    Step(loc, [&] { saveOption(QStringLiteral("ForeColor"), QString::number(c)); });
}

void stdFAlarmOpts::cmdBackcolor_Click()
{
    const char *loc = "stdFAlarmOpts.cmdBackcolor_Click";
    Step(loc, [&] { mHost.display(0).SelBackColor(); });
    const std::int32_t c = mHost.display(0).backColor();
    PictureBox::applyBackColor(mHost.mask(0), c);
    for (int i = 1; i < kDisplayCount; ++i) {
        Step(loc, [&] {
            mHost.display(i).setBackColor(c);
            mHost.display(i).Redisplay();
        });
        PictureBox::applyBackColor(mHost.mask(i), c);
    }
    Step(loc, [&] { saveOption(QStringLiteral("BackColor"), QString::number(c)); });
}

void stdFAlarmOpts::cmdOK_Click()
{
    // Hidden, not unloaded: the window keeps its state for the next showing.
    accept();
}

void stdFAlarmOpts::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RefreshAutostartOption();
    // Centred on its owner, the main window.
    if (QWidget *owner = parentWidget(); owner && owner->isVisible()) {
        const QRect o = owner->frameGeometry();
        move(o.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    // A dialog of the clock, never a taskbar button of its own.
    QTimer::singleShot(0, this, [this] { platform::setSkipTaskbar(this); });
}

void stdFAlarmOpts::closeEvent(QCloseEvent *event)
{
    // The close box unloads the window; shown again it is built afresh.
    ForgetLoadedForm(this);
    deleteLater();
    QDialog::closeEvent(event);
}
