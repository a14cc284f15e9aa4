// The options window: the pop-up option and the display colours, applied to all
// four displays and their mask boxes and saved at once.
#include "LcdTestSupport.h"
#include "TestServices.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "lcd/PictureBox.h"
#include "lcd/stdCLCD.h"
#include "main/stdFAlarm.h"
#include "main/stdFAlarmOpts.h"
#include "platform/ColorDialog.h"
#include "timekeeping/Scheduler.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QtTest>
#include <array>
#include <memory>

namespace {

// The main window's part: four displays in mask boxes, coloured from the
// settings at start-up as the main window does.
struct Host : IDisplayHost {
    // Parent of every mask and box, and the owner that the options window passes to the colour
    // dialog; the digit-colour test checks that the dialog was opened with this widget as its
    // owner.
    QWidget window;
    std::array<PictureBox *, 4> masks{};
    std::array<PictureBox *, 4> boxes{};
    std::array<std::unique_ptr<stdCLCD>, 4> lcds;
    // Returned by loading(); while it is true the options window applies a ticked pop-up box to
    // neither the flag nor the store.
    bool loadingNow = false; // the main window's start-up is running

    // Reads ForeColor and BackColor from section "1" with defaults 65280 and 0, so an empty store
    // gives the initial colour 65280 that the digit-colour test expects; restart() builds a new
    // Host to show that a saved colour is read back.
    explicit Host(TestServices &env)
    {
        const auto fore = CLng(
            env.setting(QStringLiteral("ForeColor"), QStringLiteral("1"), QStringLiteral("65280")));
        const auto back
            = CLng(env.setting(QStringLiteral("BackColor"), QStringLiteral("1"), QStringLiteral("0")));
        // Each display fills a borderless 100 by 20 box inside a 120 by 40 mask, and the mask
        // takes the display's background too, which is the pairing the background test checks
        // after a change.
        for (size_t i = 0; i < 4; ++i) {
            masks[i] = new PictureBox(&window);
            masks[i]->resize(120, 40);
            boxes[i] = new PictureBox(masks[i]);
            boxes[i]->setBorderStyle(0);
            boxes[i]->resize(100, 20);
            lcds[i] = std::make_unique<stdCLCD>();
            lcds[i]->setContainer(boxes[i]);
            lcds[i]->setAlignment(2);
            lcds[i]->setForeColor(fore);
            lcds[i]->setBackColor(back);
            lcds[i]->setAutoSize(1);
            masks[i]->setBackColor(back);
            // The colour tests check that this caption is still shown unchanged after a recolour.
            lcds[i]->setCaption(QStringLiteral("00:00:01"));
        }
    }
    // at() throws std::out_of_range for an index outside 0 to 3, so a wrong index fails loudly
    // instead of reading past the array.
    stdCLCD &display(int index) override { return *lcds.at(size_t(index)); }
    QWidget *mask(int index) override { return masks.at(size_t(index)); }
    bool loading() const override { return loadingNow; }

    // Pixels of the colour in a display's image.
    int pixelsOf(int index, std::int32_t colour) const
    {
        // Counts exact matches on the low 24 bits after vbColorToRgb, so alpha is ignored; for
        // example, colour 0x0000FF (red lowest) counts the pure red pixels, and a count of 0 for
        // the old colour means that none of it is left.
        const QImage &img = boxes[size_t(index)]->image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFFu) == (vbColorToRgb(colour) & 0xFFFFFFu);
        return n;
    }
};

// Members are built in declaration order, so env and the fake dialog exist before restart()
// creates the host and the options window that use them.
struct Rig {
    TestServices env;
    platform::FakeColorDialog colours;
    TimekeepingState tk; // the pop-up option's owner
    std::unique_ptr<Host> host;
    // A QPointer turns null when the options window deletes itself through its close box, so the
    // destructor and restart() may delete it again without harm.
    QPointer<stdFAlarmOpts> opts;

