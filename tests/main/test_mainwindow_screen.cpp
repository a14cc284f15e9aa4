// What the main window shows: every control at its place in twips at 96 and at
// 120 dots per inch, the black boxes' borders whole around their displays,
// digits clear of their boxes' edges, and the countdown's finishing minute
// agreeing with the time display.
#include "datetime/SerialDate.h"
#include "events/stdBAlarmOrCal.h"
#include "lcd/PictureBox.h"
#include "main/stdFAlarm.h"
#include "TestServices.h"
#include "timekeeping/stdBAlarm.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

namespace {
// A control's place and size in twips within its container ("client" is the
// window's client area, below the menu bar), and what of it the table fixes
// (labels sized to their text have only their place fixed).
struct Place {
    const char *control;
    const char *container;
    int x, y, w, h;
    enum Check {
        PlaceAndSize,
        PlaceOnly,
        SizeOnly
    } check;
};
constexpr auto All = Place::PlaceAndSize;

const Place kPlaces[] = {
    // The client area's place is below the menu bar; its size is fixed.
    {"client", "stdFAlarm", 0, 0, 8880, 2685, Place::SizeOnly},
    {"frmToolbar", "client", 105, -60, 9135, 765, All},
    {"cmdSetupAlarms", "frmToolbar", 15, 120, 630, 630, All},
    {"cmdSetupAppts", "frmToolbar", 645, 120, 630, 630, All},
    {"cmdSetupCTDN", "frmToolbar", 1275, 120, 630, 630, All},
    {"cmdClearMsg", "frmToolbar", 1905, 120, 630, 630, All},
    {"lblMessage", "frmToolbar", 2625, 345, 6105, 390, All},
    {"lblMsgLabel", "frmToolbar", 5040, 135, 1590, 210, All},
    {"frmTime", "client", 120, 945, 3100, 1620, All},
    {"pbxLCDmask(0)", "frmTime", 252, 480, 2592, 792, All},
    // 450 high, not 420: the window sets the time display's height when the box is sized.
    {"pbxLCDDisp(0)", "pbxLCDmask(0)", -90, 165, 2496, 450, All},
    {"frmCountDown", "client", 3390, 945, 2970, 1620, All},
    {"cmdStartCtDn", "frmCountDown", 735, 255, 540, 450, All},
    {"cmdPauseCtDn", "frmCountDown", 1275, 255, 540, 450, All},
    {"cmdQuitCtDn", "frmCountDown", 1815, 255, 540, 450, All},
    {"pbxCtDnLCDcontainer", "frmCountDown", 105, 780, 2745, 795, All},
    {"lblCTDNtimeTitle", "pbxCtDnLCDcontainer", 165, -30, 1050, 195, Place::PlaceOnly},
    {"lblCTDNremainTitle", "pbxCtDnLCDcontainer", 1455, -30, 1230, 195, Place::PlaceOnly},
    {"pbxLCDmask(1)", "pbxCtDnLCDcontainer", 60, 240, 1320, 465, All},
    {"pbxLCDDisp(1)", "pbxLCDmask(1)", 12, 48, 1236, 300, All},
    {"pbxLCDmask(2)", "pbxCtDnLCDcontainer", 1410, 240, 1320, 465, All},
    {"pbxLCDDisp(2)", "pbxLCDmask(2)", 12, 48, 1236, 300, All},
    {"frmStopWatch", "client", 6540, 945, 2235, 1620, All},
    {"cmdStartSWatch", "frmStopWatch", 330, 255, 540, 450, All},
    {"cmdStopSWatch", "frmStopWatch", 870, 255, 540, 450, All},
    {"cmdClearSWatch", "frmStopWatch", 1395, 255, 540, 450, All},
    {"pbxLCDmask(3)", "frmStopWatch", 210, 1035, 1845, 465, All},
    {"pbxLCDDisp(3)", "pbxLCDmask(3)", 120, 45, 1485, 300, All},
};

// A colour with red in the lowest byte, as the settings hold it.
constexpr int kBlueBack = 0xFF0000;
} // namespace

class TestMainWindowScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> env;
    std::unique_ptr<Session> session; // each start makes a fresh one
    QPointer<stdFAlarm> w;

    void start(int twipsPerPixel, const QDateTime &now = QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)),
               const std::function<void(TestServices &)> &prepare = {})
    {
        env = std::make_unique<TestServices>(now);
        env->desktop.tppX = env->desktop.tppY = twipsPerPixel;
        // The standard chimes lie in the program's folder, as after a build
        // (the build puts them beside the tests too).
        for (int i = 0; i < 4; ++i) {
            const QString path = fStandardChimePath(i);
            QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                    + QFileInfo(path).fileName(),
                                path));
        }
        if (prepare)
            prepare(*env);
        session = std::make_unique<Session>();
        session->modalShow = [](QWidget *) {};
        w = new stdFAlarm(*session);
        w->Form_Load();
        QCoreApplication::processEvents();
    }

    QWidget *control(const char *name) const
    {
        if (QLatin1String(name) == QLatin1String("stdFAlarm"))
            return w;
        return w->findChild<QWidget *>(QString::fromLatin1(name));
    }

    // The first and last rows of `img` that hold pixels of colour `rgb`, or -1.
    static std::pair<int, int> rowsWith(const QImage &img, QRgb rgb)
    {
        int first = -1, last = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return {first, last};
    }

