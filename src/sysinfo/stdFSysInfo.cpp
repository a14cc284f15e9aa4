#include "stdFSysInfo.h"

#include "DialogPlacement.h"
#include "common/Guard.h"
#include "common/Forms.h"
#include "common/stdBGenlCommon.h"
#include "stdCSystem.h"

#include <QCloseEvent>
#include <QLabel>
#include <QIcon>
#include <QPushButton>
#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString yesNo(bool b)
{
    return b ? QStringLiteral("Yes") : QStringLiteral("No");
}

// A folder without its closing separator; a folder the system could not tell
// has nothing to cut, which is a failure of the statement that asked.
QString withoutLastCharacter(const QString &folder)
{
    if (folder.isEmpty())
        raiseError(ErrorCode::InvalidCall);
    return folder.left(folder.size() - 1);
}

} // namespace

QString stdFSysInfo::fTitles(bool unixFamily)
{
    // The two folder lines show the program's own folder and its settings
    // folder; Windows calls them by its own folders' names, a Unix system
    // by what they are.
    const char *programFolder = unixFamily ? "Program Folder: " : "Windows Directory: ";
    const char *settingsFolder = unixFamily ? "Settings Folder: " : "System Directory: ";
    QString t;
    for (const char *line : {"Total Memory:", "Free Memory:", "Windows Version:", "MS-DOS Version:",
                             "Coprocessor:", "Under 32-bit:", "Paging:", "Processor: ", "Mode: ",
                             programFolder, settingsFolder, "Computer Name: ", "User ID: "})
        t += QString::fromLatin1(line) + kCrLf;
    return t;
}

QString stdFSysInfo::fSpokenPairs(const QString &titles, const QString &values)
{
    const QStringList t = titles.split(kCrLf);
    const QStringList v = values.split(kCrLf);
    QStringList pairs;
    for (qsizetype i = 0; i < std::min(t.size(), v.size()); ++i)
        if (!t[i].trimmed().isEmpty())
            pairs << t[i].trimmed() + QLatin1Char(' ') + v[i].trimmed();
    return pairs.join(QLatin1Char('\n'));
}

stdFSysInfo::stdFSysInfo(QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                  | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    Step("stdFSysInfo.Form_Load", [this] {
        setObjectName(QStringLiteral("stdFSysInfo"));
        setWindowTitle(QStringLiteral("System Information"));
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(8.25);
        setFont(f);
        setFixedSize(fTwipsToPixels(0, 0, 4800, 3390).size());

        // The machine's facts (its name, the user's name) shown as they are.
        lblTitles = new QLabel(this);
        lblTitles->setObjectName(QStringLiteral("lblTitles"));
        lblTitles->setTextFormat(Qt::PlainText);
        lblTitles->move(fTwipsToPixelsX(285), fTwipsToPixelsY(105));

        lblData = new QLabel(this);
        lblData->setObjectName(QStringLiteral("lblData"));
        lblData->setTextFormat(Qt::PlainText);
        lblData->move(fTwipsToPixelsX(1845), fTwipsToPixelsY(120));

        cmdOk = new QPushButton(QStringLiteral("&Close"), this);
        cmdOk->setObjectName(QStringLiteral("cmdOk"));
        cmdOk->setToolTip(QStringLiteral("Return to main program"));
        cmdOk->setDefault(true);
        cmdOk->setGeometry(fTwipsToPixels(3555, 2835, 1035, 375));
        connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    });
    RegisterLoadedForm(this);
    Form_Load();
}

stdFSysInfo::~stdFSysInfo()
{
    ForgetLoadedForm(this);
}

void stdFSysInfo::Form_Load()
{
    const char *loc = "stdFSysInfo.Form_Load";
    // No icon of its own (not even the owner's, which a window without one shows).
    Step(loc, [this] { setWindowIcon(QIcon()); });
    QString values, titles;
    Step(loc, [&] {
        values = ShowSys();
        lblData->setText(values);
    });
    Step(loc, [&] {
        titles = fTitles(mSystem && mSystem->UnixFamily());
        lblTitles->setText(titles);
    });
    // Two columns on the screen; a reader reads each title with its value.
    Step(loc, [&] {
        lblTitles->setAccessibleName(windowTitle());
        lblData->setAccessibleName(fSpokenPairs(titles, values));
    });
    Step(loc, [this] {
        SetFormFonts(this, QStringLiteral("Arial"), QStringLiteral("MS Sans Serif"),
                     QStringLiteral("Arial Narrow"), false);
    });
    Step(loc, [this] { FitToColumns(); });
}

