/*
 * Runs the installed theme against a real window and watches what the application's palette, style
 * sheet and layout direction become. Each test starts light and in English with new services and a
 * new window, calls AppTheme::follow with the inner view, then changes the dark flag, the language
 * or the window width. The theme reacts by itself; the tests only wait for and measure the
 * outcome. RestyleCounter tells whether a change restyled the widgets or left them alone.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "services/app_services.h"
#include "services/interface_locale.h"
#include "services/resp.h"
#include "services/theme_colors.h"
#include "tests/support/language_switch.h"
#include "utils/assets.h"
#include "widgets/app_theme.h"
#include "widgets/theme_service.h"

namespace {

// Counts the times a widget is restyled.
class RestyleCounter : public QObject {
public:
    // The counter is only a filter and does not own the widget. Qt drops the filter when the
    // counter is destroyed at the end of a test.
    explicit RestyleCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange) ++count;
        // The event is passed on, so counting does not keep the widget from being restyled.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// The theme installed on the running application: it follows the dark-mode
// flag and the width of the main window, and switching only restyles.
class AppThemeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::LanguageSwitch> language_;
    std::unique_ptr<AppServices> services_;
    // Owns the view and, through it, the input and the button. view_ is a plain pointer that
    // dangles once the window is reset, until init sets it again.
    std::unique_ptr<QWidget> window_;
    QWidget* view_ = nullptr;  // the root view inside the main window
    // Becomes null if the widget is deleted, which is how a test notices a theme switch that
    // rebuilt the widgets instead of restyling them.
    QPointer<QLineEdit> input_;

    // The middle of the field shows plain fill: the typed text is short and lies at one end of an
    // input more than a thousand pixels wide.
    QColor inputFill() const {
        return input_->grab().toImage().pixelColor(input_->width() / 2, input_->height() / 2);
    }

private slots:
    void initTestCase() {
        // A fixed answer keeps the results independent of the machine's own dark-mode setting.
        Resp::setSystemPrefersDark([] { return false; });
        language_ = std::make_unique<testing::LanguageSwitch>();
        // The build's assets, with the fonts beside the translations.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        InterfaceLocale::follow();
    }

    void init() {
        language_->use("en");
        // The flag outlives a test, so it is put back to light before the services are made.
        Resp::isDark().add(false);
        services_ = std::make_unique<AppServices>();
        window_ = std::make_unique<QWidget>();
        view_ = new QWidget;
        (new QVBoxLayout(window_.get()))->addWidget(view_);
        auto* layout = new QVBoxLayout(view_);
        input_ = new QLineEdit;
        layout->addWidget(input_);
        layout->addWidget(new QPushButton(QStringLiteral("Save")));
        // Above the desktop width, so the theme starts with the desktop sizes unless a test
        // narrows the window first.
        window_->resize(1400, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        window_.reset();
        // Does nothing after the test that has already ended the services itself.
        services_.reset();
    }

    void switchingKeepsWidgetsInputAndFocus() {
        AppTheme::follow(view_);
        // Key presses and hasFocus need an active window, so it is activated and waited for before
        // focus is set.
        QApplication::setActiveWindow(window_.get());
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        input_->setFocus();
        QTRY_VERIFY(input_->hasFocus());
        QTest::keyClicks(input_, QStringLiteral("Extincteur 6 kg"));
        QCOMPARE(qApp->palette().color(QPalette::Window), ThemeColors::light().background);
        QCOMPARE(inputFill(), ThemeColors::light().surface);

        struct Step {
            bool dark;
            QString language;
        };
        // Starting from light English, the steps change the brightness alone, the language alone,
        // each of them back again, and finally both at once.
        const QList<Step> steps = {{true, "en"}, {true, "ar"}, {false, "ar"}, {false, "en"}, {true, "fr"}};
        QString sheet = qApp->styleSheet();
        for (const Step& step : steps) {
            // Read before the flag is set, since the style sheet check below needs to know whether
            // this step changed the brightness.
            const bool wasDark = Resp::dark();
            Resp::isDark().add(step.dark);
            language_->use(step.language);
            const ThemeColors colors = ThemeColors::of(step.dark);
            const Qt::LayoutDirection direction = step.language == "ar" ? Qt::RightToLeft : Qt::LeftToRight;
            const QByteArray where = (step.language + (step.dark ? ", dark" : ", light")).toUtf8();

            // The QTRY checks run the event loop while waiting, so a theme applied a moment later
            // still counts.
            QTRY_COMPARE(qApp->palette().color(QPalette::Window), colors.background);
            QTRY_COMPARE(qApp->layoutDirection(), direction);
            QVERIFY2(input_, where);
            QCOMPARE(input_->layoutDirection(), direction);
            QCOMPARE(input_->text(), QStringLiteral("Extincteur 6 kg"));
            QVERIFY2(input_->hasFocus(), where);
            QCOMPARE(inputFill(), colors.surface);
            // The sheet must differ exactly when the brightness did: going from English to Arabic
            // in the dark leaves its text as it was.
            QCOMPARE(qApp->styleSheet() != sheet, step.dark != wasDark);
            sheet = qApp->styleSheet();
        }
    }

    void densityChangesWhenTheWindowCrossesTheDesktopWidth() {
        // Narrowed before the theme is installed, so that the first theme is already the compact
        // one.
        window_->resize(1000, 700);
        QTRY_COMPARE(window_->width(), 1000);
        // Given the view, the theme watches the window around it.
        AppTheme::follow(view_);
        const AppTheme& theme = AppTheme::current();
        QVERIFY(!theme.desktop());
        QCOMPARE(qApp->styleSheet(), ThemeService::generateTheme(false).styleSheet);

        const RestyleCounter restyles(input_);
        // Window widths with the size class expected of each. 1296 and 1297 are the two sides of
        // the limit, which is met while growing and again on the way down from 1600.
        const QList<std::pair<int, bool>> widths = {
            {1200, false}, {1296, false}, {1297, true}, {1600, true},
            {1297, true},  {800, false},  {700, false},
        };
        bool desktop = false;
        for (const auto& [width, wide] : widths) {
            const int before = restyles.count;
            window_->resize(width, 700);
            QTRY_COMPARE(window_->width(), width);
            QCOMPARE(theme.desktop(), wide);
            QCOMPARE(qApp->styleSheet(), ThemeService::generateTheme(wide).styleSheet);
            // Restyled when the size class changes, never within one.
            QCOMPARE(restyles.count > before, wide != desktop);
            // Remembered for the next width: going from 1296 to 1297 must raise the count, going
            // on to 1600 must not.
            desktop = wide;
        }
    }

    void aRepeatedFlagRestylesNothing() {
        const RestyleCounter restyles(input_);
        AppTheme::follow(view_);
        // One installation may send the input several style changes, so the number is measured
        // here and later counts are compared with multiples of it.
        const int perInstall = restyles.count;
        QVERIFY(perInstall > 0);
        // The second call repeats the value just set and must cause no further installation.
        Resp::isDark().add(true);
        Resp::isDark().add(true);
        QTRY_COMPARE(qApp->palette().color(QPalette::Window), ThemeColors::dark().background);
        Resp::isDark().add(false);
        QTRY_COMPARE(qApp->palette().color(QPalette::Window), ThemeColors::light().background);
        // Installed at the start, for dark and for light again: three times, no more.
        QCOMPARE(restyles.count, 3 * perInstall);
    }

    void theEndOfTheServicesEndsTheFollowing() {
        AppTheme::follow(view_);
        const QString lightSheet = qApp->styleSheet();
        // From here on neither the flag nor the width may have an effect. The light sheet was
        // saved before, for comparison.
        services_.reset();
        Resp::isDark().add(true);
        window_->resize(800, 700);
        // Gives any pending change the chance to arrive; without it the checks below could pass
        // merely because nothing had run yet.
        QCoreApplication::processEvents();
        QCOMPARE(qApp->palette().color(QPalette::Window), ThemeColors::light().background);
        QCOMPARE(qApp->styleSheet(), lightSheet);
    }
};

QTEST_MAIN(AppThemeTest)
#include "tst_app_theme.moc"
