#include <QPainter>
#include <QSequentialAnimationGroup>
#include <QtTest>

#include "shared/sized_effect.h"
#include "shared/sized_effect_extensions.h"

namespace {

// A child whose left half is red and right half blue, to tell which half shows.
class TwoHalves : public QWidget {
public:
    TwoHalves() { setFixedSize(200, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, width() / 2, height(), Qt::red);
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), Qt::blue);
    }
};

// What the effect shows at x = 25, 75, 125 and 175: 'r', 'b' or '.' for nothing.
QString quarters(SizedEffect& effect) {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    effect.setParent(&window);
    effect.setGeometry(0, 0, 200, 40);
    window.resize(200, 40);
    const QImage image = window.grab().toImage();
    effect.setParent(nullptr);
    QString shown;
    for (int x : {25, 75, 125, 175}) {
        const QRgb pixel = image.pixel(x, 20);
        shown += pixel == QColor(Qt::red).rgb() ? 'r' : pixel == QColor(Qt::blue).rgb() ? 'b' : '.';
    }
    return shown;
}

}  // namespace

class SizedEffectTest : public QObject {
    Q_OBJECT

private slots:
    void showsItsShareOfTheChild_data() {
        QTest::addColumn<qreal>("value");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<std::optional<Qt::Alignment>>("alignment");
        QTest::addColumn<QString>("shown");

        const std::optional<Qt::Alignment> start;
        QTest::newRow("0 shows nothing") << 0.0 << Qt::LeftToRight << start << "....";
        QTest::newRow("half from the left") << 0.5 << Qt::LeftToRight << start << "rr..";
        QTest::newRow("half from the right in right to left") << 0.5 << Qt::RightToLeft << start << "..bb";
        QTest::newRow("whole") << 1.0 << Qt::LeftToRight << start << "rrbb";
        QTest::newRow("half, centred")
            << 0.5 << Qt::LeftToRight << std::optional<Qt::Alignment>(Qt::AlignCenter) << ".rb.";
        QTest::newRow("half, right in left to right")
            << 0.5 << Qt::LeftToRight << std::optional<Qt::Alignment>(Qt::AlignRight) << "..bb";
    }

    void showsItsShareOfTheChild() {
        QFETCH(qreal, value);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(std::optional<Qt::Alignment>, alignment);
        QFETCH(QString, shown);
        auto* child = new TwoHalves;
        SizedEffect effect(child, alignment, value);
        effect.setLayoutDirection(direction);
        QCOMPARE(quarters(effect), shown);
        // The child keeps its size whatever is shown of it.
        QCOMPARE(child->size(), QSize(200, 40));
    }

    void sizedRevealsFromZeroToOneInAChain() {
        QSequentialAnimationGroup chain;
        auto* child = new TwoHalves;
        SizedEffect* effect =
            SizedEffectExtensions::sized(&chain, child, std::nullopt, std::chrono::milliseconds(120));
        std::unique_ptr<SizedEffect> owned(effect);
        QCOMPARE(effect->child(), child);
        QCOMPARE(effect->value(), 0.0);
        QCOMPARE(chain.animationCount(), 1);
        QCOMPARE(effect->sizeHint(), child->sizeHint());

        effect->resize(200, 40);
        chain.start();
        QTRY_VERIFY(effect->value() > 0 && effect->value() < 1);
        QVERIFY(effect->shownRect().width() > 0 && effect->shownRect().width() < 200);
        QTRY_COMPARE(chain.state(), QAbstractAnimation::Stopped);
        QCOMPARE(effect->value(), 1.0);
        QCOMPARE(effect->shownRect(), QRect(0, 0, 200, 40));
    }
};

QTEST_MAIN(SizedEffectTest)
#include "tst_sized_effect.moc"