private slots:
    void cleanup()
    {
        if (w) {
            ForgetLoadedForm(w);
            delete w.data();
        }
        env.reset();
    }

    // Each control where its table puts it: within half a pixel of its place in
    // twips, relative to its container (a picture box's client area inside its
    // border), at 15 and at 12 twips per pixel.
    void controlsStandAtTheirPlaces_data()
    {
        QTest::addColumn<int>("twipsPerPixel");
        QTest::addColumn<int>("index");
        for (int tpp : {15, 12})
            for (int i = 0; i < int(std::size(kPlaces)); ++i)
                QTest::addRow("%d dpi %s", 1440 / tpp, kPlaces[i].control) << tpp << i;
    }
    void controlsStandAtTheirPlaces()
    {
        QFETCH(int, twipsPerPixel);
        QFETCH(int, index);
        const Place &p = kPlaces[index];
        start(twipsPerPixel);
        w->show();
        QWidget *c = control(p.control);
        QVERIFY2(c, p.control);
        QWidget *container = c->isWindow() ? nullptr : c->parentWidget();
        if (QLatin1String(p.container) == QLatin1String("stdFAlarm"))
            QCOMPARE(c->window(), static_cast<QWidget *>(w.data()));
        else
            QCOMPARE(container, control(p.container));
        QRect r = c->geometry();
        if (auto *box = qobject_cast<PictureBox *>(container))
            r.translate(-box->clientOrigin());
        const int half = twipsPerPixel / 2;
        auto near = [&](int px, int twips) { return std::abs(px * twipsPerPixel - twips) <= half; };
        const QString where = QStringLiteral("%1 at %2,%3 %4x%5 px")
                                  .arg(QLatin1String(p.control))
                                  .arg(r.x())
                                  .arg(r.y())
                                  .arg(r.width())
                                  .arg(r.height());
        if (p.check != Place::SizeOnly)
            QVERIFY2(near(r.x(), p.x) && near(r.y(), p.y), qPrintable(where));
        if (p.check != Place::PlaceOnly) {
            QVERIFY2(near(r.width(), p.w) && near(r.height(), p.h), qPrintable(where));
        } else {
            // Sized to its text.
            auto *label = qobject_cast<QLabel *>(c);
            QVERIFY(label);
            QVERIFY2(r.width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(where));
        }
    }

    // The time display reaches left of its black box; the box's border stays
    // whole all round each display, and only the client area shows the display.
    void lcdBoxBordersAreWhole_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 4; ++i)
            QTest::addRow("display %d", i) << i;
    }
    void lcdBoxBordersAreWhole()
    {
        QFETCH(int, index);
        start(15, QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)), [](TestServices &e) {
            e.setSetting(QStringLiteral("BackColor"), QStringLiteral("1"), QString::number(kBlueBack));
        });
        w->show();
        env->clock.advance(300);
        PictureBox *box = w->pbxLCDmask[size_t(index)];
        const int b = box->borderPixels();
        QCOMPARE(b, 2);
        const QImage img = box->grab().toImage();
        const QRgb back = vbColorToRgb(kBlueBack) & 0xFFFFFF;
        int broken = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool onBorder = x < b || y < b || x >= img.width() - b || y >= img.height() - b;
                if (onBorder && (img.pixel(x, y) & 0xFFFFFF) == back)
                    ++broken;
            }
        QCOMPARE(broken, 0);
        // The display's visible part lies inside the client area.
        PictureBox *disp = w->pbxLCDDisp[size_t(index)];
        const QRegion seen
            = (disp->mask().isEmpty() ? QRegion(disp->rect()) : disp->mask()).translated(disp->pos());
        QVERIFY(box->clientRect().contains(seen.boundingRect()));
    }

    // Lit digits keep at least three pixels from the top and the bottom of
    // the client area of their black box.
    void digitsClearTheirBoxEdges_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 4; ++i)
            QTest::addRow("display %d", i) << i;
    }
    void digitsClearTheirBoxEdges()
    {
        QFETCH(int, index);
        start(15, QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)), [](TestServices &e) {
            e.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), QStringLiteral("08:08:08"));
        });
        w->show();
        env->clock.advance(300);
        w->cmdStartSWatch_Click();
        env->clock.advance(8080);
        PictureBox *box = w->pbxLCDmask[size_t(index)];
        const QImage img = box->grab(box->clientRect()).toImage();
        const auto [first, last] = rowsWith(img, vbColorToRgb(65280));
        QVERIFY2(first >= 0, "no lit segment");
        const QString gaps
            = QStringLiteral("%1 px above, %2 px below").arg(first).arg(img.height() - 1 - last);
        QVERIFY2(first >= 3 && img.height() - 1 - last >= 3, qPrintable(gaps));
    }

    // A countdown ending in the last second of the day: display 0 reads
    // 11:59:59 P and the message names 11:59 PM, not the next minute.
    void finishedAtAgreesWithTheTimeDisplay()
    {
        start(15, QDateTime(QDate(2026, 12, 12), QTime(23, 59, 58, 700)), [](TestServices &e) {
            e.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), QStringLiteral("00:00:01"));
        });
        // A first alarm with its chime: the end plays it at once (without one
        // it beeps for half a second, and the clock goes on past midnight).
        session->calendar.setEvents(
            {fFreshHeader(1),
             EventRecord{QStringLiteral("Alarm"), fDateFromParts(1899, 12, 30, 6, 0).days(),
                         QStringLiteral("first"), -1, fStandardChimePath(0)}});
        w->cmdStartCtDn_Click();
        env->clock.advance(1000); // 23:59:59.700
        QCOMPARE(w->displayCaption(2), QStringLiteral("00:00:00"));
        QCOMPARE(w->displayCaption(0), QStringLiteral("11:59:59 P"));
        QCOMPARE(w->messageCaption(), QStringLiteral("Countdown finished at 11:59 PM"));
    }
};

QTEST_MAIN(TestMainWindowScreen)
#include "test_mainwindow_screen.moc"
