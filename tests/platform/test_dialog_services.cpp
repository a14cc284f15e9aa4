// The Open and Save As dialogs and the colour dialog, the tests' ones and the
// real ones side by side: the same user action (a name typed, the read-only
// box ticked, a colour picked, a custom colour defined, Cancel) gives the same
// answer from both, so a test that runs on the fake learns what the program
// would get from the real dialog.
#include "platform/QtColorDialog.h"
#include "platform/Fakes.h"
#include "platform/QtFileDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using OptionalColour = std::optional<std::int32_t>;
using ColourDefinitions = std::vector<std::pair<int, std::int32_t>>; // (place, colour)

namespace {

// What the user does in a file dialog.
struct FileAction {
    bool accept = false;
    QString typed;       // the name typed into the name box; relative to the dialog's folder or absolute
    bool tick = false;   // ticks the read-only box, when there is one
    bool replace = true; // answer to "replace the existing file?", when the dialog asks
};

enum class Kind {
    Open,             // an Open dialog with the read-only box
    OpenNoBox,        // an Open dialog without the box
    OpenMustExist,    // an Open dialog for an existing file only
    SaveWithExtension // a Save As dialog that adds ".cal" to a bare name
};

platform::FileDialogRequest requestOf(Kind kind, const QString &folder)
{
    platform::FileDialogRequest r;
    r.filters = {{QStringLiteral("Calendar Files (*.cal)"), QStringLiteral("*.cal")},
                 {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
    r.initialFolder = folder;
    r.save = kind == Kind::SaveWithExtension;
    r.showReadOnlyBox = kind == Kind::Open || kind == Kind::OpenMustExist;
    r.fileMustExist = kind == Kind::OpenMustExist;
    if (kind == Kind::SaveWithExtension || kind == Kind::OpenMustExist)
        r.defaultExtension = QStringLiteral("cal");
    return r;
}

// Presses the button of the message box the dialog shows (the question before
// a file is replaced, the warning about a missing file), once it is up.
void answerDialogsBox(bool yes)
{
    QTimer::singleShot(0, [yes] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton *b = box->button(yes ? QMessageBox::Yes : QMessageBox::No))
            b->click();
        else
            box->reject();
    });
}

// Does `action` in the real dialog once it is open: types the name, ticks the
// box, presses Enter and answers the dialog's own question; a dialog that is
// still open after that (it refused the name) is cancelled, as a user gives up.
void actOnRealFileDialog(const FileAction &action, bool &seen)
{
    QTimer::singleShot(0, [action, &seen] {
        QFileDialog *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        seen = true;
        const QPointer<QFileDialog> guard(dialog);
        if (action.tick)
            if (auto *box = dialog->findChild<QCheckBox *>())
                box->setChecked(true);
        if (!action.accept) {
            dialog->reject();
            return;
        }
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(action.typed);
        answerDialogsBox(action.replace);
        QTest::keyClick(name, Qt::Key_Return);
        if (guard && guard->isVisible())
            guard->reject();
    });
}

QString touch(const QString &path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("Tollbrook\n");
    return path;
}

// What the user does in the colour dialog.
struct ColourAction {
    OptionalColour pick; // the colour chosen; nothing is Cancel
    ColourDefinitions define;
};

// Picks the colour, defines the custom colours and accepts or cancels the real
// dialog once it is open; `startedOn` receives the colour it opened on.
void actOnRealColourDialog(const ColourAction &action, std::optional<std::int32_t> &startedOn)
{
    QTimer::singleShot(0, [action, &startedOn] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const QColor c = dialog->currentColor();
        startedOn = c.red() | (c.green() << 8) | (c.blue() << 16);
        for (const auto &[place, colour] : action.define)
            QColorDialog::setCustomColor(
                place, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        if (!action.pick) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        const std::int32_t p = *action.pick;
        dialog->setCurrentColor(QColor(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
        dialog->accept();
    });
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(OptionalColour)
Q_DECLARE_METATYPE(ColourDefinitions)

class TestDialogServices : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        touch(mDir.filePath(QStringLiteral("week.cal")));
        touch(mDir.filePath(QStringLiteral("notes.txt")));
        touch(mDir.filePath(QStringLiteral("kept.cal")));
    }

    void bothFileDialogsAnswerAlike_data()
    {
        QTest::addColumn<bool>("real");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("path"); // relative to the dialog's folder
        QTest::addColumn<bool>("readOnly");
        struct Row {
            const char *name;
            Kind kind;
            bool accept;
            const char *typed;
            bool tick;
            bool replace;
            bool chosen;
            const char *path;
            bool readOnly;
        };
        const Row rows[] = {
            {"open, a file by name", Kind::Open, true, "week.cal", false, true, true, "week.cal", false},
            {"open, read-only ticked", Kind::Open, true, "week.cal", true, true, true, "week.cal", true},
            {"open, by its full path", Kind::Open, true, "@/notes.txt", false, true, true, "notes.txt",
             false},
            {"open, cancelled", Kind::Open, false, "week.cal", true, true, false, "", false},
            {"open without the box, tick tried", Kind::OpenNoBox, true, "week.cal", true, true, true,
             "week.cal", false},
            {"open an existing file, bare name", Kind::OpenMustExist, true, "week", false, true, true,
             "week.cal", false},
            {"open an existing file, none by that name", Kind::OpenMustExist, true, "nothing.cal", false,
             true, false, "", false},
            {"save, a bare name", Kind::SaveWithExtension, true, "monday", false, true, true,
             "monday.cal", false},
            {"save, a name with its own extension", Kind::SaveWithExtension, true, "monday.txt", false,
             true, true, "monday.txt", false},
            {"save, read-only tick tried", Kind::SaveWithExtension, true, "monday", true, true, true,
             "monday.cal", false},
            {"save over a file, replaced", Kind::SaveWithExtension, true, "kept", false, true, true,
             "kept.cal", false},
            {"save over a file, not replaced", Kind::SaveWithExtension, true, "kept", false, false,
             false, "", false},
            {"save, cancelled", Kind::SaveWithExtension, false, "monday", false, true, false, "", false},
        };
        for (bool real : {false, true})
            for (const Row &r : rows)
                QTest::addRow("%s: %s", real ? "real" : "fake", r.name)
                    << real << r.kind << r.accept << QString::fromUtf8(r.typed) << r.tick << r.replace
                    << r.chosen << QString::fromUtf8(r.path) << r.readOnly;
    }
    void bothFileDialogsAnswerAlike()
    {
        QFETCH(bool, real);
        QFETCH(Kind, kind);
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(bool, tick);
        QFETCH(bool, replace);
        QFETCH(bool, chosen);
        QFETCH(QString, path);
        QFETCH(bool, readOnly);
        typed.replace(QLatin1Char('@'), mDir.path());
        const FileAction action{accept, typed, tick, replace};
        const platform::FileDialogRequest request = requestOf(kind, mDir.path());

        platform::FileDialogAnswer answer;
        if (real) {
            bool seen = false;
            actOnRealFileDialog(action, seen);
            platform::QtFileDialogs dialogs;
            answer = dialogs.run(request);
            QVERIFY(seen);
        } else {
            platform::FakeFileDialogs dialogs;
            dialogs.answers.push_back(action.accept ? platform::FakeFileDialogs::choose(typed, tick)
                                                    : platform::FakeFileDialogs::cancel());
            dialogs.replaceExisting = replace;
            answer = dialogs.run(request);
            QCOMPARE(dialogs.requests.size(), size_t(1));
        }
        QCOMPARE(answer.chosen, chosen);
        QCOMPARE(answer.path, chosen ? mDir.filePath(path) : QString());
        QCOMPARE(answer.readOnlyTicked, readOnly);
    }

    void bothColourDialogsAnswerAlike_data()
    {
        QTest::addColumn<bool>("real");
        QTest::addColumn<std::int32_t>("initial");
        QTest::addColumn<OptionalColour>("pick");
        QTest::addColumn<ColourDefinitions>("define");
        QTest::addColumn<OptionalColour>("result");
        struct Row {
            const char *name;
            std::int32_t initial;
            OptionalColour pick;
            ColourDefinitions define;
            OptionalColour result;
        };
        const Row rows[] = {
            {"a colour picked", 0x00FF40, 0x332211, {}, 0x332211},
            {"the colour it opened on", 0x123456, 0x123456, {}, 0x123456},
            {"cancelled", 0x00FF40, std::nullopt, {}, std::nullopt},
            {"custom colours defined, then a pick",
             0xFFFFFF,
             0x0000FF,
             {{0, 0x0A0B0C}, {15, 0x00FF00}},
             0x0000FF},
            {"custom colours defined, then cancelled", 0, std::nullopt, {{3, 0x445566}}, std::nullopt},
        };
        for (bool real : {false, true})
            for (const Row &r : rows)
                QTest::addRow("%s: %s", real ? "real" : "fake", r.name)
                    << real << r.initial << r.pick << r.define << r.result;
    }
    void bothColourDialogsAnswerAlike()
    {
        QFETCH(bool, real);
        QFETCH(std::int32_t, initial);
        QFETCH(OptionalColour, pick);
        QFETCH(ColourDefinitions, define);
        QFETCH(OptionalColour, result);

        // The custom colours the caller offers, one of them with bits above
        // red, green and blue (a caller's own marker): the dialog knows colours
        // only.
        platform::CustomColors offered;
        for (size_t i = 0; i < offered.size(); ++i)
            offered[i] = std::int32_t(0x010101 * i);
        offered[7] = std::int32_t(0x7F102030);
        platform::CustomColors custom = offered;

        std::optional<std::int32_t> startedOn;
        std::optional<std::int32_t> answer;
        if (real) {
            actOnRealColourDialog(ColourAction{pick, define}, startedOn);
            platform::QtColorDialog dialog;
            answer = dialog.chooseColor(nullptr, initial, custom);
        } else {
            platform::FakeColorDialog dialog;
            dialog.answers.push_back(pick);
            dialog.defineCustom = define;
            answer = dialog.chooseColor(nullptr, initial, custom);
            QCOMPARE(dialog.opened.size(), size_t(1));
            startedOn = dialog.opened[0].initial;
        }
        QCOMPARE(startedOn, std::optional<std::int32_t>(initial));
        QCOMPARE(answer, result);
        // Custom colours come back as the user left them, cancelled or not.
        platform::CustomColors expected = offered;
        expected[7] &= 0xFFFFFF;
        for (const auto &[place, colour] : define)
            expected[size_t(place)] = colour;
        for (size_t i = 0; i < custom.size(); ++i)
            QVERIFY2(custom[i] == expected[i],
                     qPrintable(QStringLiteral("custom colour %1: %2, expected %3")
                                    .arg(i)
                                    .arg(custom[i], 6, 16, QLatin1Char('0'))
                                    .arg(expected[i], 6, 16, QLatin1Char('0'))));
    }
};

QTEST_MAIN(TestDialogServices)
#include "test_dialog_services.moc"
