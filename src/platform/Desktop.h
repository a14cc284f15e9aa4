#pragma once
// Desktop services: the work area (the screen less panels and task bars) in
// twips, the system beep, the help viewer and ending the process.

#include <QRect>
#include <QString>
#include <vector>

namespace platform {

class IDesktop {
public:
    virtual ~IDesktop() = default;
    // Work area in pixels; false when it cannot be had.
    virtual bool workAreaPixels(QRect &out) const = 0;
    // Twips per pixel in x and y (15 at 96 dots per inch).
    virtual int twipsPerPixelX() const = 0;
    virtual int twipsPerPixelY() const = 0;
    virtual void beep() = 0;
    // The help viewer: show the contents of a help file, or close it.
    virtual void helpShowContents(const QString &helpFile) = 0;
    virtual void helpQuit(const QString &helpFile) = 0;
    // Ends the process at once with the exit code.
    virtual void endProcess(int code) = 0;
};

class QtDesktop final : public IDesktop {
public:
    bool workAreaPixels(QRect &out) const override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    void beep() override;
    void helpShowContents(const QString &helpFile) override;
    void helpQuit(const QString &helpFile) override;
    void endProcess(int code) override;
};

// For tests: a fixed work area and a record of what was asked.
class FakeDesktop final : public IDesktop {
public:
    bool workAreaPixels(QRect &out) const override
    {
        out = workArea;
        return workAreaOk;
    }
    int twipsPerPixelX() const override { return tppX; }
    int twipsPerPixelY() const override { return tppY; }
    void beep() override { ++beeps; }
    void helpShowContents(const QString &f) override { helpCalls.push_back("contents:" + f); }
    void helpQuit(const QString &f) override { helpCalls.push_back("quit:" + f); }
    void endProcess(int code) override
    {
        ++endCalls;
        exitCode = code;
    }

    QRect workArea{0, 0, 1024, 738};
    bool workAreaOk = true;
    int tppX = 15, tppY = 15;
    int beeps = 0;
    int endCalls = 0;
    int exitCode = -1;
    std::vector<QString> helpCalls;
};

} // namespace platform
