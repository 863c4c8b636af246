/*
 * Runs page changes through a real navigator with a HeroController observing it, and checks the
 * flight between widgets that share a tag on the two pages. FlightLog listens to the controller's
 * launched signal and each flight's landed signal, recording geometry at both moments. The tests
 * open or close a profile page over a list page, wait for a flight to appear, inspect the veiled
 * widgets while it is under way, then wait for it to be gone before comparing rectangles.
 */
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "../routing/page_stack.h"
#include "shared/hero/hero.h"
#include "shared/hero/hero_controller.h"
#include "shared/hero/hero_flight.h"

namespace {

// A child placed by hand, so its place on the page is known.
QWidget* placed(QWidget* parent, const QString& name, QRect geometry, const QString& tag = {}) {
    QWidget* widget =
        name == QLatin1String("button") ? new QPushButton(QStringLiteral("Go"), parent) : new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    widget->setAutoFillBackground(true);
    // Tests for null, not for empty: the default argument leaves the widget untagged, while an
    // empty but non-null tag is still passed to Hero::setTag.
    if (!tag.isNull()) Hero::setTag(widget, tag);
    return widget;
}

// The list page: the same user twice (as the drawer and the list both show
// them) and a button that opens the profile.
RoutePagePtr listPage() {
    return plainPage(QStringLiteral("list"), [] {
        auto* content = new QWidget;
        placed(content, QStringLiteral("first"), {10, 10, 40, 40}, QStringLiteral("u1"));
        placed(content, QStringLiteral("second"), {100, 60, 48, 48}, QStringLiteral("u1"));
        placed(content, QStringLiteral("button"), {200, 10, 80, 30});
        return content;
    });
}

RoutePagePtr profilePage(const QString& tag = QStringLiteral("u1")) {
    return plainPage(QStringLiteral("profile"), [tag] {
        auto* content = new QWidget;
        placed(content, QStringLiteral("big"), {300, 200, 120, 120}, tag);
        return content;
    });
}

// Window coordinates make widgets on different pages comparable with a flight's geometry. The
// window must be an ancestor of the widget, as mapTo() requires.
QRect rectIn(const QWidget* widget, const QWidget* window) {
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// A widget with no effect, or one only partly faded, does not count. Opacity leaves geometry and
// isVisible() alone, so a veiled widget can still be measured.
bool veiled(const QWidget* widget) {
    const auto* veil = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return veil && veil->opacity() == 0.0;
}

// Every flight the controller sets off, with where it stood at take-off and
// at landing, and whether its two widgets were unseen meanwhile.
struct FlightLog {
    struct Flight {
        QRect start;
        QRect end;
        bool landed = false;
    };
    std::vector<Flight> flights;
    // Each entry turns null when its flight is deleted, which is later than, and separate from,
    // the landed flag.
    std::vector<QPointer<HeroFlight>> live;

    // The lambdas hold this, so the log must still exist whenever a flight takes off or lands.
    explicit FlightLog(HeroController& controller) {
        QObject::connect(&controller, &HeroController::launched, &controller, [this](HeroFlight* flight) {
            // The landing handler keeps an index, not a reference, because a later push_back may
            // move the vector's elements.
            const std::size_t index = flights.size();
            flights.push_back({flight->geometry(), {}, false});
            live.emplace_back(flight);
            QObject::connect(flight, &HeroFlight::landed, flight, [this, index, flight] {
                flights[index].end = flight->geometry();
                flights[index].landed = true;
            });
        });
    }

    // Returns true at once while no flight has been launched, so callers first wait for the
    // expected flight count. Gives up after five seconds.
    bool waitUntilLanded() {
        return QTest::qWaitFor(
            [this] {
                return std::all_of(live.begin(), live.end(),
                                   [](const QPointer<HeroFlight>& f) { return f.isNull(); });
            },
            5000);
    }
};

// Opens the page with its transition, without waiting for it.
PageRoute* open(PageStack& stack, RoutePagePtr page) {
    stack.pages.push_back(std::move(page));
    stack.navigator->setPages(stack.pages, true);
    return stack.navigator->top();
}

QWidget* child(PageRoute* route, const char* name) {
    return route->view()->findChild<QWidget*>(QLatin1String(name));
}

}  // namespace

class HeroTest : public QObject {
    Q_OBJECT

private slots:
    void theWidgetFliesFromThePressedOneOrTheFirstOnThePage_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("source");
        QTest::newRow("nothing pressed") << QStringList() << QStringLiteral("first");
        QTest::newRow("the second pressed")
            << QStringList{QStringLiteral("second")} << QStringLiteral("second");
        // The last press decides: pressing the untagged button cancels the earlier choice of the
        // second widget, and the first on the page is used again.
        QTest::newRow("a press elsewhere after")
            << QStringList{QStringLiteral("second"), QStringLiteral("button")} << QStringLiteral("first");
    }

