#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "engine/async/completer.h"
#include "engine/error_guard.h"
#include "mixin/dark_mixin.h"
#include "mixin/locale_mixin.h"
#include "mixin/page_state.h"
#include "routing/route_aware_mixin.h"
#include "services/interface_locale.h"
#include "tests/support/language_switch.h"

namespace {

// A page with a field the user types into and a label that shows its state.
class CounterPage : public PageState {
public:
    // The widgets are made once here and not in build(), which only sets the label's text. This is
    // what lets typed text and focus outlive a rebuild. Their parent, the page, deletes them.
    CounterPage() {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        label = new QLabel(this);
        layout->addWidget(field);
        layout->addWidget(label);
    }

    int count = 0;
    int dependencyChanges = 0;
    QLineEdit* field;
    QLabel* label;
    QStringList steps;

    // Awaits the completer, then records that it went on.
    QCoro::Task<> waitFor(engine::Completer<int> completer) {
        auto waiting = whileMounted(completer.future());
        const int value = co_await waiting;
        steps << QStringLiteral("resumed %1").arg(value);
    }

protected:
    void initState() override { steps << "initState"; }
    void didChangeDependencies() override { ++dependencyChanges; }
    void build() override { label->setText(QString::number(count)); }
    void dispose() override { steps << "dispose"; }
};

// A page that follows the dark-mode flag and the language, with a field.
class SettingsLikePage : public DarkMixin<LocaleMixin<PageState>> {
public:
    SettingsLikePage() {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
    }
    QLineEdit* field;
    bool dark() const { return isDark; }
    QString language() const { return locale.name(); }
};

// The router's side as a page sees it: one route holds every page once a
// current page is known.
class OneRouteLocator : public RouteLocator {
public:
    // The widget is ignored: every page gets the same answer, and an empty route means that the
    // page lies outside any route.
    std::optional<QString> enclosingRoute(const QWidget*) const override { return route; }
    void subscribe(RouteAware* aware, const QString& name) override { subscribers.insert(aware, name); }
    void unsubscribe(RouteAware* aware) override { subscribers.remove(aware); }
    bool hasCurrentPage() const override { return currentPage; }

    std::optional<QString> route = QStringLiteral("/clients");
    bool currentPage = false;
    // Holds plain pointers without owning them, so a page has to unsubscribe before it is
    // destroyed. A second subscription of the same page replaces its first entry.
    QMap<RouteAware*, QString> subscribers;
};

class RouteFollowingPage : public RouteAwareMixin<PageState> {};

}  // namespace

class PageStateTest : public QObject {
    Q_OBJECT

private slots:
    void showingMountsAndBuildsOnce() {
        CounterPage page;
        page.show();
        QVERIFY(page.mounted());
        QTRY_COMPARE(page.buildCount(), 1);
        QCOMPARE(page.steps, QStringList{"initState"});
        // The hook also runs once at the start, so 1 is the baseline and later changes are counted
        // from there.
        QCOMPARE(page.dependencyChanges, 1);
        page.hide();
        page.show();
        QCOMPARE(page.steps, QStringList{"initState"});
    }

    void manyRequestsMakeOneBuild() {
        CounterPage page;
        page.show();
        QTRY_COMPARE(page.buildCount(), 1);
        // Each closure runs at once, so count is 5 right after the loop, but the five requests
        // share one build: buildCount goes from 1 to 2.
        for (int i = 0; i < 5; ++i) page.setState([&] { ++page.count; });
        QCOMPARE(page.count, 5);
        QTRY_COMPARE(page.label->text(), QStringLiteral("5"));
        QCoreApplication::processEvents();
        QCOMPARE(page.buildCount(), 2);
    }

    void nothingRebuildsAfterTheDetach() {
        CounterPage page;
        page.show();
        QTRY_COMPARE(page.buildCount(), 1);
        // This closure runs and sets count to 1, but its build is still pending when the page
        // detaches and is dropped. The closure passed after unmount() never runs, so count does
        // not become 2.
        page.setState([&] { page.count = 1; });
        page.unmount();
        page.setState([&] { page.count = 2; });
        QCoreApplication::processEvents();
        QCOMPARE(page.count, 1);
        QCOMPARE(page.buildCount(), 1);
        QCOMPARE(page.steps, (QStringList{"initState", "dispose"}));
        // A detach is final: showing the page again does not mount it a second time.
        page.hide();
        page.show();
        QVERIFY(!page.mounted());
    }

    void typedTextAndFocusSurviveRebuildsAndDirectionChanges() {
        CounterPage page;
        page.show();
        // A widget has keyboard focus only while its window is the active one, so the focus checks
        // depend on this call.
        QApplication::setActiveWindow(&page);
        page.field->setFocus();
        QTest::keyClicks(page.field, "Extincteur 6 kg");
        QTRY_VERIFY(page.field->hasFocus());
        const int builds = page.buildCount();
        const int changes = page.dependencyChanges;

        // The direction belongs to the whole application. It reaches the page as one more
        // dependency change followed by a rebuild, and is set back below so that later tests start
        // left to right.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        QTRY_VERIFY(page.buildCount() > builds);
        QCOMPARE(page.dependencyChanges, changes + 1);
        QCOMPARE(page.field->layoutDirection(), Qt::RightToLeft);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        QTRY_COMPARE(page.field->layoutDirection(), Qt::LeftToRight);

        QCOMPARE(page.field->text(), QStringLiteral("Extincteur 6 kg"));
        QVERIFY(page.field->hasFocus());
    }

