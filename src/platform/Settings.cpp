#include "Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

QString settingsKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// A name beside `path` that is not taken: "<path>.damaged", then "-2", "-3"...
QString freeNameBeside(const QString &path)
{
    const QString base = path + QStringLiteral(".damaged");
    QString name = base;
    for (int i = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++i)
        name = base + QLatin1Char('-') + QString::number(i);
    return name;
}

enum class FileLook {
    Usable,   // missing, or a regular file of a sensible size
    TooLarge, // a regular file larger than any settings file
    Special,  // a folder, a named pipe, a device
};

// Looks at the settings file without reading it and without waiting (a named
// pipe would hold QSettings for ever). `what` names a special file.
FileLook lookAt(const QString &path, QString &what, qint64 &size)
{
#ifdef Q_OS_UNIX
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st { };
    const bool known = fd >= 0 && ::fstat(fd, &st) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!known) {
        // Missing, or not readable (QSettings says so itself); a socket cannot be opened.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
            return FileLook::Usable;
    }
    if (S_ISDIR(st.st_mode)) {
        what = QStringLiteral("a folder");
        return FileLook::Special;
    }
    if (!S_ISREG(st.st_mode)) {
        what = S_ISFIFO(st.st_mode) ? QStringLiteral("a named pipe")
                                    : QStringLiteral("not a regular file");
        return FileLook::Special;
    }
    size = qint64(st.st_size);
    return size > QtSettingsStore::kMaxFileBytes ? FileLook::TooLarge : FileLook::Usable;
#else
    const QFileInfo fi(path);
    if (!fi.exists())
        return FileLook::Usable;
    if (fi.isDir()) {
        what = QStringLiteral("a folder");
        return FileLook::Special;
    }
    size = fi.size();
    return size > QtSettingsStore::kMaxFileBytes ? FileLook::TooLarge : FileLook::Usable;
#endif
}

// Looks for what QSettings reads without a word but wrongly, and mends it:
// a line ending in an odd number of backslashes runs on into the next one (a
// section header after it is swallowed, and its keys with it) -- QSettings
// writes a backslash doubled, so such a line is never one of its own; a section
// header without its "]"; a line that is neither a header, a comment nor a
// key. Returns the text mended, `damaged` true when there was anything to mend.
QByteArray mended(const QByteArray &text, bool &damaged)
{
    damaged = false;
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        const bool cr = line.endsWith('\r');
        QByteArray body = cr ? line.chopped(1) : line;
        qsizetype slashes = 0;
        while (slashes < body.size() && body[body.size() - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 1) {
            body.chop(1);
            damaged = true;
        }
        const QByteArray t = body.trimmed();
        if (t.startsWith('[') && !t.contains(']')) {
            body.append(']');
            damaged = true;
        } else if (!t.isEmpty() && !t.startsWith('[') && !t.startsWith(';') && !t.startsWith('#')
                   && !t.contains('=')) {
            body.prepend(';');
            damaged = true;
        }
        line = cr ? body + '\r' : body;
    }
    return lines.join('\n');
}

} // namespace

QtSettingsStore::QtSettingsStore(QString configFolder) : mConfigFolder(std::move(configFolder))
{
    if (mConfigFolder.isEmpty())
        mConfigFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString QtSettingsStore::settingsFile(const QString &appName) const
{
    return mConfigFolder + QStringLiteral("/Brimwell/") + appName + QStringLiteral(".conf");
}

// The settings of appName: the one INI file of its own (no shared fallback file
// is read, so nothing but the file looked at first is ever opened).
std::unique_ptr<QSettings> QtSettingsStore::open(const QString &appName) const
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Brimwell"), appName);
#else
    return std::make_unique<QSettings>(settingsFile(appName), QSettings::IniFormat);
#endif
}

