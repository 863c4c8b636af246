/*
 * Checks the helpers that wrap a control in another widget: where the control lands, how the
 * wrapper is sized and named, and how expanded wrappers share a row. The placement cases come from
 * one table and run through a single test. The shimmer tests work on grabbed pictures instead,
 * looking for the highlight colour and for any red of the control beneath.
 */
#include <QHBoxLayout>
#include <QVariantAnimation>
#include <QWidget>
#include <QtTest>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

#include "shared/m_widget.h"
#include "shared/my_shimmer.h"

namespace {

// A control that would like to be 20 x 10 and can grow.
class Hinted : public QWidget {
public:
    // Centred in 100 × 50, this size gives the offsets in the table: (100 - 20) / 2 = 40 and (50 -
    // 10) / 2 = 20.
    QSize sizeHint() const override { return {20, 10}; }
};

// A control painted plain red, easy to find in a picture.
QWidget* redControl() {
    auto* control = new QWidget;
    // Without this a plain child widget does not paint its own background, and the red would never
    // reach the picture. The control is returned with no parent, so the caller has to place it in
    // one.
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, Qt::red);
    control->setPalette(palette);
    return control;
}

bool isHighlight(QRgb pixel) {
    // Two steps of leeway in each channel accept small rounding differences from painting.
    const QColor highlight = MyShimmer::highlightColor();
    return qAbs(qRed(pixel) - highlight.red()) <= 2 && qAbs(qGreen(pixel) - highlight.green()) <= 2 &&
           qAbs(qBlue(pixel) - highlight.blue()) <= 2;
}

// Red showing through, even faintly.
bool isReddish(QRgb pixel) {
    // In a grey the two channels are equal, so the difference comes from the red beneath. Red
    // showing through a grey at a tenth of its strength adds about 25 and is still caught.
    return qRed(pixel) - qGreen(pixel) > 20;
}

// The mean column of the pixels inside the area that pass the test, or -1.
double meanColumnOf(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
    // The area must lie inside the image, as each of its pixels is read. Columns there start at 0,
    // so -1 cannot be mistaken for a real mean.
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y))) {
                sum += x;
                ++count;
            }
    return count ? sum / count : -1;
}

struct Wrapping {
    const char* name;
    // Takes a control without a parent and returns the wrapper that holds it.
    std::function<QWidget*(QWidget*)> wrap;
    QRect control;      // where the control lands in a wrapper given 100 x 50
    // Differs from 100 x 50 where the wrapper sets its own size: the sized box stays 30 × 40 and
    // the square box grows to 100 × 100.
    QSize wrapperSize;  // the wrapper's size then
};

const std::array<Wrapping, 7>& wrappings() {
    // Built on the first call and kept, so the references handed out stay valid. For the padding
    // entry the control gets 100 - 1 - 3 = 96 by 50 - 2 - 4 = 44 at (1, 2).
    static const std::array<Wrapping, 7> table{{
        {"center", MWidget::center, QRect(40, 20, 20, 10), QSize(100, 50)},
        {"align at the bottom centre", MWidget::align, QRect(40, 40, 20, 10), QSize(100, 50)},
        {"padding", [](QWidget* w) { return MWidget::padding(w, QMargins(1, 2, 3, 4)); }, QRect(1, 2, 96, 44),
         QSize(100, 50)},
        {"safe area", MWidget::safeArea, QRect(0, 0, 100, 50), QSize(100, 50)},
        {"expanded", [](QWidget* w) { return MWidget::expanded(w); }, QRect(0, 0, 100, 50), QSize(100, 50)},
        {"sized box", [](QWidget* w) { return MWidget::sizedBoxSize(w, QSize(30, 40)); }, QRect(0, 0, 30, 40),
         QSize(30, 40)},
        {"square box", MWidget::sizedBoxSquare, QRect(0, 0, 100, 100), QSize(100, 100)},
    }};
    return table;
}

}  // namespace

class MWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void wrapperPlacesTheControl_data() {
        // The data column carries only an index into the table, which spares registering Wrapping
        // as a type that QFETCH can read.
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(wrappings().size()); ++i) QTest::newRow(wrappings()[i].name) << i;
    }
    void wrapperPlacesTheControl() {
        QFETCH(int, row);
        const Wrapping& wrapping = wrappings()[row];
        auto* control = new Hinted;
        // Owning the wrapper is enough: the control becomes its child, as checked below, and is
        // deleted with it.
        std::unique_ptr<QWidget> wrapper(wrapping.wrap(control));
        QVERIFY(wrapper.get() != control);
        QCOMPARE(control->parentWidget(), wrapper.get());
        wrapper->resize(100, 50);
        // Showing the wrapper applies its layout at once, so the geometry can be read without
        // waiting for events.
        wrapper->show();
        QCOMPARE(wrapper->size(), wrapping.wrapperSize);
        QCOMPARE(control->geometry(), wrapping.control);
    }

    void paddingKeyNamesTheWrapper() {
        std::unique_ptr<QWidget> wrapper(MWidget::padding(new QWidget, QMargins(), QStringLiteral("cover")));
        QCOMPARE(wrapper->objectName(), QStringLiteral("cover"));
    }

    void expandedSharesARowByFlex() {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        // Margins and spacing are removed so that the whole 400 pixels are shared by flex: one
        // part of four is 100 and three parts are 300.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* one = MWidget::expanded(new QWidget);
        auto* three = MWidget::expanded(new QWidget, 3);
        layout->addWidget(one);
        layout->addWidget(three);
        row.resize(400, 50);
        row.show();
        QCOMPARE(one->width(), 100);
        QCOMPARE(three->width(), 300);
        QCOMPARE(three->height(), 50);
    }

    void wrappingNothingIsRefused() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MWidget::center(nullptr));
        // Shimmer is enabled here because the disabled form hands back its argument instead of
        // wrapping it.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MWidget::shimmer(nullptr, true));
    }

    void shimmerDisabledIsTheControlItself() {
        std::unique_ptr<QWidget> control(new QWidget);
        QCOMPARE(MWidget::shimmer(control.get(), false), control.get());
        // The control must not have been given a parent, so the test still owns it and deletes it
        // itself.
        QCOMPARE(control->parentWidget(), nullptr);
    }

    // The placeholder hides the control, and its highlight band runs the way
    // the text reads: later in the sweep it is further along the line.
    void shimmerSweepsOverTheControl_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void shimmerSweepsOverTheControl() {
        QFETCH(Qt::LayoutDirection, direction);
        QWidget window;
        // Set on the window alone; the wrapper and the control inherit the direction from it.
        window.setLayoutDirection(direction);
        auto* layout = new QHBoxLayout(&window);
        QWidget* control = redControl();
        layout->addWidget(MWidget::shimmer(control, true));
        window.resize(240, 60);
        window.show();
        QVERIFY(control->isVisible());

        auto* sweep = window.findChild<QVariantAnimation*>();
        QVERIFY(sweep);
        QCOMPARE(sweep->state(), QAbstractAnimation::Running);
        // A paused animation moves only through setCurrentTime, so the two pictures show fixed
        // points of the sweep however long grabbing takes.
        sweep->pause();
        // The control's geometry is relative to the wrapper, so the wrapper's position is added to
        // get window coordinates. This holds while the wrapper is the control's parent and a
        // direct child of the window.
        const QRect area = control->geometry().translated(control->parentWidget()->pos());
        sweep->setCurrentTime(sweep->duration() / 3);
        const QImage early = window.grab().toImage();
        sweep->setCurrentTime(sweep->duration() * 2 / 3);
        const QImage late = window.grab().toImage();

        // A result of -1 means that no pixel in the area is reddish, so the control is covered
        // across its whole surface at both moments.
        QCOMPARE(meanColumnOf(early, area, isReddish), -1.0);
        QCOMPARE(meanColumnOf(late, area, isReddish), -1.0);
        const double earlyBand = meanColumnOf(early, area, isHighlight);
        const double lateBand = meanColumnOf(late, area, isHighlight);
        // The band must be in the area in both pictures; otherwise a -1 would take part in the
        // comparison of positions and could satisfy it by chance.
        QVERIFY(earlyBand >= 0 && lateBand >= 0);
        if (direction == Qt::LeftToRight)
            QVERIFY(earlyBand < lateBand);
        else
            QVERIFY(earlyBand > lateBand);
    }

    void shimmerKeepsMoving() {
        std::unique_ptr<QWidget> wrapper(MWidget::shimmer(new QWidget, true));
        wrapper->resize(200, 40);
        wrapper->show();
        const QImage first = wrapper->grab().toImage();
        // Grabs again and again while events run, until a picture differs from the first or three
        // seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT(wrapper->grab().toImage() != first, 3000);
    }
};

QTEST_MAIN(MWidgetTest)
#include "tst_m_widget.moc"
