#include "Settings.h"

#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {
QString settingsKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QString QtSettingsStore::getSetting(const QString &appName, const QString &section, const QString &key,
                                    const QString &defaultValue) const
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brimwell"), appName);
    const QVariant v = s.value(settingsKey(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void QtSettingsStore::saveSetting(const QString &appName, const QString &section, const QString &key,
                                  const QString &value)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brimwell"), appName);
    s.setValue(settingsKey(section, key), value);
    s.sync();
    if (s.status() != QSettings::NoError)
        writeFailed(
            QStringLiteral(
                "the settings file %1 could not be written (its folder or the file is read-only, "
                "or the disk is full)")
                .arg(s.fileName()));
}

QString QtSettingsStore::folder(const QString &appName) const
{
#ifdef Q_OS_WIN
    Q_UNUSED(appName);
    return {}; // the registry
#else
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brimwell"), appName);
    return QFileInfo(s.fileName()).absolutePath();
#endif
}

} // namespace platform
