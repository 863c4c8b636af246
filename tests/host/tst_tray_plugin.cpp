/*
 * Drives plugins::TrayPluginImpl without a user: tests fill its menu and trigger the QActions
 * directly, or emit the tray icon's activated signal themselves, then look at what the callbacks
 * recorded. Activations pass from the icon through a mapping to Event and on to the handler set by
 * the test, while menu clicks go straight to each item's own onClicked. Every test makes a fresh
 * plugin, so no menu or handler carries over.
 */
#include <QApplication>
#include <QMenu>
#include <QtTest>

#include "plugins/tray/tray_plugin_impl.h"

using Event = engine::TrayPlugin::Event;
// Lets both enums travel through QVariant, which QTest::addColumn and QFETCH need for the
// activation table.
Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)
Q_DECLARE_METATYPE(Event)

class TrayPluginTest : public QObject {
    Q_OBJECT

private slots:
    void initKeepsTitleAndToolTipAndCanBeRepeated() {
        plugins::TrayPluginImpl tray;
        // The macro has to expand to a string literal, as it is joined to the file name at compile
        // time.
        tray.init(TAVOK_SOURCE_ASSETS "/logo.png", "Tavok Quilm", "Tavok Quilm");
        QCOMPARE(tray.title(), QString("Tavok Quilm"));
        QCOMPARE(tray.toolTip(), QString("Tavok Quilm"));
        QVERIFY(!tray.systemTrayIcon().icon().isNull());
        // Compared with isAvailable() and not with true, so the test also holds on a desktop that
        // has no tray.
        QCOMPARE(tray.systemTrayIcon().isVisible(), tray.isAvailable());

        // After a change of language the icon is initialised again.
        tray.init(TAVOK_SOURCE_ASSETS "/logo.png", "تافوك كيلم", "تافوك كيلم");
        QCOMPARE(tray.title(), QString("تافوك كيلم"));
        QCOMPARE(tray.toolTip(), QString("تافوك كيلم"));
    }

    void menuShowsLabelsSeparatorsAndActions() {
        plugins::TrayPluginImpl tray;
        QStringList clicked;
        // The first item has no onClicked and serves as a heading: it is expected to be disabled,
        // while items with an action are enabled.
        tray.setMenu({{"Tavok Quilm", false, {}},
                      engine::TrayMenuItem::separatorLine(),
                      {"Show", false, [&] { clicked << "Show"; }},
                      {"Hide", false, [&] { clicked << "Hide"; }},
                      engine::TrayMenuItem::separatorLine(),
                      {"Exit", false, [&] { clicked << "Exit"; }}});

        const QList<QAction*> actions = tray.menuWidget().actions();
        QCOMPARE(actions.size(), 6);
        const QList<bool> separators{false, true, false, false, true, false};
        const QList<bool> enabled{false, true, true, true, true, true};
        const QStringList labels{"Tavok Quilm", "", "Show", "Hide", "", "Exit"};
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->isSeparator(), separators[i]);
            // Separators are checked for their kind alone, so the "" and true at positions 1 and 4
            // of the lists below are just fillers that keep the indexes aligned.
            if (separators[i]) continue;
            QCOMPARE(actions[i]->text(), labels[i]);
            QCOMPARE(actions[i]->isEnabled(), enabled[i]);
        }
        // Triggered out of menu order, so the recorded list shows that each action runs its own
        // callback.
        actions[5]->trigger();
        actions[2]->trigger();
        QCOMPARE(clicked, QStringList({"Exit", "Show"}));

        // What was set is given back, and its actions still run.
        const auto items = tray.menu();
        QCOMPARE(items.size(), std::size_t(6));
        QVERIFY(items[1].separator);
        QVERIFY(!items[0].onClicked);
        items[3].onClicked();
        QCOMPARE(clicked.last(), QString("Hide"));
    }

    void rebuildingTheMenuReplacesIt() {
        plugins::TrayPluginImpl tray;
        int oldClicks = 0;
        tray.setMenu({{"Show", false, [&] { ++oldClicks; }}, {"Exit", false, [&] { ++oldClicks; }}});
        int newClicks = 0;
        // The old callbacks count separately from the new one: a single remaining action with
        // newClicks at 1 and oldClicks at 0 shows that the list was replaced, not extended.
        tray.setMenu({{"Afficher", false, [&] { ++newClicks; }}});
        const QList<QAction*> actions = tray.menuWidget().actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions[0]->text(), QString("Afficher"));
        actions[0]->trigger();
        QCOMPARE(newClicks, 1);
        QCOMPARE(oldClicks, 0);
        QCOMPARE(tray.menu().size(), std::size_t(1));
    }

    // Just the double click and the context request have events of their own; the other reasons
    // arrive as Event::other and are not swallowed.
    void iconActivationsReachTheHandler_data() {
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<Event>("event");
        QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << Event::leftDoubleClick;
        QTest::newRow("context") << QSystemTrayIcon::Context << Event::rightClick;
        QTest::newRow("single click") << QSystemTrayIcon::Trigger << Event::other;
        QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << Event::other;
        QTest::newRow("unknown") << QSystemTrayIcon::Unknown << Event::other;
    }
    void iconActivationsReachTheHandler() {
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(Event, event);
        plugins::TrayPluginImpl tray;
        QList<Event> heard;
        tray.setEventHandler([&](Event e) { heard << e; });
        // The handler has run by the time the emit returns, so the list can be compared without
        // waiting.
        emit tray.systemTrayIcon().activated(reason);
        QCOMPARE(heard, QList<Event>{event});
    }

    // The handler opens the menu itself; the icon never does on its own.
    void menuOpensOnlyWhenAsked() {
        plugins::TrayPluginImpl tray;
        tray.setMenu({{"Show", false, [] {}}});
        // With a context menu set on it, QSystemTrayIcon would open that menu by itself, beside
        // the one the handler asks for.
        QVERIFY(!tray.systemTrayIcon().contextMenu());
        tray.setEventHandler([&](Event e) {
            if (e == Event::rightClick) tray.popUpMenu();
        });
        // Trigger arrives as Event::other, which this handler ignores, so the menu has to stay
        // closed.
        emit tray.systemTrayIcon().activated(QSystemTrayIcon::Trigger);
        QVERIFY(!tray.menuWidget().isVisible());
        emit tray.systemTrayIcon().activated(QSystemTrayIcon::Context);
        QTRY_VERIFY(tray.menuWidget().isVisible());
        // Closes the popup so that it is not still open when the plugin is destroyed.
        tray.menuWidget().close();
    }
};

// QMenu is a widget and needs a QApplication, which QTEST_MAIN creates here; the guiless variant
// would not do.
QTEST_MAIN(TrayPluginTest)
#include "tst_tray_plugin.moc"
