/*
 * Registers the host's plugins on an engine that is never started, then looks them up by name and
 * interface as the logic would. Each test builds its own view and engine, and registration has to
 * come before any lookup. Start arguments travel in the engine's project, from which the deep
 * links plugin takes its first link. The window manager is reached through the view, which gets
 * its window only after registration.
 */
#include <QScreen>
#include <QtTest>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/plugins/deep_links_plugin.h"
#include "engine/plugins/plugin_names.h"
#include "engine/plugins/printing_plugin.h"
#include "engine/plugins/screen_info_plugin.h"
#include "engine/plugins/share_plugin.h"
#include "engine/plugins/url_launcher_plugin.h"
#include "engine/plugins/window_manager_plugin.h"
#include "engine/root_view.h"
#include "host/platform_plugins.h"
#include "plugins/deep_links/deep_links_plugin_impl.h"

namespace names = engine::plugin_names;

namespace {

// The data folder does not exist, because these tests need only the arguments. They have to be set
// before the project is given to the engine.
engine::EngineProject projectWithArguments(const QStringList& arguments) {
    engine::EngineProject project(QStringLiteral("/nonexistent/data"));
    project.setEntrypointArguments(arguments);
    return project;
}

}  // namespace

class PlatformPluginsTest : public QObject {
    Q_OBJECT

private slots:
    void registersTheFourteenInOrder() {
        // The view is declared before the engine that points to it, so it is destroyed after it.
        engine::RootView view;
        engine::Engine engine(projectWithArguments({}), &view);
        host::registerPlatformPlugins(engine);
        const QStringList expected{names::kDeepLinks,    names::kCloudDatabase, names::kConnectivity,
                                   names::kFileSelector, names::kSignIn,        names::kBackendCore,
                                   names::kFileStorage,  names::kSecureStorage, names::kPrinting,
                                   names::kScreenInfo,   names::kShare,         names::kTray,
                                   names::kUrlLauncher,  names::kWindowManager};
        QCOMPARE(engine.pluginNames(), expected);
        QVERIFY(engine.plugin<engine::PrintingPlugin>(names::kPrinting));
    }

    // The logic finds each by its name and its interface.
    void linksSharingAndScreensArePublishedUnderTheirNames() {
        engine::RootView view;
        engine::Engine engine(projectWithArguments({}), &view);
        host::registerPlatformPlugins(engine);
        QVERIFY(engine.plugin<engine::UrlLauncherPlugin>(names::kUrlLauncher));
        QVERIFY(engine.plugin<engine::SharePlugin>(names::kShare));
        auto* screens = engine.plugin<engine::ScreenInfoPlugin>(names::kScreenInfo);
        QVERIFY(screens);
        // Qt's own primary screen is the reference, so the check holds on whatever display the
        // test runs.
        QCOMPARE(screens->primaryDisplay().value().geometry, QGuiApplication::primaryScreen()->geometry());
    }

    void deepLinksGivesTheStartLinkAndHandedOverLinks_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("initialLink");  // null: none
        QTest::newRow("start link after a switch")
            << QStringList{"--safe-mode", "tavok://orders/42"} << "tavok://orders/42";
        // A null string stands for "no link", which isNull() below tells apart from an empty one.
        QTest::newRow("no start link") << QStringList{"--safe-mode"} << QString();
    }
    void deepLinksGivesTheStartLinkAndHandedOverLinks() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, initialLink);
        engine::RootView view;
        engine::Engine engine(projectWithArguments(arguments), &view);
        host::registerPlatformPlugins(engine);

        auto* deepLinks = engine.plugin<engine::DeepLinksPlugin>(names::kDeepLinks);
        QVERIFY(deepLinks);
        // Presence is compared first, because value_or() alone would let a missing link pass for
        // an empty one.
        QCOMPARE(deepLinks->initialLink().has_value(), !initialLink.isNull());
        QCOMPARE(deepLinks->initialLink().value_or(QString()), initialLink);

        // A link handed over while the logic is still starting is kept for its first listener.
        auto* handOver = engine.plugin<plugins::DeepLinksPluginImpl>(names::kDeepLinks);
        // The same plugin is looked up as its implementing class here, to call handOver() as the
        // host's side would. Nobody is listening yet at this point.
        handOver->handOver("tavok://early");
        QStringList received;
        const auto subscription = deepLinks->links().listen([&](const QString& link) { received << link; });
        handOver->handOver("tavok://a");
        handOver->handOver("tavok://b");
        // The comparison waits, so delivery may take turns of the event loop. The early link has
        // to come first, and once only.
        QTRY_COMPARE(received, QStringList({"tavok://early", "tavok://a", "tavok://b"}));
    }

    // The plugins are registered before the host puts the view into its
    // window; the window manager must still act on that window.
    void windowManagerActsOnTheWindowHoldingTheView() {
        QWidget window;
        window.setGeometry(10, 10, 300, 200);
        auto* view = new engine::RootView;
        engine::Engine engine(projectWithArguments({}), view);
        host::registerPlatformPlugins(engine);
        // From here the window owns the view and deletes it. The engine is declared after the
        // window and is therefore gone by then.
        view->setParent(&window);

        auto* manager = engine.plugin<engine::WindowManagerPlugin>(names::kWindowManager);
        QVERIFY(manager);
        // Title, size and visibility are checked on the widget and through the manager, so a
        // manager that only remembered its own values would fail.
        manager->setTitle("Tavok Quilm");
        QCOMPARE(window.windowTitle(), QString("Tavok Quilm"));
        QCOMPARE(manager->title(), QString("Tavok Quilm"));
        manager->setSize(QSize(400, 250));
        QCOMPARE(window.size(), QSize(400, 250));
        QCOMPARE(manager->size(), QSize(400, 250));

        manager->show();
        QVERIFY(window.isVisible());
        QVERIFY(manager->isVisible());
        manager->center();
        // It is the frame, with its title bar, that is centred, and within the area left free by
        // panels rather than the whole screen.
        QCOMPARE(window.frameGeometry().center(), window.screen()->availableGeometry().center());
        manager->hide();
        QVERIFY(!window.isVisible());
        QVERIFY(!manager->isVisible());

        // Shown again first, because on a hidden window the check after close() would pass even if
        // close() did nothing.
        manager->show();
        manager->close();
        QVERIFY(!window.isVisible());
    }
};

// The tests need the engine's own application object, which must exist before any widget is made,
// so the usual test macro does not fit.
int main(int argc, char** argv) {
    engine::Application application(argc, argv);
    PlatformPluginsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_platform_plugins.moc"
