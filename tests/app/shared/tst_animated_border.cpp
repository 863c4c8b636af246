/*
 * Puts an AnimatedBorder round a plain white card and checks how setBorder and setDuration act on
 * its animation controller and on the border it shows. A border with a segment length has to turn
 * without end from its given progress, while one without a segment runs to its new progress and
 * stops there. Checks made straight after a call test what that call does by itself; the waiting
 * ones let the event loop run, as the animation needs it to advance. Colours are read from a
 * grabbed image of the widget.
 */
#include <QVariantAnimation>
#include <QtTest>

#include "shared/borders/animated_border.h"

using namespace std::chrono_literals;

namespace {

const QColor kPrimary(0xD32F2F);
const QColor kSecondary(0xFF6F00);
const QColor kCard(0xFFFFFF);

// Only the progress and the segment vary, so two calls with the same arguments give equal borders;
// the first test compares a whole border this way.
ProgressBorder cardBorder(qreal progress, std::optional<qreal> segment) {
    BorderSide side;
    side.color = kPrimary;
    side.width = 3;
    return {side, BorderRadius::circular(16), progress, segment, kSecondary};
}

QWidget* card() {
    auto* child = new QWidget;
    // A plain child widget does not paint its own background unless told to, and showsBorder()
    // needs the card's exact white under the border.
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, kCard);
    child->setPalette(palette);
    child->setMinimumSize(200, 120);
    return child;
}

// Whether any pixel of the card's top edge shows a border colour.
bool showsBorder(AnimatedBorder& border) {
    // Row 1 lies within a top side 3 wide. Any pixel that differs from the card's white counts, so
    // the arc may be anywhere along the edge.
    const QImage image = border.grab().toImage();
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, 1).rgb() != kCard.rgb()) return true;
    return false;
}

}  // namespace

class AnimatedBorderTest : public QObject {
    Q_OBJECT

private slots:
    void selectingStartsTurningFromTheStartAndUnselectingStops() {
        AnimatedBorder border(card(), 5s, cardBorder(0, std::nullopt));
        border.show();
        QVERIFY(QTest::qWaitForWindowExposed(&border));
        QCOMPARE(border.controller()->state(), QAbstractAnimation::Stopped);
        QVERIFY(!showsBorder(border));

        border.setBorder(cardBorder(0, 0.5));
        QCOMPARE(border.controller()->state(), QAbstractAnimation::Running);
        // A turn takes 5 s, so right after the start the progress must still be near 0. The wait
        // for 0.01 then shows that it moves.
        QVERIFY(border.shownBorder().progress() < 0.05);
        QCOMPARE(border.shownBorder().segmentLength(), 0.5);
        QTRY_VERIFY(border.shownBorder().progress() > 0.01);
        QVERIFY(showsBorder(border));

        // Nothing waits between this call and the checks, so the turning has to stop inside
        // setBorder() rather than at the end of a turn.
        border.setBorder(cardBorder(0, std::nullopt));
        QCOMPARE(border.controller()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(border.shownBorder(), cardBorder(0, std::nullopt));
        QVERIFY(!showsBorder(border));
    }

    void aSegmentTurnsRoundAndRound() {
        AnimatedBorder border(card(), 200ms, cardBorder(0.5, 0.5));
        QCOMPARE(border.controller()->state(), QAbstractAnimation::Running);
        QCOMPARE(border.controller()->loopCount(), -1);
        // The turn begins at the progress given, 0.5, so falling below 0.2 is possible only by
        // passing the end and starting over.
        QVERIFY(border.shownBorder().progress() >= 0.5);
        // Past 1 it starts again at 0.
        QTRY_VERIFY(border.shownBorder().progress() < 0.2);
        QTRY_VERIFY(border.controller()->currentLoop() >= 1);
        QCOMPARE(border.controller()->state(), QAbstractAnimation::Running);
    }

    void aNewProgressIsReachedOverTheDuration() {
        AnimatedBorder border(card(), 300ms, cardBorder(0, std::nullopt));
        border.setBorder(cardBorder(0.5, std::nullopt));
        QCOMPARE(border.controller()->state(), QAbstractAnimation::Running);
        QVERIFY(border.shownBorder().progress() < 0.5);
        QTRY_COMPARE(border.controller()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(border.shownBorder().progress(), 0.5);

        // And back down.
        border.setBorder(cardBorder(0.2, std::nullopt));
        // A value strictly between 0.2 and 0.5 has to be seen on the way, which a jump straight to
        // the target would not give.
        QTRY_VERIFY(border.shownBorder().progress() < 0.5 && border.shownBorder().progress() > 0.2);
        QTRY_COMPARE(border.shownBorder().progress(), 0.2);
    }

    void aNewDurationIsTaken() {
        AnimatedBorder border(card(), 5s, cardBorder(0, 0.5));
        border.setDuration(2s);
        QCOMPARE(border.controller()->duration(), 2000);
        QCOMPARE(border.controller()->state(), QAbstractAnimation::Running);
    }

    void theChildKeepsItsPlaceAndItsClicks() {
        QWidget* child = card();
        AnimatedBorder border(child, 200ms, cardBorder(0, 0.5));
        border.resize(300, 160);
        border.show();
        QVERIFY(QTest::qWaitForWindowExposed(&border));
        QCOMPARE(child->geometry(), border.rect());
        // Lets some frames of the animation pass, since a repaint must not move or resize the
        // child either.
        QTest::qWait(60);
        QCOMPARE(child->geometry(), border.rect());
        // The border lies above the child but lets the pointer through to it.
        QCOMPARE(border.childAt(5, 5), child);
    }
};

QTEST_MAIN(AnimatedBorderTest)
#include "tst_animated_border.moc"