    void languageAndDarkModeSwitchLiveAndKeepTypedText() {
        testing::LanguageSwitch languages;
        InterfaceLocale::follow();
        SettingsLikePage page;
        page.show();
        QApplication::setActiveWindow(&page);
        page.field->setFocus();
        QTest::keyClicks(page.field, "Nadia Kaci");
        QTRY_VERIFY(page.buildCount() >= 1);

        languages.use("ar");
        QTRY_COMPARE(page.language(), QStringLiteral("ar_DZ"));
        QCOMPARE(page.field->layoutDirection(), Qt::RightToLeft);
        const bool dark = page.dark();
        Resp::isDark().add(!dark);
        QTRY_COMPARE(page.dark(), !dark);
        languages.use("fr");
        QTRY_COMPARE(page.field->layoutDirection(), Qt::LeftToRight);

        QCOMPARE(page.field->text(), QStringLiteral("Nadia Kaci"));
        QVERIFY(page.field->hasFocus());
        // Back to English before the next test's pages are made.
        languages.use("en");
        QTRY_COMPARE(page.language(), QStringLiteral("en_US"));
    }

    void aPageFollowsItsRouteUntilItLeaves() {
        OneRouteLocator router;
        // The locator is a local object registered globally, so it is cleared at the end, before
        // it goes out of scope. The pages live in inner blocks and are destroyed while it still
        // exists.
        RouteLocator::setCurrent(&router);
        {
            RouteFollowingPage page;
            page.show();
            QTRY_COMPARE(router.subscribers.value(&page), QStringLiteral("/clients"));
            QVERIFY(!page.routeCompleter.isCompleted());
            // Subscribing alone leaves the completer open. It completes in didPushNext(), called
            // here once the router reports a current page.
            router.currentPage = true;
            page.didPushNext();
            QVERIFY(page.routeCompleter.isCompleted());
            page.unmount();
            QVERIFY(router.subscribers.isEmpty());
        }
        {
            // Outside any route the page never subscribes.
            router.route.reset();
            RouteFollowingPage page;
            page.show();
            QTRY_VERIFY(page.buildCount() >= 1);
            QCoreApplication::processEvents();
            QVERIFY(router.subscribers.isEmpty());
            QVERIFY(!page.routeCompleter.isCompleted());
        }
        RouteLocator::setCurrent(nullptr);
    }

    void postFrameCallbacksRunAfterTheBuildOnce() {
        CounterPage page;
        QStringList order;
        QObject::connect(&page, &PageState::built, [&] { order << "built"; });
        page.addPostFrameCallback([&] { order << "after frame"; });
        page.show();
        QTRY_VERIFY(order.contains("after frame"));
        const int builds = page.buildCount();
        // No closure is needed to ask for a build. This second one shows that the callback is
        // spent: "built" may be logged again, "after frame" stays at 1.
        page.setState();
        QTRY_VERIFY(page.buildCount() > builds);
        QCoreApplication::processEvents();
        QCOMPARE(order.first(), QStringLiteral("built"));
        QCOMPARE(order.count("after frame"), 1);
    }

    // What the page awaited may succeed or fail: after the page left, either
    // ends its work quietly; while it stays, a failure reaches the error guard.
    void aCoroutineStopsWhenItsPageIsGone_data() {
        QTest::addColumn<bool>("pageStays");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("uncaught");
        QTest::newRow("page stays") << true << false << QStringList{"initState", "resumed 7"} << 0;
        QTest::newRow("page leaves") << false << false << QStringList{"initState", "dispose"} << 0;
        QTest::newRow("page stays, the wait fails") << true << true << QStringList{"initState"} << 1;
        QTest::newRow("page leaves, the wait fails")
            << false << true << QStringList{"initState", "dispose"} << 0;
    }
    void aCoroutineStopsWhenItsPageIsGone() {
        QFETCH(bool, pageStays);
        QFETCH(bool, fails);
        QFETCH(QStringList, steps);
        QFETCH(int, uncaught);
        QStringList errors;
        // The handler is global and refers to the local error list, so it is removed at the end of
        // the test.
        engine::setUncaughtErrorHandler(
            [&](const std::exception_ptr& error, const QString&) { errors << engine::describeError(error); });
        auto page = std::make_unique<CounterPage>();
        page->show();
        engine::Completer<int> completer;
        page->run(page->waitFor(completer));
        // Only detached, not deleted, so its steps can still be read after the completer has
        // fired.
        if (!pageStays) page->unmount();
        if (fails)
            completer.completeError(std::make_exception_ptr(std::runtime_error("offline")));
        else
            completer.complete(7);
        // Two turns, so that work posted during the first one also gets to run before the steps
        // are compared.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(page->steps, steps);
        QVERIFY2(errors.size() == uncaught, qPrintable(errors.join("; ")));
        engine::setUncaughtErrorHandler({});
    }

    void aDeletedPageIsNotResumed() {
        auto page = std::make_unique<CounterPage>();
        page->show();
        engine::Completer<int> completer;
        bool finished = false;
        // The lambda takes what it needs as parameters and captures nothing. Parameters are kept
        // in the coroutine's frame, while captures would die with the temporary lambda at the end
        // of this statement.
        page->run([](QCoro::Task<> work, bool& done) -> QCoro::Task<> {
            co_await work;
            done = true;
        }(page->waitFor(completer), finished));
        // Deletes the page without a call to unmount() first. Its steps are gone with it, so the
        // outer flag tells whether the awaiting coroutine went on.
        page.reset();
        completer.complete(1);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!finished);
    }
};

QTEST_MAIN(PageStateTest)
#include "tst_page_state.moc"
