/*
 * Checks the page that grows out of a widget, from its animation sequences and arguments to the
 * route running on a real PageStack. The arguments name the source widget with its colours,
 * corners, elevation, curves and duration, and travel to the page as a variant in the router
 * state's extra value. With them the stack runs an OpenContainerPageRoute, without them the page
 * is a plain DefaultPage. The route's transition gives its start and end rectangles and its
 * current frame, which the cases compare with the place of a button on the home page.
 */
#include <QHBoxLayout>
#include <QPushButton>
#include <QtTest>

#include "page_stack.h"
#include "reference_cubic.h"
#include "routing/page_forms/default_page.h"
#include "routing/page_forms/open_container_page.h"
#include "routing/page_forms/open_container_sequences.h"

namespace {

const QColor kClosedColor(211, 47, 47);

OpenContainerPageRouteArgs argsFrom(
    QWidget* source, QEasingCurve curve = OpenContainerPageRouteArgs::defaultCurve(),
    QEasingCurve reverseCurve = OpenContainerPageRouteArgs::defaultReverseCurve()) {
    // The closed and the middle colour are the same here; the copy test tells them apart by
    // changing the middle one. The first frame of the transition is later compared with this
    // elevation of 6 and radius of 50.
    return OpenContainerPageRouteArgs(source, kClosedColor, kClosedColor, 6.0, CornerRadii::all(50),
                                      std::chrono::milliseconds(500), {{QStringLiteral("k"), 1}}, curve,
                                      reverseCurve);
}

// Content painted in one colour all over.
RoutePage::ContentBuilder solidContent(QColor color) {
    // Each call makes a new widget without a parent, so whoever runs the builder has to take it
    // over.
    return [color] {
        auto* content = new QWidget;
        QPalette palette;
        palette.setColor(QPalette::Window, color);
        content->setPalette(palette);
        // A plain child widget does not paint its palette's window colour unless it is told to
        // fill its background.
        content->setAutoFillBackground(true);
        return content;
    };
}

// Blue is the default content because the painting test looks for that colour inside the
// container.
RoutePagePtr scannerPage(const QVariant& extra, RoutePage::ContentBuilder content = solidContent(Qt::blue)) {
    return OpenContainerPage::create(
        pageState(QStringLiteral("scanner"), QStringLiteral("/barcodeScanner"), extra), std::move(content));
}

// A home page with a scan button in its bottom right corner, which moves
// when the window changes size.
struct HomeWithButton {
    // Null until the page's content has been built, and null again once a case deletes the button.
    QPointer<QPushButton> button;
    // The builder captures this, so the struct must stay where it is and be alive when the page's
    // content is built.
    RoutePagePtr page = plainPage(QStringLiteral("home"), [this] {
        auto* content = new QWidget;
        auto* layout = new QHBoxLayout(content);
        layout->setContentsMargins(10, 10, 10, 10);
        button = new QPushButton(QStringLiteral("scan"));
        button->setFixedSize(56, 56);
        layout->addWidget(button, 0, Qt::AlignRight | Qt::AlignBottom);
        return content;
    });
};

// Gives the widget's place in the navigator's coordinates, the ones the transition's rectangles
// are compared in. The widget has to be a descendant of the navigator for mapTo to work.
QRectF rectIn(const QWidget* widget, const Navigator* navigator) {
    return QRectF(QPointF(widget->mapTo(navigator, QPoint(0, 0))), QSizeF(widget->size()));
}

}  // namespace