    void theWidgetFliesFromThePressedOneOrTheFirstOnThePage() {
        QFETCH(QStringList, presses);
        QFETCH(QString, source);
        PageStack stack;
        HeroController controller;
        // Set before any page is pushed, so that the controller observes the list page's arrival
        // too.
        stack.navigator->setObservers({&controller});
        FlightLog log(controller);
        PageRoute* list = stack.push(listPage());
        for (const QString& name : presses)
            QTest::mouseClick(child(list, name.toLatin1().constData()), Qt::LeftButton, {}, QPoint(5, 5));

        PageRoute* profile = open(stack, profilePage());
        QWidget* from = child(list, source.toLatin1().constData());
        QWidget* other = child(list, source == QLatin1String("first") ? "second" : "first");
        QWidget* to = child(profile, "big");
        // The launch may come after setPages() has returned, so the count is polled. The veils are
        // checked straight after, before the flight can finish.
        QTRY_COMPARE(log.flights.size(), std::size_t(1));
        QVERIFY(veiled(from));
        QVERIFY(veiled(to));
        QVERIFY(!other->graphicsEffect());
        QVERIFY(log.waitUntilLanded());

        // Counted again after landing, to catch a second flight started for the other widget with
        // the same tag.
        QCOMPARE(log.flights.size(), std::size_t(1));
        QCOMPARE(log.flights[0].start, rectIn(from, &stack.window));
        QVERIFY(log.flights[0].landed);
        QCOMPARE(log.flights[0].end, rectIn(to, &stack.window));
        QVERIFY(!from->graphicsEffect());
        QVERIFY(!to->graphicsEffect());
        QVERIFY(to->isVisible());
    }

    void nothingFliesWithoutTwoVisibleTwinsAndATransition_data() {
        QTest::addColumn<QString>("targetTag");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<bool>("sourcesHidden");
        QTest::newRow("an empty tag") << QString(QLatin1String("")) << true << false;
        // Each row breaks one condition and keeps the others; here the page is animated and the
        // sources are shown, but u2 has no twin among the list's u1 widgets.
        QTest::newRow("another tag") << QStringLiteral("u2") << true << false;
        QTest::newRow("opened at once") << QStringLiteral("u1") << false << false;
        QTest::newRow("the sources hidden") << QStringLiteral("u1") << true << true;
    }

    void nothingFliesWithoutTwoVisibleTwinsAndATransition() {
        QFETCH(QString, targetTag);
        QFETCH(bool, animated);
        QFETCH(bool, sourcesHidden);
        PageStack stack;
        HeroController controller;
        stack.navigator->setObservers({&controller});
        FlightLog log(controller);
        PageRoute* list = stack.push(listPage());
        if (sourcesHidden) {
            child(list, "first")->hide();
            child(list, "second")->hide();
        }
        stack.push(profilePage(targetTag), animated);
        // An absence gives no signal to wait for, so a late launch gets 50 ms to show itself.
        QTest::qWait(50);
        QCOMPARE(log.flights.size(), std::size_t(0));
        // Searches the window as well as the log, which would miss a flight that was never
        // announced.
        QVERIFY(stack.window.findChildren<HeroFlight*>().isEmpty());
        QVERIFY(!child(stack.navigator->top(), "big")->graphicsEffect());
    }

    void closingFliesBackToWhereItCameFrom() {
        PageStack stack;
        HeroController controller;
        stack.navigator->setObservers({&controller});
        FlightLog log(controller);
        PageRoute* list = stack.push(listPage());
        QWidget* second = child(list, "second");
        // Choosing the second widget makes the return meaningful: going back to the first on the
        // page would be the default.
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, 5));
        PageRoute* profile = open(stack, profilePage());
        QTRY_COMPARE(log.flights.size(), std::size_t(1));
        QVERIFY(log.waitUntilLanded());
        // The opening transition must be over before the big widget is measured, or its place
        // might still be changing.
        QTRY_VERIFY(!profile->animating());

        // Taken before the pop, since the closing page and its widget will not outlive the return
        // flight for long.
        const QRect big = rectIn(child(profile, "big"), &stack.window);
        // The back button is pressed, not a tagged widget.
        QTest::mouseClick(child(list, "first")->window(), Qt::LeftButton, {}, QPoint(1, 1));
        // The route is deleted once closed; the QPointer lets the wait below notice that without
        // touching a dead object.
        const QPointer<PageRoute> closing(profile);
        stack.navigator->maybePop();
        QTRY_COMPARE(log.flights.size(), std::size_t(2));
        QVERIFY(veiled(second));
        QVERIFY(!child(list, "first")->graphicsEffect());
        QVERIFY(log.waitUntilLanded());
        QCOMPARE(log.flights[1].start, big);
        QCOMPARE(log.flights[1].end, rectIn(second, &stack.window));
        QVERIFY(PageStack::waitUntilGone(closing));
        QVERIFY(second->isVisible());
        QVERIFY(!second->graphicsEffect());
    }

    void aFlightWhoseWidgetGoesMidwayEndsCleanly_data() {
        QTest::addColumn<bool>("targetGoes");
        QTest::newRow("the target goes") << true;
        QTest::newRow("the source goes") << false;
    }

    void aFlightWhoseWidgetGoesMidwayEndsCleanly() {
        QFETCH(bool, targetGoes);
        PageStack stack;
        HeroController controller;
        stack.navigator->setObservers({&controller});
        FlightLog log(controller);
        PageRoute* list = stack.push(listPage());
        PageRoute* profile = open(stack, profilePage());
        QTRY_COMPARE(log.flights.size(), std::size_t(1));
        QWidget* first = child(list, "first");
        QWidget* big = child(profile, "big");
        // Measured while the target still exists. Both rows expect this landing place, so a flight
        // that loses its target must still finish where the target stood.
        const QRect bigRect = rectIn(big, &stack.window);
        // Deleted in mid-flight, as the count above has just shown one launched. From here only
        // the staying widget may be touched.
        delete (targetGoes ? big : first);
        QWidget* staying = targetGoes ? first : big;

        QVERIFY(log.waitUntilLanded());
        QCOMPARE(log.flights[0].end, bigRect);
        // The survivor must lose its veil even though its partner is gone, or it would stay
        // invisible on its page.
        QVERIFY(!staying->graphicsEffect());
        QVERIFY(stack.window.findChildren<HeroFlight*>().isEmpty());
    }
};

QTEST_MAIN(HeroTest)
#include "tst_hero.moc"
