#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <functional>

class QWidget;
class ScreenFixture;

// Makes a screen's widget, without a parent, on the shared fixture.
using ScreenFactory = std::function<QWidget*(ScreenFixture&)>;
// Whether the shown screen has what it must show (a list loaded, ...).
using ReadyCheck = std::function<bool(QWidget*)>;

// A named state of a screen ("empty", "error"), rendered as <entry>-<state>.
struct ScreenState {
    QString name;
    ScreenFactory make;
    ReadyCheck ready{};
};

// One screen the render program shows. Without a ready check a screen is
// taken as it stands once the event loop has gone quiet.
struct ScreenEntry {
    QString name;
    ScreenFactory make;
    ReadyCheck ready{};
    std::chrono::milliseconds readyLimit = std::chrono::seconds(5);
    QList<ScreenState> states{};
};

// Every screen, in the order they render. A new screen writes a function
// that makes its entry, in a file of its own, and adds it to the list in
// screen_catalog.cpp.
QList<ScreenEntry> screenCatalog();

// The one way a rendered screen is disposed of, so whatever a screen must
// do before it goes (a page state unmounting) is done in one place.
void disposeScreen(QWidget* screen);
