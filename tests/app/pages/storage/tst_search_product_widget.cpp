#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "extensions/my_string.h"
#include "shared/duration_picker.h"
#include "tests/support/await_task.h"
#include "tests/support/interface_language.h"
#include "utils/assets.h"

using namespace std::chrono_literals;
using namespace testing;

using Duration = std::chrono::microseconds;
Q_DECLARE_METATYPE(Duration)
Q_DECLARE_METATYPE(DurationDial::Unit)

namespace {

// The picker opened over `window`, as the editors open it.
struct OpenPicker {
    QCoro::Task<std::optional<Duration>> answer;
    DurationPickerDialog* dialog;
};

OpenPicker openDurationPicker(QWidget* window, std::optional<Duration> initial) {
    auto answer = showDurationPicker(window, QStringLiteral("Expiration Duration"), initial);
    return {std::move(answer), window->findChild<DurationPickerDialog*>()};
}

}  // namespace

// The product picker and the duration picker the product and request
// editors share.
class SearchProductWidgetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;

    QWidget* shownWindow() {
        window_ = std::make_unique<QWidget>();
        window_->resize(1400, 900);
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get()) ? window_.get() : nullptr;
    }

private slots:
    void initTestCase() {
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        useInterfaceLanguage("en");
    }

    void cleanup() {
        window_.reset();
        useInterfaceLanguage("en");
    }

    void durationPickerStartsAtTheGivenDuration_data() {
        QTest::addColumn<std::optional<Duration>>("initial");
        QTest::addColumn<DurationDial::Unit>("unit");
        QTest::addColumn<QString>("words");
        QTest::addColumn<Duration>("answered");
        const Duration threeDaysFiveHours = 24h * 3 + 5h;
        QTest::newRow("3 days 5 hours") << std::optional(threeDaysFiveHours) << DurationDial::Unit::days
                                        << "3 days, 5 hours" << threeDaysFiveHours;
        QTest::newRow("none") << std::optional<Duration>() << DurationDial::Unit::days << "0 days"
                              << Duration::zero();
        QTest::newRow("under a day, in hours")
            << std::optional<Duration>(4h) << DurationDial::Unit::hours << "4 hours" << Duration(4h);
        // Longer than a turn, and a part below the dial's units that stays.
        const Duration long_ = 24h * 45 + 10min;
        QTest::newRow("45 days 10 minutes")
            << std::optional(long_) << DurationDial::Unit::days << "45 days, 10 minutes" << long_;
        QTest::newRow("negative starts at zero")
            << std::optional<Duration>(-5h) << DurationDial::Unit::days << "0 days" << Duration::zero();
    }

    void durationPickerStartsAtTheGivenDuration() {
        QFETCH(std::optional<Duration>, initial);
        QFETCH(DurationDial::Unit, unit);
        QFETCH(QString, words);
        QFETCH(Duration, answered);
        QVERIFY(shownWindow());
        auto [answer, dialog] = openDurationPicker(window_.get(), initial);
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QString("Expiration Duration"));
        QCOMPARE(dialog->dial()->unit(), unit);
        QCOMPARE(dialog->durationText()->text(), words);
        QCOMPARE(dialog->daysButton()->isChecked(), unit == DurationDial::Unit::days);
        QCOMPARE(dialog->hoursButton()->isChecked(), unit == DurationDial::Unit::hours);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        const std::optional<Duration> chosen = awaitTask(std::move(answer));
        QVERIFY(chosen);
        QCOMPARE(chosen->count(), answered.count());
    }

    void durationPickerDrag_data() {
        QTest::addColumn<Duration>("initial");
        QTest::addColumn<DurationDial::Unit>("unit");
        // The positions of the face the pointer passes: pressed at the first,
        // dragged through the others, released at the last.
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<Duration>("chosen");
        const auto days = DurationDial::Unit::days;
        const auto hours = DurationDial::Unit::hours;
        QTest::newRow("a tap on 10 days") << Duration::zero() << days << QList<int>{10} << Duration(24h * 10);
        QTest::newRow("a tap on 6 hours") << Duration::zero() << hours << QList<int>{6} << Duration(6h);
        QTest::newRow("days keep the hours")
            << Duration(24h * 3 + 5h) << days << QList<int>{10} << Duration(24h * 10 + 5h);
        QTest::newRow("past the top adds a turn")
            << Duration::zero() << days << QList<int>{20, 25, 28, 2, 5} << Duration(24h * 35);
        QTest::newRow("back past the top takes a day off")
            << Duration(24h * 2 + 3h) << hours << QList<int>{3, 1, 22, 20} << Duration(24h + 20h);
        QTest::newRow("a tap beside the hand stays in its turn")
            << Duration(24h * 30) << days << QList<int>{29} << Duration(24h * 29);
        QTest::newRow("back past zero stays at zero")
            << Duration::zero() << days << QList<int>{2, 0, 27, 20} << Duration::zero();
    }

    void durationPickerDrag() {
        QFETCH(Duration, initial);
        QFETCH(DurationDial::Unit, unit);
        QFETCH(QList<int>, path);
        QFETCH(Duration, chosen);
        QVERIFY(shownWindow());
        auto [answer, dialog] = openDurationPicker(window_.get(), initial);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::mouseClick(unit == DurationDial::Unit::days ? dialog->daysButton() : dialog->hoursButton(),
                          Qt::LeftButton);
        DurationDial* dial = dialog->dial();
        QCOMPARE(dial->unit(), unit);
        QTest::mousePress(dial, Qt::LeftButton, {}, dial->pointFor(path.front()).toPoint());
        for (qsizetype i = 1; i < path.size(); ++i) QTest::mouseMove(dial, dial->pointFor(path[i]).toPoint());
        QTest::mouseRelease(dial, Qt::LeftButton, {}, dial->pointFor(path.back()).toPoint());
        QCOMPARE(dial->duration().count(), chosen.count());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        const std::optional<Duration> answered = awaitTask(std::move(answer));
        QVERIFY(answered);
        QCOMPARE(answered->count(), chosen.count());
    }

    void durationPickerKeys_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<DurationDial::Unit>("unit");
        QTest::addColumn<int>("key");
        QTest::addColumn<Duration>("stepped");
        const Duration start = 24h * 3 + 5h;
        const auto days = DurationDial::Unit::days;
        const auto hours = DurationDial::Unit::hours;
        QTest::newRow("up a day") << "en" << days << int(Qt::Key_Up) << Duration(start + 24h);
        QTest::newRow("down an hour") << "en" << hours << int(Qt::Key_Down) << Duration(start - 1h);
        QTest::newRow("right an hour") << "en" << hours << int(Qt::Key_Right) << Duration(start + 1h);
        QTest::newRow("left a day") << "en" << days << int(Qt::Key_Left) << Duration(start - 24h);
        // Right to left, the arrow towards the line's end still goes forward.
        QTest::newRow("Arabic, left a day") << "ar" << days << int(Qt::Key_Left) << Duration(start + 24h);
    }

    void durationPickerKeys() {
        QFETCH(QString, language);
        QFETCH(DurationDial::Unit, unit);
        QFETCH(int, key);
        QFETCH(Duration, stepped);
        useInterfaceLanguage(language);
        QVERIFY(shownWindow());
        auto [answer, dialog] = openDurationPicker(window_.get(), 24h * 3 + 5h);
        QVERIFY(dialog);
        QCOMPARE(dialog->layoutDirection(), directionOf(language));
        QTest::mouseClick(unit == DurationDial::Unit::days ? dialog->daysButton() : dialog->hoursButton(),
                          Qt::LeftButton);
        // Switching the unit leaves the duration as it was.
        QCOMPARE(dialog->duration().count(), Duration(24h * 3 + 5h).count());
        const QString before = dialog->durationText()->text();
        QTest::keyClick(dialog->dial(), Qt::Key(key));
        QCOMPARE(dialog->duration().count(), stepped.count());
        QVERIFY(dialog->durationText()->text() != before);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        const std::optional<Duration> answered = awaitTask(std::move(answer));
        QVERIFY(answered);
        QCOMPARE(answered->count(), stepped.count());
    }

    void durationPickerCancelAnswersNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void durationPickerCancelAnswersNothing() {
        QFETCH(bool, escape);
        QVERIFY(shownWindow());
        auto [answer, dialog] = openDurationPicker(window_.get(), 24h);
        QVERIFY(dialog);
        QCOMPARE(dialog->cancelButton()->text(), MyString::tr("Cancel"));
        // Moved before it is cancelled: the move is forgotten too.
        QTest::keyClick(dialog->dial(), Qt::Key_Up);
        QCOMPARE(dialog->duration().count(), Duration(48h).count());
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        const std::optional<Duration> answered = awaitTask(std::move(answer));
        QVERIFY(!answered);
    }
};

QTEST_MAIN(SearchProductWidgetTest)
#include "tst_search_product_widget.moc"
