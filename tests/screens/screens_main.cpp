// Renders every screen of the catalogue (or the named ones) into PNG files,
// in each interface language, light and dark, at a desktop and a narrow
// window size, and checks each render's layout:
//     screens OUT_DIR [--jobs N] [entry...]
// Exits non-zero when any render has a finding, after rendering them all.
// With --jobs the renders are shared out over N processes of this program,
// each started with "--shard K/N".
#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <memory>

#include "tests/screens/screen_catalog.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/screen_renderer.h"
#include "tests/screens/screen_shards.h"
#include "tests/screens/warning_recorder.h"

namespace {

const QStringList kLanguages = {"en", "ar", "fr"};

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Every picture of an entry: its main state and its named states, in each look.
QList<ScreenRender> rendersOf(const ScreenEntry& entry) {
    QList<ScreenState> states{ScreenState{QString(), entry.make, entry.ready}};
    states << entry.states;
    QList<ScreenRender> renders;
    for (const ScreenState& state : states) {
        for (const QString& language : kLanguages) {
            for (const bool dark : {false, true}) {
                for (const bool desktop : {true, false}) {
                    ScreenRender render;
                    render.entry = entry.name;
                    render.state = state.name;
                    render.make = state.make;
                    render.ready = state.ready;
                    render.readyLimit = entry.readyLimit;
                    render.language = language;
                    render.dark = dark;
                    render.desktop = desktop;
                    renders << render;
                }
            }
        }
    }
    return renders;
}

int usage() {
    out() << "usage: screens OUT_DIR [--jobs N] [entry...]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || arguments.front().startsWith(u'-')) return usage();
    const QDir folder(arguments.takeFirst());
    if (!folder.mkpath(QStringLiteral("."))) {
        out() << "cannot make the folder " << folder.path() << '\n';
        return 2;
    }
    int jobs = 1;
    ScreenShard shard;
    while (!arguments.isEmpty() && arguments.front().startsWith(u'-')) {
        const QString option = arguments.takeFirst();
        const QString value = arguments.isEmpty() ? QString() : arguments.takeFirst();
        if (option == QStringLiteral("--jobs") && value.toInt() >= 1) {
            jobs = value.toInt();
        } else if (const std::optional<ScreenShard> parsed = ScreenShard::parse(value);
                   option == QStringLiteral("--shard") && parsed) {
            shard = *parsed;
        } else {
            return usage();
        }
    }

    QList<ScreenEntry> chosen;
    const QList<ScreenEntry> catalog = screenCatalog();
    const QStringList names = arguments;
    for (const ScreenEntry& entry : catalog)
        if (names.isEmpty() || names.contains(entry.name)) chosen << entry;
    for (const QString& name : names) {
        if (std::none_of(catalog.cbegin(), catalog.cend(),
                         [&](const ScreenEntry& e) { return e.name == name; })) {
            out() << "no screen named " << name << '\n';
            return 2;
        }
    }

    if (jobs > 1) return renderInShards(app.applicationFilePath(), folder.path(), names, jobs);

    WarningRecorder warnings;
    std::unique_ptr<ScreenFixture> fixture;
    try {
        fixture = std::make_unique<ScreenFixture>();
    } catch (const std::exception& error) {
        out() << error.what() << '\n';
        return 2;
    }

    QStringList findings;
    int pictures = 0;
    qsizetype index = 0;
    for (const ScreenEntry& entry : chosen) {
        for (const ScreenRender& render : rendersOf(entry)) {
            if (!shard.holds(index++)) continue;
            findings << renderScreen(render, *fixture, folder, warnings);
            ++pictures;
        }
    }
    for (const QString& finding : findings) out() << finding << '\n';
    out() << pictures << " renders in " << folder.absolutePath() << ", " << findings.size() << " findings\n";
    out().flush();
    return findings.isEmpty() ? 0 : 1;
}
