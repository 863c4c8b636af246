#include <QApplication>
#include <QPixmap>
#include <QVBoxLayout>
#include <QtTest>

#include "shared/icon_text_button.h"

namespace {

const QColor kIconColour(255, 230, 0);

// The columns of the rendered button where the icon's colour shows.
std::pair<int, int> iconColumns(const QImage& image) {
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (QColor(image.pixel(x, y)) == kIconColour) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {left, right};
}

}  // namespace

// The icon stays beside its label, first in reading order, in either
// direction; the style sheet alone would send it to the middle and the label
// to the far end in a right-to-left interface.
class IconTextButtonTest : public QObject {
    Q_OBJECT

private slots:
    void iconSitsBesideItsLabel_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("centred");
        QTest::newRow("left to right, centred") << Qt::LeftToRight << true;
        QTest::newRow("left to right, at the start") << Qt::LeftToRight << false;
        QTest::newRow("right to left, centred") << Qt::RightToLeft << true;
        QTest::newRow("right to left, at the start") << Qt::RightToLeft << false;
    }
    void iconSitsBesideItsLabel() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, centred);
        qApp->setStyleSheet(
            QStringLiteral("QPushButton { background: #B71C1C; color: white; border: none; min-height: 40px; "
                           "padding: 0px 24px; }"));
        QApplication::setLayoutDirection(direction);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QPixmap square(20, 20);
        square.fill(kIconColour);
        auto* button = new IconTextButton(QIcon(square), QStringLiteral("Update Now"));
        button->setIconSize(square.size());
        if (!centred) button->setContentAlignment(Qt::AlignLeading);
        layout->addWidget(button);
        window.resize(420, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QRect icon = button->iconRect();
        const QRect text = button->textRect();
        QCOMPARE(icon.size(), square.size());
        QCOMPARE(text.width(), button->fontMetrics().horizontalAdvance(button->text()));
        // Icon first in reading order, the theme's gap between them.
        const int gap =
            direction == Qt::LeftToRight ? text.left() - icon.right() - 1 : icon.left() - text.right() - 1;
        QCOMPARE(gap, IconTextButton::kSpacing);
        // The pair centred, or against the start edge inside the padding.
        const QRect pair = icon.united(text);
        if (centred)
            QVERIFY(std::abs(pair.center().x() - button->rect().center().x()) <= 1);
        else if (direction == Qt::LeftToRight)
            QCOMPARE(pair.left(), 24);
        else
            QCOMPARE(pair.right(), button->width() - 1 - 24);
        // And it is painted there.
        const auto [left, right] = iconColumns(button->grab().toImage());
        QCOMPARE(left, icon.left());
        QCOMPARE(right, icon.right());
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The gap wider than the style's own is in the size the button asks for,
    // so a button at its size shows its whole label.
    void aButtonAtItsSizeShowsItsWholeLabel() {
        QPixmap square(20, 20);
        square.fill(kIconColour);
        IconTextButton button(QIcon(square), QStringLiteral("Check for Update"));
        button.setIconSize(square.size());
        button.resize(button.sizeHint());
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QCOMPARE(button.textRect().width(), button.fontMetrics().horizontalAdvance(button.text()));
    }
};

QTEST_MAIN(IconTextButtonTest)
#include "tst_icon_text_button.moc"
