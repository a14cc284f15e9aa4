#include "stdFAbout.h"

#include "DialogPlacement.h"
#include "common/Guard.h"
#include "common/Forms.h"
#include "common/stdBGenlCommon.h"
#include "stdFSysInfo.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QString kWarning = QStringLiteral(
    "Warning: This program is protected by copyright law and by international treaties. "
    "Copying or distributing it, in whole or in part, without permission may lead to "
    "civil and criminal penalties and to prosecution under the law.");

// The desktops this build of the program is made for.
QString compatibilityCaption()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("For Microsoft Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("For macOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("For Linux desktops");
#else
    return QStringLiteral("For Unix desktops");
#endif
}

QFont arial(qreal points, bool bold)
{
    // Asks for Arial by name; Qt's font matching picks another family where Arial is not
    // installed.
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel *label(QWidget *parent, const char *name, const QRect &place, const QFont &font,
              Qt::Alignment align = Qt::AlignHCenter | Qt::AlignTop)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // PlainText keeps any text set later from being read as rich text, so it shows literally.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(place);
    l->setFont(font);
    l->setAlignment(align);
    return l;
}

// A label that takes the size of its text, centred where the designed box was centred.
void fitCentred(QLabel *l, const QRect &designed)
{
    // adjustSize comes first so that width() is the text's own width. For example, a 120-pixel
    // text in a box centred at x 200 is moved to x 140, keeping the designed top.
    l->adjustSize();
    l->move(designed.center().x() - l->width() / 2, designed.y());
}

} // namespace

ProgramVersionInfo fProgramVersionInfo()
{
    ProgramVersionInfo v;
    // The version numbers come from build-time macros, not from any file read at run time.
    v.major = BRIMWELL_VERSION_MAJOR;
    v.minor = BRIMWELL_VERSION_MINOR;
    v.revision = BRIMWELL_VERSION_REVISION;
    v.comments = QStringLiteral("Tollbrook 2000");
    v.legalCopyright = QStringLiteral("Copyright \u00A9 2026 the Brimwell developers");
    return v;
}

QString fVersionCaption(int major, int minor, int revision)
{
    // For example, 2, 0, 5 gives "( Version 2.0.5 )".
    return QStringLiteral("( Version %1.%2.%3 )").arg(major).arg(minor).arg(revision);
}

stdFAbout::stdFAbout(QWidget *owner, ShowModal showModal)
    : QDialog(owner,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                  | Qt::WindowTitleHint),
      mShowModal(std::move(showModal))
{
    // Controls are built before the window is registered and before Form_Load, which writes into
    // them.
    Step("stdFAbout.Form_Load", [this] { buildControls(); });
    RegisterLoadedForm(this);
    Form_Load();
}

stdFAbout::~stdFAbout()
{
    ForgetLoadedForm(this);
}

