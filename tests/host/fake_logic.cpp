// A stand-in for the logic library: records what the host gave it, in the
// file named by FAKE_LOGIC_RECORD, one "key=value" line each. With
// FAKE_LOGIC_CLOSE set to "at-start" it closes the main window once it has
// recorded; set to "on-link" it minimises the window and closes it after the
// first link handed over, recording how that link found the window.
#include <QFile>
#include <QWidget>

#include "engine/async/subscription.h"
#include "engine/engine.h"
#include "engine/logic_entry.h"
#include "engine/plugins/deep_links_plugin.h"
#include "engine/plugins/plugin_names.h"
#include "engine/plugins/window_manager_plugin.h"

namespace {

void record(const QString& key, const QString& value) {
    QFile file(qEnvironmentVariable("FAKE_LOGIC_RECORD"));
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write((key + '=' + value + '\n').toUtf8());
}

QString describe(const QVariant& value) {
    return value.isValid() ? value.toString() : QStringLiteral("(unset)");
}

engine::Subscription linksSubscription;

}  // namespace

TAVOK_LOGIC_ENTRY {
    namespace names = engine::plugin_names;
    for (const QString& argument : arguments) record("argument", argument);
    for (const QString& name : engine.pluginNames()) record("plugin", name);
    record("libgl", describe(qEnvironmentVariableIsSet("LIBGL_ALWAYS_SOFTWARE")
                                 ? QVariant(qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE"))
                                 : QVariant()));

    QWidget* window = engine.rootView()->window();
    const QRect geometry = window->geometry();
    record("geometry", QStringLiteral("%1,%2 %3x%4")
                           .arg(geometry.x())
                           .arg(geometry.y())
                           .arg(geometry.width())
                           .arg(geometry.height()));
    record("title", window->windowTitle());
    record("visible", window->isVisible() ? "true" : "false");
    record("darkFrame", describe(window->property("darkFrame")));

    auto* deepLinks = engine.plugin<engine::DeepLinksPlugin>(names::kDeepLinks);
    auto* windowManager = engine.plugin<engine::WindowManagerPlugin>(names::kWindowManager);
    record("initialLink", deepLinks->initialLink().value_or("(none)"));

    const QString close = qEnvironmentVariable("FAKE_LOGIC_CLOSE");
    if (close == "on-link") window->showMinimized();
    linksSubscription = deepLinks->links().listen([window, windowManager, close](const QString& link) {
        record("link", link);
        if (close != "on-link") return;
        record("windowOnLink", QStringLiteral("%1 %2").arg(window->isVisible() ? "visible" : "hidden",
                                                           window->isMinimized() ? "minimised" : "restored"));
        linksSubscription.cancel();
        windowManager->close();
    });
    record("started", "true");
    if (close == "at-start") windowManager->close();
}
