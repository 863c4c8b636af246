#pragma once

#include <QDir>
#include <QSize>
#include <QString>
#include <QStringList>

#include "tests/screens/screen_catalog.h"

class ScreenFixture;
class WarningRecorder;

// One picture to make: a screen (or one of its states) in one language,
// brightness and window size.
struct ScreenRender {
    QString entry;
    QString state;  // empty for the screen's main state
    ScreenFactory make;
    ReadyCheck ready;
    std::chrono::milliseconds readyLimit{};
    QString language;
    bool dark = false;
    bool desktop = true;

    static constexpr QSize kDesktopSize{1440, 900};
    static constexpr QSize kNarrowSize{400, 800};
    QSize size() const { return desktop ? kDesktopSize : kNarrowSize; }

    // <entry>[-<state>]-<language>-<light|dark>-<desktop|narrow>.png
    QString fileName() const;
    // "controls ar dark narrow": how a finding names the render.
    QString context() const;
};

// Shows the screen in a window of the render's size and look, waits until
// it is ready and settled, writes its picture into the folder and checks its
// layout. Gives the findings, each on one line with the render's context:
// layout faults, warnings printed meanwhile, a screen that did not fit the
// window or was not ready in time.
QStringList renderScreen(const ScreenRender& render, ScreenFixture& fixture, const QDir& folder,
                         WarningRecorder& warnings);
