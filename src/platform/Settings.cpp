#include "Settings.h"

#include <QSettings>

namespace platform {

namespace {
QString settingsKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QString QtSettingsStore::getSetting(const QString &appName, const QString &section,
                                    const QString &key, const QString &defaultValue) const
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brimwell"), appName);
    const QVariant v = s.value(settingsKey(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void QtSettingsStore::saveSetting(const QString &appName, const QString &section,
                                  const QString &key, const QString &value)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brimwell"), appName);
    s.setValue(settingsKey(section, key), value);
    s.sync();
}

} // namespace platform
