/*
 * Exercises host::TopLevelWindow through a probe subclass: opening, attaching content, closing,
 * reopening, bringing to the front and following the light or dark app theme, plus the plain
 * arithmetic of host::scaledWindowRect. Each window test builds its own ProbeWindow, so what
 * carries over between tests is the per-user theme value, which the theme tests write before they
 * open a window. Methods ending in _data supply rows to the method of the same name, which runs
 * once per row.
 */
#include <QtTest>

#include "engine/application.h"
#include "engine/user_registry.h"
#include "host/dpi_scaling.h"
#include "host/system_theme.h"
#include "host/top_level_window.h"

namespace {

// Counts its closings, and can refuse to open.
class ProbeWindow : public host::TopLevelWindow {
public:
    // Handed back by onOpened(), so it must be set before open() is called; false makes open()
    // answer false.
    bool openSucceeds = true;
    int closings = 0;

protected:
    bool onOpened() override { return openSucceeds; }
    void onClosing() override { ++closings; }
};

// An invalid QVariant removes the value instead of storing an empty one, which is how the
// "missing" row gets its state. The value outlives a single row, so the theme tests call this
// first to keep an earlier row from deciding their result.
void setAppsUseLightTheme(const QVariant& value) {
    engine::UserRegistry registry;
    if (value.isValid())
        registry.setValue(host::kPersonalizeKey, host::kAppsUseLightThemeValue, value);
    else
        registry.remove(host::kPersonalizeKey, host::kAppsUseLightThemeValue);
}

}  // namespace

class TopLevelWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir configHome_;

