#include "Autostart.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace platform {

bool autostartAvailable()
{
    return !autostartFolder().isEmpty();
}

QString autostartEntryPath()
{
    const QString folder = autostartFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("brimwell.desktop"));
}

bool autostartEnabled()
{
    const QString path = autostartEntryPath();
    return !path.isEmpty() && QFile::exists(path);
}

QString desktopExecArg(const QString &arg)
{
    // Reserved characters make the argument quoted; inside the quotes ", `, $
    // and \ are escaped with a backslash. The value is a string of the entry
    // file too, so every backslash is then doubled, and % is written %%.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = arg.isEmpty();
    for (QChar c : arg)
        quote = quote || reserved.contains(c);
    QString out;
    if (quote) {
        out += QLatin1Char('"');
        for (QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                || c == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += c;
        }
        out += QLatin1Char('"');
    } else {
        out = arg;
    }
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // A line break would end the key; the reserved set quoted it, and the
    // entry format writes it as \n.
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

QString autostartEntryText(const QString &program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tollbrook\n"
                          "Comment=Desktop clock with alarms, countdown and stopwatch\n"
                          "Exec=%1 --hidden\n"
                          "Icon=brimwell\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopExecArg(program));
}

bool setAutostart(bool on, const QString &program, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString path = autostartEntryPath();
    if (path.isEmpty())
        return fail(QStringLiteral("This desktop has no autostart folder."));
    if (!on) {
        if (QFile::exists(path) && !QFile::remove(path))
            return fail(QStringLiteral("Cannot remove %1.").arg(path));
        return true;
    }
    if (!QDir().mkpath(autostartFolder()))
        return fail(QStringLiteral("Cannot create the folder %1.").arg(autostartFolder()));
    QSaveFile out(path);
    const QByteArray bytes = autostartEntryText(program).toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()
        || !out.commit())
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, out.errorString()));
    return true;
}

} // namespace platform
