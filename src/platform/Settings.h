#pragma once
// Per-user settings store: application name, section and key to a text value.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

class QSettings;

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

    // What was wrong with the stored settings when they were read (a damaged
    // file, a value too long to be one), in plain words, each once per run.
    // Problems found before a handler is set wait for it.
    void setProblemHandler(std::function<void(const QString &problem)> handler)
    {
        mProblem = std::move(handler);
        if (!mProblem)
            return;
        const QStringList waiting = std::exchange(mWaitingProblems, {});
        for (const QString &p : waiting)
            mProblem(p);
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
    void problemFound(const QString &problem) const
    {
        if (mProblem)
            mProblem(problem);
        else
            mWaitingProblems << problem;
    }

private:
    std::function<void(const QString &)> mWriteFailure;
    bool mWriteFailureReported = false;
    std::function<void(const QString &)> mProblem;
    mutable QStringList mWaitingProblems;
};

// QSettings in the user's native format (an INI file under ~/.config on Linux,
// "Brimwell/<application name>.conf" in `configFolder`, by default the user's
// configuration folder), one file per application name. Each write is flushed at once, so nothing is
// lost when the process ends abruptly.
//
// The file is looked at before QSettings reads it, once per run: anything but
// a regular file (a folder, a named pipe) is left alone and the settings live in
// memory for the run; a file larger than any settings file is moved aside and
// the settings start anew; a file QSettings cannot parse is copied beside it
// first, what could be read is used, and the next write makes it whole again.
// A value longer than kMaxValueLength is not used. Each of these is said once.
class QtSettingsStore final : public ISettingsStore {
public:
    static constexpr qint64 kMaxFileBytes = 256 * 1024;
    static constexpr qsizetype kMaxValueLength = 8192;

    explicit QtSettingsStore(QString configFolder = QString());

    QString getSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) const override;
    void saveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override;
    QString folder(const QString &appName) const override;

private:
    struct FileState {
        bool inMemory = false; // the file cannot be used: this run keeps the settings here
        std::map<QString, QString> values;
        bool longValueSaid = false;
    };
    FileState &check(const QString &appName) const;
    QString settingsFile(const QString &appName) const;
    std::unique_ptr<QSettings> open(const QString &appName) const;

    QString mConfigFolder;
    mutable std::map<QString, FileState> mFiles;
};

} // namespace platform