private slots:
    void initTestCase() {
        // A failed QVERIFY leaves the slot at once, so the variable is not pointed at a folder
        // that could not be made.
        QVERIFY(configHome_.isValid());
        qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
    }

    void scalesByMonitorDpi_data() {
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("96 dpi keeps logical units")
            << QPoint(10, 10) << QSize(1280, 720) << 96.0 << QRect(10, 10, 1280, 720);
        // The factor is dpi / 96, here 1.5: 1280 x 720 becomes 1920 x 1080 and the origin 10
        // becomes 15.
        QTest::newRow("144 dpi") << QPoint(10, 10) << QSize(1280, 720) << 144.0 << QRect(15, 15, 1920, 1080);
        // The factor is 1.25: 1281 gives 1601.25 and 721 gives 901.25, cut to 1601 and 901. The
        // origin 12.5 is cut to 12.
        QTest::newRow("fractional size truncated")
            << QPoint(10, 10) << QSize(1281, 721) << 120.0 << QRect(12, 12, 1601, 901);
        // -12.5 becomes -12 and -3.75 becomes -3; flooring would give -13 and -4.
        QTest::newRow("negative origin truncated toward zero")
            << QPoint(-10, -3) << QSize(100, 100) << 120.0 << QRect(-12, -3, 125, 125);
    }
    void scalesByMonitorDpi() {
        QFETCH(QPoint, origin);
        QFETCH(QSize, size);
        QFETCH(double, dpi);
        QFETCH(QRect, expected);
        QCOMPARE(host::scaledWindowRect(origin, size, dpi), expected);
    }

    // Qt applies the screen's pixel ratio itself: the window keeps its logical
    // place and size, and covers the scaled rectangle in physical pixels.
    void opensHiddenAtTheScaledPlace() {
        ProbeWindow window;
        QVERIFY(window.open("tavok", QPoint(10, 10), QSize(1280, 720)));
        QWidget* frame = window.window();
        QVERIFY(frame);
        QVERIFY(!frame->isVisible());
        QCOMPARE(frame->windowTitle(), QString("tavok"));
        QCOMPARE(frame->geometry(), QRect(10, 10, 1280, 720));
        QCOMPARE(window.clientRect(), QRect(0, 0, 1280, 720));

        // The ratio enters on both sides: logical geometry times ratio gives pixels, and logical
        // DPI times ratio gives the DPI to scale by. With 96 logical DPI and a ratio of 1.5, both
        // sides come to 15, 15, 1920 x 1080.
        const double ratio = frame->devicePixelRatioF();
        const QRect physical(frame->pos() * ratio, frame->size() * ratio);
        QCOMPARE(physical, host::scaledWindowRect(QPoint(10, 10), QSize(1280, 720),
                                                  frame->screen()->logicalDotsPerInch() * ratio));
    }

    void contentCoversTheClientArea() {
        ProbeWindow window;
        QVERIFY(window.open("tavok", QPoint(10, 10), QSize(400, 300)));
        // Created without a parent; attachContent() makes it a child of the window, which then
        // deletes it, so the test must not.
        auto* content = new QWidget;
        window.attachContent(content);
        QCOMPARE(content->parentWidget(), window.window());
        QCOMPARE(content->geometry(), window.clientRect());
        // Qt holds back the resize event of a hidden widget until it is shown, so the content is
        // compared after show(), with retries while events run.
        window.window()->resize(640, 480);
        window.window()->show();
        QTRY_COMPARE(content->geometry(), QRect(0, 0, 640, 480));
    }

    // What closing releases may still be running the request (a plugin asked
    // for it), so the window goes once that call has returned.
    void closeRequestClosesAfterTheCallReturns() {
        ProbeWindow window;
        QVERIFY(window.open("tavok", QPoint(10, 10), QSize(400, 300)));
        QPointer<QWidget> frame = window.window();
        // Read after open(), so that the comparisons below count just what the close request
        // causes.
        const int closingsBefore = window.closings;
        frame->close();
        QCOMPARE(window.closings, closingsBefore);
        QVERIFY(frame);
        // Retrying runs the event loop, where the postponed closing takes place; the QPointer
        // turns null once the widget is destroyed.
        QTRY_VERIFY(!frame);
        QCOMPARE(window.closings, closingsBefore + 1);
        QVERIFY(!window.window());
    }

    // Unlike a close request, a second open() has destroyed the first window by the time it
    // returns: the QPointer is null without the event loop having run in the test, and onClosing()
    // has run once more.
    void reopeningReplacesTheWindow() {
        ProbeWindow window;
        QVERIFY(window.open("first", QPoint(10, 10), QSize(400, 300)));
        QPointer<QWidget> first = window.window();
        const int closingsBefore = window.closings;
        QVERIFY(window.open("second", QPoint(10, 10), QSize(400, 300)));
        QVERIFY(!first);
        QCOMPARE(window.window()->windowTitle(), QString("second"));
        QCOMPARE(window.closings, closingsBefore + 1);
    }

    // Restoring may drop just the minimised flag: a window both minimised and maximised has to
    // come back maximised, which a reset to the normal state would lose.
    void bringToFrontRestoresAndShows_data() {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<bool>("maximisedAfter");
        QTest::newRow("hidden") << Qt::WindowStates(Qt::WindowNoState) << false;
        QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << false;
        QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << true;
        // Closed to the task bar where no tray runs, then handed a second start.
        QTest::newRow("minimised from maximised") << (Qt::WindowMinimized | Qt::WindowMaximized) << true;
    }
    void bringToFrontRestoresAndShows() {
        QFETCH(Qt::WindowStates, before);
        QFETCH(bool, maximisedAfter);
        ProbeWindow window;
        QVERIFY(window.open("tavok", QPoint(10, 10), QSize(400, 300)));
        QWidget* frame = window.window();
        if (before != Qt::WindowNoState) frame->setWindowState(before);
        window.bringToFront();
        QVERIFY(frame->isVisible());
        QVERIFY(!frame->isMinimized());
        QCOMPARE(frame->isMaximized(), maximisedAfter);
    }

    void failedOpeningAnswersFalse() {
        ProbeWindow window;
        window.openSucceeds = false;
        QVERIFY(!window.open("tavok", QPoint(10, 10), QSize(400, 300)));
    }

    // The property is the inverse of the stored number: 0 gives true, 1 gives false. Reading a
    // dynamic property that was not set yields an invalid QVariant, which the last two rows
    // expect.
    void frameFollowsTheAppTheme_data() {
        QTest::addColumn<QVariant>("appsUseLightTheme");
        QTest::addColumn<QVariant>("darkFrame");
        QTest::newRow("dark") << QVariant(0) << QVariant(true);
        QTest::newRow("light") << QVariant(1) << QVariant(false);
        QTest::newRow("missing: left unchanged") << QVariant() << QVariant();
        QTest::newRow("not a number: left unchanged") << QVariant("dark") << QVariant();
    }
    void frameFollowsTheAppTheme() {
        QFETCH(QVariant, appsUseLightTheme);
        QFETCH(QVariant, darkFrame);
        setAppsUseLightTheme(appsUseLightTheme);
        ProbeWindow window;
        QVERIFY(window.open("tavok", QPoint(10, 10), QSize(400, 300)));
        QCOMPARE(window.window()->property(host::kDarkFrameProperty), darkFrame);
    }

    void themeChangeWhileOpenChangesTheFrame() {
        setAppsUseLightTheme(1);
        ProbeWindow window;
        QVERIFY(window.open("tavok", QPoint(10, 10), QSize(400, 300)));
        QCOMPARE(window.window()->property(host::kDarkFrameProperty), QVariant(false));
        setAppsUseLightTheme(0);
        // sendEvent() delivers before it returns, so the property can be compared straight away.
        // The new value has to be stored first, for the frame to find it while handling the event.
        QEvent themeChange(QEvent::ThemeChange);
        QCoreApplication::sendEvent(window.window(), &themeChange);
        QCOMPARE(window.window()->property(host::kDarkFrameProperty), QVariant(true));
    }
};

// Written out because the tests run under engine::Application, not the application class
// QTEST_MAIN would create. It is built before the test object and outlives it, since widgets need
// a live application.
int main(int argc, char** argv) {
    engine::Application application(argc, argv);
    TopLevelWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_top_level_window.moc"
