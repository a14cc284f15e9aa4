/*
 * Turns the program's argument list into a StartRequest before any other part of the program
 * exists. QCommandLineParser reads the options, and help and version return at once with their
 * text. Otherwise the one optional calendar name is made absolute and checked on disk. Every
 * failure goes through refuse, so each message has the same shape and the same exit status.
 * fCalendarFileProblem runs its checks in a fixed order, and the first that fails names the
 * reason.
 */
#include "CommandLine.h"

#include "events/CalendarCodec.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace startup {

namespace {

const QString kProgram = QStringLiteral("brimwell");

// Wraps a reason in the program's usage-error text: refuse("x") gives "brimwell: x" and then "Try
// 'brimwell --help' for more information.", each line ending in a newline.
StartRequest refuse(const QString &why)
{
    StartRequest r;
    r.action = StartRequest::Action::Refuse;
    r.text = kProgram + QStringLiteral(": ") + why + QStringLiteral("\nTry '") + kProgram
        + QStringLiteral(" --help' for more information.\n");
    return r;
}

} // namespace

QString fProgramVersion()
{
    return QStringLiteral(BRIMWELL_VERSION);
}

QString fCalendarFileProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    // The system's own reason ("permission denied", ...), as the open found it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString().toLower();
    // Size is judged before any read, so an oversized file is refused unread; the limit shows in
    // whole megabytes by integer division.
    if (file.size() > calcodec::kMaxCalendarBytes)
        return QStringLiteral("it is larger than any calendar (%1 MB)")
            .arg(calcodec::kMaxCalendarBytes / (1024 * 1024));
    const QByteArrayView signature = calcodec::fHeaderSignature();
    // Reads at most the signature's length; a shorter file gives fewer bytes and so fails the
    // comparison.
    const QByteArray start = file.read(signature.size());
    if (start != signature)
        return QStringLiteral("not a calendar file");
    return QString();
}

StartRequest fParseCommandLine(const QStringList &arguments, const QString &workingFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tollbrook, a desktop clock with alarms, appointments, countdown and stopwatch.\n"
                       "One clock runs per user and display: a later start brings its window back,\n"
                       "and a calendar named on the command line is opened in it."));
    // In this mode a single dash before a word, as in -hidden, reads as the long option rather
    // than as a run of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    const QCommandLineOption hidden(
        QStringLiteral("hidden"),
        QStringLiteral("Start minimised to the notification area (minimised in the "
                       "ordinary way where there is none). Alarms sound as usual."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(hidden);
    parser.addPositionalArgument(
        QStringLiteral("calendar"),
        QStringLiteral("A calendar file (.cal) to open instead of the most recent one."),
        QStringLiteral("[calendar]"));

    // parse, unlike process, neither prints nor exits, so an unknown option becomes a Refuse
    // carrying Qt's error text.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());

    // Help is tested before version, and both return before any calendar is looked at, so help
    // wins over everything else on the line.
    if (parser.isSet(help)) {
        StartRequest r;
        r.action = StartRequest::Action::Help;
        QString text = parser.helpText();
        // The usage line names the program as it is installed, whatever path
        // started it.
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        text.replace(0, end,
                     QStringLiteral("Usage: ") + kProgram + QStringLiteral(" [options] [calendar]"));
        r.text = text;
        return r;
    }
    if (parser.isSet(version)) {
        StartRequest r;
        r.action = StartRequest::Action::Version;
        r.text = kProgram + QLatin1Char(' ') + fProgramVersion() + QLatin1Char('\n');
        return r;
    }

    const QStringList paths = parser.positionalArguments();
    // Two names are refused outright rather than the first being taken: they give "one calendar at
    // most, not 2".
    if (paths.size() > 1)
        return refuse(QStringLiteral("one calendar at most, not %1").arg(paths.size()));

    StartRequest r;
    r.hidden = parser.isSet(hidden);
    if (!paths.isEmpty()) {
        const QString given = paths.first();
        // An empty argument would otherwise resolve to the working folder itself.
        if (given.isEmpty())
            return refuse(QStringLiteral("the calendar's name is empty"));
        // Relative names resolve against workingFolder, and cleanPath drops . and .. parts, so
        // "../a.cal" given in /home/u/x becomes /home/u/a.cal.
        const QString path = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(given));
        const QString problem = fCalendarFileProblem(path);
        if (!problem.isEmpty())
            return refuse(QStringLiteral("cannot open '%1': %2").arg(given, problem));
        r.calendarPath = path;
    }
    return r;
}

} // namespace startup
