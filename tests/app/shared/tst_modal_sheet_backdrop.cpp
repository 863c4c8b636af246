/*
 * Measures whether a page can still be read through the barrier of an open modal sheet, in the
 * light and the dark theme. The test builds a page with a block in the text colour, opens a sheet
 * over it and reads two pixels from a grabbed picture. Their contrast ratio, computed from
 * relative luminance, has to reach 3, and the ground must differ from its undimmed colour.
 */
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "engine/local_settings.h"
#include "routing/page_forms/modal_barrier.h"
#include "services/resp.h"
#include "shared/modal_sheet.h"
#include "widgets/theme_service.h"

namespace {

double luminance(const QColor& color) {
    // Undoes the sRGB curve for a channel from 0 to 1. The weights below add up to 1, so black
    // gives 0 and white 1.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the lighter colour first makes the order of the arguments irrelevant. The result runs
    // from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// With a parent, the block belongs to it; with null, the caller has to delete the widget.
QWidget* block(const QColor& colour, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    return widget;
}

}  // namespace

// A sheet's barrier dims the page beneath it without hiding it: in the dark
// theme too, the page's text still stands out from its ground through it.
class ModalSheetBackdropTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Settings go to a file in the temporary directory, and the system preference is fixed to
        // light, so neither depends on the machine running the test.
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(dir_.filePath("settings.ini")));
        Resp::setSystemPrefersDark([] { return false; });
    }

    void thePageShowsThroughTheBarrier_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void thePageShowsThroughTheBarrier() {
        QFETCH(bool, dark);
        Resp::isDark().add(dark);
        ThemeService::apply(*qApp, ThemeService::generateTheme(true));
        const ThemeColors colors = ThemeColors::of(dark);
        QWidget* page = block(colors.background, nullptr);
        // Owns the page, and through it the stroke added as its child.
        const std::unique_ptr<QWidget> window(page);
        page->resize(800, 600);
        // A stroke of the page's text colour, high up, where the sheet does not reach.
        block(colors.onSurface, page)->setGeometry(20, 20, 200, 20);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        auto* content = new QLabel(QStringLiteral("sheet"));
        content->setMinimumHeight(120);
        ModalSheet::Options still;
        // Without animation there is no fade to wait for, so the picture below is not taken
        // halfway through one.
        still.animated = false;
        ModalSheet* sheet = ModalSheet::open(page, content, still);
        QVERIFY(sheet && sheet->barrier()->isVisible());
        const QImage seen = page->grab().toImage();
        // The stroke covers x 20 to 219 and y 20 to 39, so (100, 30) lies inside it and (400, 100)
        // on the bare background.
        const QColor text = seen.pixelColor(100, 30);
        const QColor ground = seen.pixelColor(400, 100);
        // Guards the contrast check, which a barrier that painted nothing would pass without
        // proving anything about dimming.
        QVERIFY2(ground != colors.background, "the page is not dimmed");
        const double ratio = contrast(text, ground);
        QVERIFY2(ratio >= 3.0,
                 qPrintable(
                     QStringLiteral("%1 on %2: %3:1").arg(text.name(), ground.name()).arg(ratio, 0, 'f', 2)));
    }
};

QTEST_MAIN(ModalSheetBackdropTest)
#include "tst_modal_sheet_backdrop.moc"
