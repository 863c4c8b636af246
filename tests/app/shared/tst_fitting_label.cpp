#include <QHBoxLayout>
#include <QtTest>
#include <memory>

#include "shared/text/fitting_label.h"

namespace {

const QString kAmount = QStringLiteral("din9,999,999,999,999.99");

int textWidth(const QLabel& label) {
    return QFontMetrics(label.font()).horizontalAdvance(label.text());
}

}  // namespace

// An amount in a row beside its caption, as the request editor's summary
// shows the net total, in windows of several widths.
class FittingLabelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;
    FittingLabel* amount_ = nullptr;

    void showRow(int width) {
        window_ = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window_.get());
        row->addWidget(new QLabel(QStringLiteral("Net Total")));
        row->addStretch(1);
        amount_ = new FittingLabel;
        QFont font = amount_->font();
        font.setPixelSize(24);
        font.setBold(true);
        amount_->setFont(font);
        amount_->setText(kAmount);
        row->addWidget(amount_);
        window_->resize(width, 60);
        window_->show();
    }

private slots:
    void cleanup() { window_.reset(); }

    // Whole in its own font where there is room; shrunk to the room, never
    // cut, where there is not; and the window never widens for it.
    void theAmountFitsTheRoom_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("a desktop row") << 1200 << false;
        QTest::newRow("a phone row") << 300 << true;
    }
    void theAmountFitsTheRoom() {
        QFETCH(int, width);
        QFETCH(bool, shrunk);
        showRow(width);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTRY_VERIFY(textWidth(*amount_) <= amount_->contentsRect().width());
        QCOMPARE(window_->width(), width);
        QCOMPARE(amount_->font().pixelSize() < 24, shrunk);
        QVERIFY(amount_->font().pixelSize() >= 12);
        QCOMPARE(amount_->givenFont().pixelSize(), 24);
    }

    // Given room again, it takes its own font back; a font set from outside
    // is the new one to fit from.
    void itGrowsBackAndFollowsANewFont() {
        showRow(300);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTRY_VERIFY(amount_->font().pixelSize() < 24);
        // A colour set while shrunk, as the request page's fading total is
        // styled on every step, leaves the given font as it was.
        amount_->setStyleSheet(QStringLiteral("QLabel { color: rgba(200, 0, 0, 0.5); }"));
        QCOMPARE(amount_->givenFont().pixelSize(), 24);
        window_->resize(1200, 60);
        QTRY_COMPARE(amount_->font().pixelSize(), 24);
        QFont larger = amount_->givenFont();
        larger.setPixelSize(30);
        amount_->setFont(larger);
        QCOMPARE(amount_->givenFont().pixelSize(), 30);
        QTRY_VERIFY(textWidth(*amount_) <= amount_->contentsRect().width());
    }
};

QTEST_MAIN(FittingLabelTest)
#include "tst_fitting_label.moc"