void stdFAbout::buildControls()
{
    setObjectName(QStringLiteral("stdFAbout"));
    setWindowTitle(QStringLiteral("About"));
    QFont f(QStringLiteral("Arial Narrow"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    // Fixed to the designed size, so the window cannot be resized.
    setFixedSize(fTwipsToPixels(0, 0, 6975, 5760).size());

    pbxTitVer = new QFrame(this);
    pbxTitVer->setObjectName(QStringLiteral("pbxTitVer"));
    pbxTitVer->setGeometry(fTwipsToPixels(990, 285, 4920, 1230));
    pbxTitVer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pbxTitVer->setFont(arial(8.25, true));

    // Sits 15 twips inside the sunken frame; the raised panel within the sunken one gives a
    // two-level bevel.
    pbxTitVerInner = new QFrame(pbxTitVer);
    pbxTitVerInner->setObjectName(QStringLiteral("pbxTitVerInner"));
    pbxTitVerInner->setGeometry(fTwipsToPixels(15, 15, 4815, 1140));
    pbxTitVerInner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pbxTitVerInner->setFont(arial(9, true));

    lblTitle = label(pbxTitVerInner, "lblTitle", fTwipsToPixels(45, 75, 4650, 270), arial(12, true));
    lblTitle->setText(QStringLiteral("Title"));
    lblVersion
        = label(pbxTitVerInner, "lblVersion", fTwipsToPixels(30, 390, 4680, 210), arial(8.25, true));
    lblVersion->setText(QStringLiteral("Version"));
    lblCompatibility = label(pbxTitVerInner, "lblCompatibility", fTwipsToPixels(165, 750, 4410, 210),
                             arial(8.25, true));
    lblCompatibility->setText(compatibilityCaption());
    // Centred now on its designed box, and again in Form_Load after the fonts are changed, since
    // the text's width depends on its font.
    fitCentred(lblCompatibility, fTwipsToPixels(165, 750, 4410, 210));

    const QSize iconSize = fTwipsToPixels(0, 0, 480, 480).size();
    // The icon boxes take a fixed designed size; the zero-size twip rectangles supply only their
    // top-left corners.
    imgLeftIcon
        = label(this, "imgLeftIcon", QRect(fTwipsToPixels(315, 600, 0, 0).topLeft(), iconSize), font());
    imgRightIcon = label(this, "imgRightIcon",
                         QRect(fTwipsToPixels(6165, 600, 0, 0).topLeft(), iconSize), font());

    lblDescription
        = label(this, "lblDescription", fTwipsToPixels(1005, 1680, 4905, 510), arial(8.25, true));
    lblDescription->setText(QStringLiteral(" "));
    lblDescription->setWordWrap(true);
    lblCopyRight = label(this, "lblCopyRight", fTwipsToPixels(3090, 2520, 765, 210), arial(8.25, true));
    lblWarning = label(this, "lblWarning", fTwipsToPixels(420, 4005, 6210, 1155), arial(9, false),
                       Qt::AlignLeft | Qt::AlignTop);
    lblWarning->setWordWrap(true);

    // Every button shares one row and one size, and only the left edge differs. The click handler
    // calls the given member through the captured pointer, with this as context, so the connection
    // ends with the window.
    auto button = [this](const char *name, const QString &caption, int left, const QString &tip,
                         void (stdFAbout::*onClick)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(fTwipsToPixels(left, 5190, 1605, 315));
        b->setFont(arial(8.25, false));
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, [this, onClick] { (this->*onClick)(); });
        return b;
    };
    cmdSysInfo = button("cmdSysInfo", QStringLiteral("&System Info..."), 1635,
                        QStringLiteral("Get system information"), &stdFAbout::cmdSysInfo_Click);
    // Turned off so that focus on System Info does not make it the Enter target; OK stays the
    // default button.
    cmdSysInfo->setAutoDefault(false);
    cmdOK = button("cmdOK", QStringLiteral("O&K"), 3720, QStringLiteral("Return to main application"),
                   &stdFAbout::cmdOK_Click);
    cmdOK->setDefault(true);
}

void stdFAbout::Form_Load()
{
    const char *loc = "stdFAbout.Form_Load";
    Step(loc, [this] {
        QWidget *owner = parentWidget();
        // Without an owner there is no icon to borrow, so ObjectNotSet is raised.
        if (!owner)
            raiseError(ErrorCode::ObjectNotSet);
        // At the screen's density: sharp at twice the pixels too.
        const QPixmap icon
            = owner->windowIcon().pixmap(imgLeftIcon->size(), imgLeftIcon->devicePixelRatioF());
        imgLeftIcon->setPixmap(icon);
        imgRightIcon->setPixmap(icon);
    });
    Step(loc, [this] { lblWarning->setText(kWarning); });
    // The version record is read once here and used by the three steps below.
    const ProgramVersionInfo v = fProgramVersionInfo();
    Step(loc, [&] { lblDescription->setText(v.comments); });
    Step(loc, [this] { lblTitle->setText(gsAppTitle); });
    Step(loc, [&] { lblVersion->setText(fVersionCaption(v.major, v.minor, v.revision)); });
    Step(loc, [&] { lblCopyRight->setText(v.legalCopyright); });
    // Fonts are reapplied after the texts are in, which is why the two fitted labels are measured
    // again afterwards.
    Step(loc, [this] {
        SetFormFonts(this, QStringLiteral("Arial"), QStringLiteral("MS Sans Serif"),
                     QStringLiteral("Arial Narrow"), false);
    });
    // The legal line takes the size of its text, centred under the title box.
    Step(loc, [this] { fitCentred(lblCopyRight, fTwipsToPixels(3090, 2520, 765, 210)); });
    Step(loc, [this] { fitCentred(lblCompatibility, fTwipsToPixels(165, 750, 4410, 210)); });
}

void stdFAbout::cmdSysInfo_Click()
{
    Step("stdFAbout.cmdSysInfo_Click", [this] {
        // Reuses the loaded System Info window or makes one; with no ShowModal callback the window
        // is made but not shown.
        stdFSysInfo *info = fSysInfoWindow();
        if (mShowModal)
            mShowModal(info);
    });
}

stdFSysInfo *stdFAbout::fSysInfoWindow()
{
    if (stdFSysInfo *loaded = loadedSysInfoWindow())
        return loaded;
    // The new window is parented to this one.
    mSysInfo = new stdFSysInfo(this);
    return mSysInfo;
}

stdFSysInfo *stdFAbout::loadedSysInfoWindow() const
{
    // A window that still exists but is no longer in the loaded list counts as absent, so a fresh
    // one is made.
    return mSysInfo && fIsLoaded(mSysInfo) ? mSysInfo.data() : nullptr;
}

void stdFAbout::cmdOK_Click()
{
    // UnloadForm takes the window off the loaded list, which closeEvent requires before it accepts
    // the close.
    Step("stdFAbout.cmdOK_Click", [this] { UnloadForm(this); });
}

// QDialog::reject is not called, so neither the rejected() nor the finished() signal is sent.
void stdFAbout::reject() { }

void stdFAbout::paintEvent(QPaintEvent *event)
{
    // The base paint runs first so the outlines and the line are drawn over it.
    QDialog::paintEvent(event);
    QPainter p(this);
    // Outlines drawn inside their rectangles, as the designed shapes are.
    auto outline = [&](int l, int t, int w, int h, const QColor &colour, int penPixels) {
        const QRectF r = fTwipsToPixels(l, t, w, h);
        p.setPen(QPen(colour, penPixels));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen so a thick stroke stays inside. A 2-pixel pen on a rectangle 100
        // pixels wide is drawn on one 98 wide, and its stroke covers pixels 0 to 100.
        const qreal in = penPixels / 2.0;
        p.drawRect(r.adjusted(in, in, -in, -in));
    };
    // Three nested outlines, drawn from the outermost in.
    outline(36, 48, 6900, 5700, QColor(0, 0, 255), 1);
    outline(72, 72, 6828, 5652, QColor(255, 255, 0), 2);
    outline(96, 108, 6780, 5580, QColor(0, 0, 192), 1);
    // The separator line under the description.
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    const int y = fTwipsToPixelsY(2310);
    p.drawLine(QPointF(fTwipsToPixelsX(240), y), QPointF(fTwipsToPixelsX(6705), y));
}

void stdFAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring runs on every show, so a window shown again is centred on wherever the owner now
    // is.
    PlaceOwnedWindow(this);
}

void stdFAbout::closeEvent(QCloseEvent *event)
{
    // There is no close box: the window closes only when it is unloaded (O&K,
    // or every window at shutdown), which takes it off the loaded windows
    // first. Any other request to close, such as the window manager's, is refused.
    if (fIsLoaded(this)) {
        // A loaded window ignores the request and stays both open and in the list.
        event->ignore();
        return;
    }
    // deleteLater defers the deletion to the event loop, so the rest of this handler can still use
    // the window.
    deleteLater();
    // Escape is refused through reject(), so the dialog's own close handling
    // (which rejects) would keep the window open: hide it here.
    hide();
    event->accept();
}