class OpenContainerPageTest : public QObject {
    Q_OBJECT

private slots:
    void sequences_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("scrimAlpha");
        QTest::newRow("0") << 0.0 << kClosedColor << 0.0 << 0;
        QTest::newRow("0.1") << 0.1 << kClosedColor << 0.0 << 69;
        QTest::newRow("0.2") << 0.2 << kClosedColor << 0.0 << 138;
        // Between 0 and 0.2 only the scrim changes, with alpha 69 halfway to 138. From 0.2 to 0.4
        // the colour goes to white while the content fades in, and 0.3 is the middle of both: red
        // is 211 + (255 - 211) / 2 = 233, green and blue are 47 + (255 - 47) / 2 = 151.
        QTest::newRow("0.3") << 0.3 << QColor(233, 151, 151) << 0.5 << 138;
        QTest::newRow("0.4") << 0.4 << QColor(Qt::white) << 1.0 << 138;
        QTest::newRow("1.0") << 1.0 << QColor(Qt::white) << 1.0 << 138;
    }
    void sequences() {
        QFETCH(double, t);
        QFETCH(QColor, color);
        QFETCH(double, opacity);
        QFETCH(int, scrimAlpha);
        QCOMPARE(OpenContainerSequences::containerColor(kClosedColor, Qt::white, t).rgba(), color.rgba());
        // qFuzzyCompare is of no use against zero, so both sides are moved up by one.
        QVERIFY(qFuzzyCompare(1.0 + OpenContainerSequences::contentOpacity(t), 1.0 + opacity));
        const QColor scrim = OpenContainerSequences::scrimColor(t);
        QCOMPARE(scrim.alpha(), scrimAlpha);
        // rgb() leaves the alpha out, so this looks at the black alone.
        QCOMPARE(scrim.rgb(), QColor(Qt::black).rgb());
    }

    void theArgumentsTravelAsTheExtraValue() {
        QWidget source;
        // The curves differ from the cubic that the copy is measured against below, so the copy
        // cannot pass by having kept them.
        const OpenContainerPageRouteArgs args =
            argsFrom(&source, QEasingCurve::InElastic, QEasingCurve::OutElastic);
        const std::optional<OpenContainerPageRouteArgs> back =
            OpenContainerPageRouteArgs::fromVariant(args.toVariant());
        QVERIFY(back);
        QVERIFY(*back == args);
        QCOMPARE(back->overrideKey(), QPointer<QWidget>(&source));
        QVERIFY(!OpenContainerPageRouteArgs::fromVariant(QVariant()));
        // A map is not taken for arguments, even when it holds the same entry as their extra
        // values.
        QVERIFY(!OpenContainerPageRouteArgs::fromVariant(QVariantMap{{QStringLiteral("k"), 1}}));

        // The copy keeps everything but the middle colour and the curves given.
        const OpenContainerPageRouteArgs copy = args.copyWith(Qt::green);
        QCOMPARE(copy.middleColor(), QColor(Qt::green));
        QCOMPARE(copy.overrideKey(), args.overrideKey());
        QCOMPARE(copy.closedColor(), args.closedColor());
        QCOMPARE(copy.closedElevation(), args.closedElevation());
        QVERIFY(copy.closedShape() == args.closedShape());
        QCOMPARE(copy.transitionDuration(), args.transitionDuration());
        QCOMPARE(copy.extra(), args.extra());
        for (double t : {0.25, 0.5, 0.75}) {
            QVERIFY(std::abs(copy.curve().valueForProgress(t) - referenceCubic(0.4, 0.0, 0.2, 1.0, t)) <
                    1e-4);
            // The reverse curve is the forward one turned about its centre, 1 - f(1 - t): at t =
            // 0.25 it is one minus the cubic's value at 0.75.
            const double flipped = 1.0 - referenceCubic(0.4, 0.0, 0.2, 1.0, 1.0 - t);
            QVERIFY(std::abs(copy.reverseCurve().valueForProgress(t) - flipped) < 1e-4);
        }
    }

    void withoutItsArgumentsItIsAPlainPage_data() {
        QTest::addColumn<QVariant>("extra");
        QTest::newRow("nothing") << QVariant();
        QTest::newRow("a map") << QVariant(QVariantMap{{QStringLiteral("route"), QStringLiteral("x")}});
        QTest::newRow("a text") << QVariant(QStringLiteral("barcodeScanner"));
    }
    void withoutItsArgumentsItIsAPlainPage() {
        QFETCH(QVariant, extra);
        const RoutePagePtr page = scannerPage(extra);
        const auto* plain = dynamic_cast<const DefaultPage*>(page.get());
        QVERIFY(plain);
        QCOMPARE(plain->transition().type, PageName::Transition::fade);
        QCOMPARE(plain->transition().duration, std::chrono::milliseconds(300));

        // It opens on a stack like any plain page.
        PageStack stack;
        stack.push(plainPage(QStringLiteral("home")));
        QVERIFY(stack.push<DefaultPageRoute>(page, true));
    }

    void theContainerGrowsFromTheSourceAndShrinksBackToItsNewPlace() {
        PageStack stack({800, 600});
        HomeWithButton home;
        stack.push(home.page);
        const QRectF before = rectIn(home.button, stack.navigator);
        // The layout keeps the button 10 from the right and bottom edges, which puts its corner at
        // (734, 534).
        QCOMPARE(before, QRectF(800 - 10 - 56, 600 - 10 - 56, 56, 56));

        stack.pages.push_back(scannerPage(argsFrom(home.button).toVariant()));
        stack.navigator->setPages(stack.pages, true);
        auto* route = dynamic_cast<OpenContainerPageRoute*>(stack.navigator->top());
        QVERIFY(route);
        OpenContainerTransition* view = route->transition();
        QCOMPARE(view->startRect(), before);
        QCOMPARE(view->endRect(), QRectF(0, 0, 800, 600));
        // At first it looks like the button: its place, corners and elevation.
        OpenContainerTransition::Frame frame = view->frame();
        // The case has not let the event loop run since setPages, so this is still the frame at
        // progress 0.
        QCOMPARE(frame.rect, before);
        QVERIFY(frame.corners == CornerRadii::all(50));
        QCOMPARE(frame.elevation, 6.0);
        QCOMPARE(frame.color, kClosedColor);
        // The content's opacity is 0 at this point, and its widget is not shown either.
        QVERIFY(!route->content()->isVisible());

        // Set up before the event loop runs again, or the end of the 500 ms transition could pass
        // unheard.
        QSignalSpy finished(route, &PageRoute::transitionFinished);
        QVERIFY(finished.wait(5000));
        frame = view->frame();
        QCOMPARE(frame.rect, QRectF(0, 0, 800, 600));
        QVERIFY(frame.corners == CornerRadii());
        QCOMPARE(frame.elevation, 4.0);
        QVERIFY(route->content()->isVisible());
        QCOMPARE(route->content()->geometry(), QRect(0, 0, 800, 600));

        // The window grows: the button moves with its corner.
        stack.window.resize(1000, 700);
        QTRY_COMPARE(stack.navigator->size(), QSize(1000, 700));
        // The end follows the navigator's size even though the opening is over.
        QTRY_COMPARE(view->endRect(), QRectF(0, 0, 1000, 700));
        QPointer<PageRoute> closing(route);
        stack.navigator->maybePop();
        // The route is still alive while it closes, so its transition can be read; the QPointer
        // tells afterwards when it has been deleted.
        QVERIFY(route->animating());
        // The start is measured again on closing: the corner is now at (934, 634) and no longer at
        // (734, 534), so the container shrinks to where the button is now.
        QCOMPARE(view->startRect(), QRectF(1000 - 10 - 56, 700 - 10 - 56, 56, 56));
        QVERIFY(PageStack::waitUntilGone(closing));
    }

    void aSourceGoneLeavesTheStartWhereItWas() {
        PageStack stack;
        HomeWithButton home;
        stack.push(home.page);
        const QRectF before = rectIn(home.button, stack.navigator);
        auto* route =
            stack.push<OpenContainerPageRoute>(scannerPage(argsFrom(home.button).toVariant()), true);
        // The arguments hold the source through a QPointer, which turns null here. Closing has
        // nothing left to measure, so it has to keep the rectangle taken on opening.
        delete home.button;
        QPointer<PageRoute> closing(route);
        stack.navigator->maybePop();
        QCOMPARE(route->transition()->startRect(), before);
        QVERIFY(PageStack::waitUntilGone(closing));
    }

    void theContentIsPaintedFadedInsideTheContainer_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<QColor>("inside");
        // At 0.1 the content's opacity is still 0, so the container's colour shows; at 0.6 it has
        // reached 1 and covers that colour.
        QTest::newRow("content hidden") << 0.1 << kClosedColor;
        QTest::newRow("content shown") << 0.6 << QColor(Qt::blue);
    }
    void theContentIsPaintedFadedInsideTheContainer() {
        QFETCH(double, t);
        QFETCH(QColor, inside);
        PageStack stack;
        HomeWithButton home;
        stack.push(home.page);
        auto* route = stack.push<OpenContainerPageRoute>(scannerPage(argsFrom(home.button).toVariant()));
        OpenContainerTransition* view = route->transition();
        // The progress is set by hand and not by a running animation, so the picture grabbed below
        // belongs to exactly this t.
        view->beginTransition();
        view->setProgress(t, true);
        const QRectF rect = view->frame().rect;
        const QImage image = view->grab().toImage();
        QCOMPARE(image.pixelColor(rect.center().toPoint()).rgb(), inside.rgb());
    }
};

QTEST_MAIN(OpenContainerPageTest)
#include "tst_open_container_page.moc"
