#pragma once
// Per-user settings store: application name, section and key to a text value.

#include <QString>
#include <functional>
#include <map>
#include <tuple>

namespace platform {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual QString getSetting(const QString &appName, const QString &section, const QString &key,
                               const QString &defaultValue) const = 0;
    virtual void saveSetting(const QString &appName, const QString &section, const QString &key,
                             const QString &value)
        = 0;
    // The folder of the file that holds the settings of `appName`; empty where
    // they are not kept in a file (or the store cannot tell).
    virtual QString folder(const QString &appName) const
    {
        Q_UNUSED(appName);
        return {};
    }

    // A write that does not reach the store (a read-only settings folder, say) is
    // passed on to this handler, once per run, with the reason in plain words;
    // later failures are not repeated.
    void setWriteFailureHandler(std::function<void(const QString &reason)> handler)
    {
        mWriteFailure = std::move(handler);
    }

protected:
    void writeFailed(const QString &reason)
    {
        if (mWriteFailureReported)
            return;
        mWriteFailureReported = true;
        if (mWriteFailure)
            mWriteFailure(reason);
    }

private:
    std::function<void(const QString &)> mWriteFailure;
    bool mWriteFailureReported = false;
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
    QString folder(const QString &appName) const override;
};

} // namespace platform