QString stdFSysInfo::ShowSys()
{
    const char *loc = "stdFSysInfo.ShowSys";
    QString s;
    Step(loc, [this] { mSystem = std::make_unique<stdCSystem>(); });
    const stdCSystem *sys = mSystem.get();
    if (!sys)
        return s;
    Step(loc, [&] { s += QString::number(sys->TotalMemory()) + QStringLiteral(" KB") + kCrLf; });
    Step(loc, [&] { s += QString::number(sys->FreeMemory()) + QStringLiteral(" KB") + kCrLf; });
    Step(loc, [&] { s += sys->OS() + kCrLf; });
    Step(loc, [&] {
        s += QString::number(sys->DosMajor()) + QLatin1Char('.') + QString::number(sys->DosMinor())
            + kCrLf;
    });
    Step(loc, [&] { s += yesNo(sys->HasCoprocessor()) + kCrLf; });
    Step(loc, [&] { s += yesNo(sys->IsUnder32()) + kCrLf; });
    Step(loc, [&] { s += yesNo(sys->HasPaging()) + kCrLf; });
    Step(loc, [&] { s += sys->Processor() + kCrLf; });
    Step(loc, [&] { s += sys->Mode() + kCrLf; });
    // Both folders in one statement: when one cannot be told, neither line shows.
    Step(loc, [&] {
        const QString windowsDir = withoutLastCharacter(sys->WindowsDir());
        const QString systemDir = withoutLastCharacter(sys->SystemDir());
        s += windowsDir + kCrLf + systemDir + kCrLf;
    });
    Step(loc, [&] { s += sys->ComputerName() + kCrLf; });
    Step(loc, [&] { s += sys->UserID() + kCrLf; });
    return s;
}

void stdFSysInfo::FitToColumns()
{
    // Both columns take the size of their text. Values longer than the
    // designed width (paths, a distribution's name) widen the window rather
    // than being cut off; the Close button keeps its place at the lower right.
    lblTitles->adjustSize();
    lblData->adjustSize();
    const QSize designed = fTwipsToPixels(0, 0, 4800, 3390).size();
    const QRect button = fTwipsToPixels(3555, 2835, 1035, 375);
    const int rightMargin = designed.width() - button.right();
    const int bottomMargin = designed.height() - button.bottom();
    // The line break after the last line adds an empty line to each label,
    // which the button may cover.
    auto textBottom = [](const QLabel *l) {
        return l->geometry().bottom()
            - (l->text().endsWith(QLatin1Char('\n')) ? l->fontMetrics().lineSpacing() : 0);
    };
    const int columnsRight = std::max(lblTitles->geometry().right(), lblData->geometry().right());
    const int columnsBottom = std::max(textBottom(lblTitles), textBottom(lblData));
    const int width = std::max(designed.width(), columnsRight + fTwipsToPixelsX(285));
    const int buttonTop = std::max(button.top(), columnsBottom + fTwipsToPixelsY(60));
    const int height = std::max(designed.height(), buttonTop + button.height() + bottomMargin - 1);
    setFixedSize(width, height);
    cmdOk->move(width - rightMargin - button.width() + 1, height - bottomMargin - button.height() + 1);
}

void stdFSysInfo::cmdOk_Click()
{
    Step("stdFSysInfo.cmdOk_Click", [this] { UnloadForm(this); });
}

void stdFSysInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PlaceOwnedWindow(this);
}

void stdFSysInfo::closeEvent(QCloseEvent *event)
{
    // The close box unloads the window, as the Close button does.
    ForgetLoadedForm(this);
    deleteLater();
    QDialog::closeEvent(event);
}
