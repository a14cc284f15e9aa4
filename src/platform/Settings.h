#pragma once
// Per-user settings store: application name, section and key to a text value.

#include <QString>
#include <map>
#include <tuple>

namespace platform {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual QString getSetting(const QString &appName, const QString &section, const QString &key,
                               const QString &defaultValue) const = 0;
    virtual void saveSetting(const QString &appName, const QString &section, const QString &key,
                             const QString &value) = 0;
};

// QSettings in the user's native format (an INI file under ~/.config on Linux),
// one file per application name. Each write is flushed at once, so nothing is
// lost when the process ends abruptly.
class QtSettingsStore final : public ISettingsStore {
public:
    QString getSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) const override;
    void saveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override;
};

} // namespace platform