    Rig()
    {
        // The fake dialog is placed in the services before install(), so the colour buttons get
        // the scripted answers instead of opening a real dialog.
        env.services.colorDialog = &colours;
        env.install();
        restart();
    }
    // The options window is deleted first because it refers to the host and tk, which are
    // destroyed after this body runs.
    ~Rig() { delete opts.data(); }
    void restart()
    {
        // The old window goes before the host is replaced; replacing the host destroys its window,
        // which would otherwise delete the options window as a child.
        delete opts.data();
        host = std::make_unique<Host>(env);
        opts = new stdFAlarmOpts(*host, tk, &host->window);
    }
};

} // namespace

class TestAlarmOpts : public QObject {
    Q_OBJECT
private slots:
    void windowAsDesigned()
    {
        Rig rig;
        QCOMPARE(rig.opts->windowTitle(), QStringLiteral("Tollbrook Options"));
        QVERIFY(!rig.opts->ckbxPopups->isChecked());
        QCOMPARE(rig.opts->ckbxPopups->text(), QStringLiteral("Pop Up Messages"));
        QCOMPARE(rig.opts->cmdForecolor->toolTip(), QStringLiteral("Select LCD forecolor"));
        QCOMPARE(rig.opts->cmdBackcolor->toolTip(), QStringLiteral("Select LCD backcolor"));
        QVERIFY(rig.opts->cmdOK->isDefault());
        QVERIFY(
            !(rig.opts->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    // The colour buttons lie inside the LCD frame, below its caption and its
    // border, and the frame ends above the check box.
    void colourButtonsLieInsideTheirFrame()
    {
        Rig rig;
        QGroupBox *frame = rig.opts->frmLCD;
        // Builds the group box's style option by hand so that the style reports the contents and
        // label rectangles that the frame is painted with.
        QStyleOptionGroupBox opt;
        opt.initFrom(frame);
        opt.text = frame->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.rect = frame->rect();
        const QRect inside = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                            QStyle::SC_GroupBoxContents, frame);
        const QRect caption
            = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, frame);
        for (QPushButton *b : {rig.opts->cmdForecolor, rig.opts->cmdBackcolor}) {
            QVERIFY2(inside.contains(b->geometry()), qPrintable(b->text()));
            QVERIFY(b->geometry().top() > caption.bottom());
        }
        QVERIFY(frame->geometry().bottom() < rig.opts->ckbxPopups->geometry().top());
    }

    void popUpBoxWritesItsValueAtOnce()
    {
        Rig rig;
        // Each click toggles the box, writes PopUpAlarms as "1" or "0" at once and sets tk's flag;
        // two clicks must give exactly two writes.
        QTest::mouseClick(rig.opts->ckbxPopups, Qt::LeftButton);
        QCOMPARE(rig.env.setting(QStringLiteral("PopUpAlarms"), QStringLiteral("1")),
                 QStringLiteral("1"));
        QVERIFY(rig.tk.gbPopUpMessages);
        QTest::mouseClick(rig.opts->ckbxPopups, Qt::LeftButton);
        QCOMPARE(rig.env.setting(QStringLiteral("PopUpAlarms"), QStringLiteral("1")),
                 QStringLiteral("0"));
        QVERIFY(!rig.tk.gbPopUpMessages);
        QCOMPARE(rig.env.settings.writes, 2);
    }

    void popUpBoxTickedWhileLoadingWritesNothing()
    {
        Rig rig;
        // The loading flag is raised only around the change: the box shows the tick, but nothing
        // is stored and the flag is not set.
        rig.host->loadingNow = true;
        rig.opts->ckbxPopups->setChecked(true);
        rig.host->loadingNow = false;
        QVERIFY(rig.opts->ckbxPopups->isChecked());
        QVERIFY(!rig.tk.gbPopUpMessages);
        QCOMPARE(rig.env.settings.writes, 0);
    }

    void newDigitColourReachesAllDisplaysAndSurvivesARestart()
    {
        Rig rig;
        // One scripted answer is used for each time the dialog opens; 0x0000FF is red with red in
        // the lowest byte.
        rig.colours.answers = {std::int32_t(0x0000FF)};
        QTest::mouseClick(rig.opts->cmdForecolor, Qt::LeftButton);
        QCOMPARE(rig.colours.opened.size(), size_t(1));
        QCOMPARE(rig.colours.opened[0].initial, 65280);
        QCOMPARE(rig.colours.opened[0].owner, &rig.host->window);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rig.host->display(i).foreColor(), 0x0000FF);
            QVERIFY2(rig.host->pixelsOf(i, 0x0000FF) > 0, qPrintable(QString::number(i)));
            QCOMPARE(rig.host->pixelsOf(i, 65280), 0);
            QCOMPARE(rig.host->display(i).caption(), QStringLiteral("00:00:01"));
        }
        // Colours are saved as decimal text: 0x0000FF is stored as "255".
        QCOMPARE(rig.env.setting(QStringLiteral("ForeColor"), QStringLiteral("1")),
                 QStringLiteral("255"));
        // Rebuilds the displays from the store, as a new start of the program would, so red must
        // appear again.
        rig.restart();
        for (int i = 0; i < 4; ++i)
            QVERIFY(rig.host->pixelsOf(i, 0x0000FF) > 0);
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(0));
    }

    void newBackgroundAlsoColoursTheMaskBoxes()
    {
        Rig rig;
        rig.colours.answers = {std::int32_t(0x400000)};
        QTest::mouseClick(rig.opts->cmdBackcolor, Qt::LeftButton);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rig.host->display(i).backColor(), 0x400000);
            QCOMPARE(rig.host->masks[size_t(i)]->backColor(), 0x400000);
            // 0x400000 with red lowest is blue 0x40, which reads back from the image as 0x000040;
            // it is saved as 4194304.
            QCOMPARE(rig.host->boxes[size_t(i)]->image().pixel(0, 0) & 0xFFFFFFu, 0x000040u);
            // Green digits still present show that the caption was redrawn on the new background.
            QVERIFY(rig.host->pixelsOf(i, 65280) > 0); // caption drawn again
        }
        QCOMPARE(rig.env.setting(QStringLiteral("BackColor"), QStringLiteral("1")),
                 QStringLiteral("4194304"));
    }

    void cancelledDialogKeepsTheColoursAndSavesThemAgain_data()
    {
        QTest::addColumn<bool>("fore");
        QTest::newRow("digits") << true;
        QTest::newRow("background") << false;
    }
    void cancelledDialogKeepsTheColoursAndSavesThemAgain()
    {
        QFETCH(bool, fore);
        Rig rig;
        rig.env.setSetting(QStringLiteral("ForeColor"), QStringLiteral("1"), QStringLiteral("16776960"));
        rig.env.setSetting(QStringLiteral("BackColor"), QStringLiteral("1"), QStringLiteral("128"));
        // The host is rebuilt after the settings are stored so the displays start with these
        // colours rather than the defaults.
        rig.restart();
        // nullopt stands for a cancelled dialog: both colours stay as they were, and the setting
        // holds the unchanged value.
        rig.colours.answers = {std::nullopt};
        QTest::mouseClick(fore ? rig.opts->cmdForecolor : rig.opts->cmdBackcolor, Qt::LeftButton);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rig.host->display(i).foreColor(), 16776960);
            QCOMPARE(rig.host->display(i).backColor(), 128);
            QVERIFY(rig.host->pixelsOf(i, 16776960) > 0);
        }
        QCOMPARE(rig.env.setting(fore ? QStringLiteral("ForeColor") : QStringLiteral("BackColor"),
                                 QStringLiteral("1")),
                 fore ? QStringLiteral("16776960") : QStringLiteral("128"));
    }

    void failingSaveIsReportedAndTheColoursStillApply()
    {
        // Reads always give the default, and every save raises PermissionDenied, to show that a
        // save failure does not stop the colours from applying.
        struct FailingStore final : platform::ISettingsStore {
            QString getSetting(const QString &, const QString &, const QString &,
                               const QString &def) const override
            {
                return def;
            }
            void saveSetting(const QString &, const QString &, const QString &, const QString &) override
            {
                raiseError(ErrorCode::PermissionDenied);
            }
        } failing;
        Rig rig;
        rig.env.services.settings = &failing;
        // install() runs again so the replaced store takes effect for the options window already
        // built.
        rig.env.install();
        rig.colours.answers = {std::int32_t(0x00FFFF)};
        QTest::mouseClick(rig.opts->cmdForecolor, Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rig.host->display(i).foreColor(), 0x00FFFF);
        // Exactly one message box is shown, and it names the click handler that failed.
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(1));
        QVERIFY(
            rig.env.msgbox.shown[0].prompt.contains(QStringLiteral("stdFAlarmOpts.cmdForecolor_Click")));
    }

    void okHidesAndTheCloseBoxUnloads()
    {
        Rig rig;
        rig.opts->show();
        rig.opts->ckbxPopups->setChecked(true);
        QTest::mouseClick(rig.opts->cmdOK, Qt::LeftButton);
        QVERIFY(!rig.opts->isVisible());
        // Runs pending deleteLater calls: OK only hides the window, so it survives with its tick
        // kept, while the close box deletes it and the QPointer becomes null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(rig.opts);
        QVERIFY(fIsLoaded(rig.opts));
        QVERIFY(rig.opts->ckbxPopups->isChecked());
        rig.opts->show();
        rig.opts->close(); // the close box
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(rig.opts.isNull());
    }

    // "Start at login" shows whether the autostart entry exists, each time the
    // window is shown, and a click writes or removes it at once.
    void startAtLoginFollowsTheAutostartEntry()
    {
        QTemporaryDir config;
        // Points the user config folder at a temporary one so the autostart entry is written there
        // and not in the real profile.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString entry = config.filePath(QStringLiteral("autostart/brimwell.desktop"));
        Rig rig;
        QVERIFY(rig.opts->ckbxAutostart->isVisibleTo(rig.opts));
        QVERIFY(!rig.opts->ckbxAutostart->isChecked()); // off by default
        // Below "Pop Up Messages", above OK, inside the window.
        QVERIFY(rig.opts->ckbxAutostart->geometry().top() > rig.opts->ckbxPopups->geometry().bottom());
        QVERIFY(rig.opts->cmdOK->geometry().top() > rig.opts->ckbxAutostart->geometry().bottom());
        QVERIFY(rig.opts->rect().contains(rig.opts->cmdOK->geometry()));

        QTest::mouseClick(rig.opts->ckbxAutostart, Qt::LeftButton);
        QVERIFY(QFile::exists(entry));
        QVERIFY(rig.opts->ckbxAutostart->isChecked());
        QFile f(entry);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // At login the clock goes straight to the notification area.
        QVERIFY(f.readAll().contains(
            "\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) + " --hidden\n"));

        // Removed behind the window's back: the next showing says so.
        rig.opts->show();
        QVERIFY(rig.opts->ckbxAutostart->isChecked());
        rig.opts->hide();
        // The file is removed while the window is hidden; showing it again must re-read the entry
        // instead of keeping the old tick.
        QVERIFY(QFile::remove(entry));
        rig.opts->show();
        QVERIFY(!rig.opts->ckbxAutostart->isChecked());
        // Two clicks write the entry and then remove it; neither one touches the settings store.
        QTest::mouseClick(rig.opts->ckbxAutostart, Qt::LeftButton);
        QTest::mouseClick(rig.opts->ckbxAutostart, Qt::LeftButton);
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!rig.opts->ckbxAutostart->isChecked());
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(0));
        QCOMPARE(rig.env.settings.writes, 0); // the entry is the only record
        qunsetenv("XDG_CONFIG_HOME");
    }

    void startAtLoginThatCannotBeWrittenIsReportedAndStaysOff()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // A plain file named autostart stops the folder from being created, so the write fails;
        // the message names that path and the box stays unticked.
        QFile blocker(config.filePath(QStringLiteral("autostart"))); // a file where the folder goes
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Rig rig;
        QTest::mouseClick(rig.opts->ckbxAutostart, Qt::LeftButton);
        QVERIFY(!rig.opts->ckbxAutostart->isChecked());
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(1));
        QVERIFY(rig.env.msgbox.shown[0].prompt.contains(config.filePath(QStringLiteral("autostart"))));
        qunsetenv("XDG_CONFIG_HOME");
    }
};

// Creates the application object and runs every private slot of TestAlarmOpts as a test.
QTEST_MAIN(TestAlarmOpts)
#include "test_alarmopts.moc"