QtSettingsStore::FileState &QtSettingsStore::check(const QString &appName) const
{
    if (const auto it = mFiles.find(appName); it != mFiles.end())
        return it->second;
    FileState &state = mFiles[appName];
    const QString path = settingsFile(appName);
    QString what;
    qint64 size = 0;
    switch (lookAt(path, what, size)) {
    case FileLook::Special:
        state.inMemory = true;
        problemFound(
            QStringLiteral("The settings file %1 is %2, not a settings file, so it was not read. "
                           "Settings changed now are kept only until the program ends.")
                .arg(path, what));
        return state;
    case FileLook::TooLarge: {
        const QString aside = freeNameBeside(path);
        if (QFile::rename(path, aside)) {
            problemFound(QStringLiteral("The settings file %1 is far larger than any settings file "
                                        "(%2 bytes), so it was not read. It was moved to %3, and the "
                                        "settings start anew.")
                             .arg(path)
                             .arg(size)
                             .arg(aside));
        } else {
            state.inMemory = true;
            problemFound(QStringLiteral("The settings file %1 is far larger than any settings file "
                                        "(%2 bytes), so it was not read. Settings changed now are kept "
                                        "only until the program ends.")
                             .arg(path)
                             .arg(size));
        }
        return state;
    }
    case FileLook::Usable:
        break;
    }
    // Damage QSettings would read past in silence is mended before it reads,
    // the file as it was kept beside it.
    QFile in(path);
    bool damaged = false;
    QByteArray text;
    if (in.open(QIODevice::ReadOnly)) {
        text = in.read(kMaxFileBytes + 1);
        in.close();
    }
    const QByteArray fixed = mended(text, damaged);
    if (!damaged) {
        damaged = open(appName)->status() == QSettings::FormatError;
    }
    if (damaged) {
        const QString copy = freeNameBeside(path);
        const bool kept = QFile::copy(path, copy);
        if (kept && fixed != text) {
            QSaveFile out(path);
            if (out.open(QIODevice::WriteOnly) && out.write(fixed) == fixed.size())
                out.commit();
        }
        problemFound(
            QStringLiteral("The settings file %1 is damaged. The settings that could be read are "
                           "used, the others are back to their defaults, and the file is written "
                           "anew at the next change. %2")
                .arg(path,
                     kept ? QStringLiteral("A copy of the damaged file was kept as %1.").arg(copy)
                          : QStringLiteral("No copy of it could be kept.")));
    }
    return state;
}

QString QtSettingsStore::getSetting(const QString &appName, const QString &section, const QString &key,
                                    const QString &defaultValue) const
{
    FileState &state = check(appName);
    if (state.inMemory) {
        const auto it = state.values.find(settingsKey(section, key));
        return it == state.values.end() ? defaultValue : it->second;
    }
    const std::unique_ptr<QSettings> s = open(appName);
    const QVariant v = s->value(settingsKey(section, key));
    if (!v.isValid())
        return defaultValue;
    QString value = v.toString();
    if (value.size() > kMaxValueLength) {
        if (!std::exchange(state.longValueSaid, true))
            problemFound(QStringLiteral("The setting %1 in %2 is %3 characters long, longer than any "
                                        "setting; it was not used.")
                             .arg(settingsKey(section, key), s->fileName())
                             .arg(value.size()));
        return defaultValue;
    }
    return value;
}

void QtSettingsStore::saveSetting(const QString &appName, const QString &section, const QString &key,
                                  const QString &value)
{
    FileState &state = check(appName);
    if (state.inMemory) {
        state.values[settingsKey(section, key)] = value;
        return;
    }
    const std::unique_ptr<QSettings> s = open(appName);
    s->setValue(settingsKey(section, key), value);
    s->sync();
    // A file that was damaged when read keeps saying FormatError; only an
    // AccessError is a write that did not happen.
    if (s->status() == QSettings::AccessError)
        writeFailed(
            QStringLiteral(
                "the settings file %1 could not be written (its folder or the file is read-only, "
                "or the disk is full)")
                .arg(s->fileName()));
}

QString QtSettingsStore::folder(const QString &appName) const
{
#ifdef Q_OS_WIN
    Q_UNUSED(appName);
    return {}; // the registry
#else
    return QFileInfo(settingsFile(appName)).absolutePath();
#endif
}

} // namespace platform
