/*
 * Drives toasts in real, shown windows with simulated mouse input, and checks how long they stay,
 * how an id limits them, how dragging and questions end, how failures are worded, where cards
 * stand and how the application's services reach them. A Stage gives a case its own window, with a
 * toast host above a button that fills it. The table of taken ids is not part of a Stage and
 * outlives it, so the cases use different ids or compare sizes relatively. Cards slide in, so a
 * case waits for a card to settle before it points at it.
 */
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "../../support/await_task.h"
#include "../../support/language_switch.h"
#include "engine/async/detach.h"
#include "engine/auth/sign_in_error.h"
#include "engine/database/database_error.h"
#include "interceptors/http_error.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "shared/toasts/toast_service_ui.h"
#include "shared/window/app_overlay.h"
#include "shared/window/title_bar.h"
#include "shared/window/title_bar_service.h"
#include "shared/window/window_button.h"

using namespace std::chrono_literals;

namespace {

// A shown window with a button over its whole area and the toasts above it.
struct Stage {
    // Owns the button and the host as children of the window, so both raw pointers below are good
    // as long as the Stage lives.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton* beneath;
    ToastHost* host;

    // The direction and size are set before the host exists, so the first toast is already placed
    // by them. The host is made after the button because a later sibling stands above an earlier
    // one.
    explicit Stage(QSize size = QSize(900, 600), Qt::LayoutDirection direction = Qt::LeftToRight) {
        window->setLayoutDirection(direction);
        window->resize(size);
        beneath = new QPushButton(QStringLiteral("beneath"), window.get());
        beneath->setGeometry(window->rect());
        host = new ToastHost(window.get());
        window->show();
        // Mouse events go to the window's handle, which needs a window that is really on screen.
        // QVERIFY here would leave the constructor and not the test, so a failure is only
        // reported.
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
    }

    // Finds the card by the identity of its item, not by its text. A closed toast may still have a
    // card while it leaves; null means the card has gone from the host.
    ToastCard* card(const MyToastItem& item) const {
        for (ToastCard* card : host->cards())
            if (card->item().get() == item.get()) return card;
        return nullptr;
    }
    // Moves the pointer off every toast, so none is paused by it.
    void pointerAway() const { QTest::mouseMove(window->windowHandle(), QPoint(1, window->height() - 2)); }
    // Sends the click to the window and not to a widget, so Qt itself finds the widget under the
    // point. That is what lets the cases tell whether a toast or the button beneath receives it.
    void click(QPoint at) const { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at); }
    // In window coordinates, as the mouse helpers expect. The answer holds for the widget's place
    // at the moment of the call, so ask again after a card has moved.
    QPoint centreOf(const QWidget* widget) const {
        return widget->mapTo(window.get(), widget->rect().center());
    }
};

// Passing std::nullopt makes a toast that stays until something closes it; an empty id counts as
// no id.
ToastOptions withId(const QString& id, std::optional<std::chrono::milliseconds> autoClose = 4s) {
    ToastOptions options;
    options.id = id;
    options.autoCloseDuration = autoClose;
    return options;
}

}  // namespace

// Lets Qt Test carry an exception in a data column and fetch it back.
Q_DECLARE_METATYPE(std::exception_ptr)

class CustomBannerTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages;

private slots:
    // English is the language the cases start from, so fixed texts such as the question's "Yes"
    // can be compared. A case that switches language has to switch back.
    void initTestCase() {
        languages.use(QStringLiteral("en"));
        // The translations are read; the icon face is in the built assets.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
    }

    void anIdShowsOneToastWhileItIsOpenAndForASecondAfter() {
        Stage stage;
        stage.pointerAway();
        const MyToastItem first =
            CustomBanner::show(stage.host, "first", ToastificationType::info, withId("once"));
        // A call turned away because its id is taken still takes over the label it was given and
        // deletes it; the QPointer becomes null and shows that nothing leaks.
        QPointer<QLabel> unused = new QLabel("second");
        const MyToastItem second =
            CustomBanner::show(stage.host, unused, ToastificationType::error, withId("once", std::nullopt));
        QVERIFY(second == first);
        QVERIFY(!unused);
        QCOMPARE(stage.host->cards().size(), 1);
        QVERIFY(CustomBanner::buffered("once") == first);

        // Closing, the toast still holds its id.
        engine::detach(first.dismiss());
        QVERIFY(!first->isOpen());
        QVERIFY(CustomBanner::show(stage.host, "again", ToastificationType::info, withId("once")) == first);
        QCOMPARE(stage.host->cards().size(), 1);

        QElapsedTimer held;
        held.start();
        QTRY_VERIFY(!CustomBanner::buffered("once"));
        // The id is held for about a second after the dismissal. The 50 ms of slack cover timer
        // rounding and the moment that passed before this clock was started.
        QVERIFY2(held.elapsed() >= 950, qPrintable(QString::number(held.elapsed())));
        QTRY_COMPARE(stage.host->cards().size(), 0);
        const MyToastItem third =
            CustomBanner::show(stage.host, "third", ToastificationType::info, withId("once"));
        // A new item and not the old one opened again: once the id is free, the call starts
        // afresh.
        QVERIFY(!(third == first));
        QVERIFY(third->isOpen());
        QCOMPARE(stage.host->cards().size(), 1);
    }

    void withoutAnIdEveryCallShowsAToast() {
        Stage stage;
        // Ids from an earlier case may still be held for a moment, so the size is compared with
        // this starting value and not with zero.
        const std::size_t held = CustomBanner::bufferSize();
        const MyToastItem a = CustomBanner::show(stage.host, "a", ToastificationType::success);
        const MyToastItem b =
            CustomBanner::show(stage.host, "a", ToastificationType::success, withId(QString()));
        QVERIFY(!(a == b));
        QVERIFY(a->isOpen() && b->isOpen());
        QCOMPARE(stage.host->cards().size(), 2);
        QCOMPARE(CustomBanner::bufferSize(), held);
    }

    void dismissAllClosesTheOpenToastsButATakenIdStaysTaken() {
        Stage stage;
        stage.pointerAway();
        int dismissed = 0;
        ToastOptions kept = withId("kept");
        // Counts how often closing by another call reaches the toast's own callback; the check
        // below wants exactly one.
        kept.callbacks.onDismissed = [&](MyToastItem) { ++dismissed; };
        const MyToastItem withTheId =
            CustomBanner::show(stage.host, "kept", ToastificationType::warning, kept);
        const MyToastItem plain = CustomBanner::show(stage.host, "plain", ToastificationType::info);

        ToastOptions all;
        all.dismissAll = true;
        // The open toasts are closed first and the new one is shown after, so it survives its own
        // request.
        const MyToastItem fresh = CustomBanner::show(stage.host, "fresh", ToastificationType::success, all);
        QVERIFY(!withTheId->isOpen());
        QVERIFY(!plain->isOpen());
        QVERIFY(fresh->isOpen());
        QCOMPARE(dismissed, 1);

        ToastOptions again = withId("kept");
        again.dismissAll = true;
        const MyToastItem found =
            CustomBanner::show(stage.host, "kept again", ToastificationType::warning, again);
        // Both rules meet here: everything open is closed, yet the id is still taken, so the call
        // hands back the old, closed item and shows nothing new. That is why the host empties
        // afterwards.
        QVERIFY(found == withTheId);
        QVERIFY(!fresh->isOpen());
        QTRY_COMPARE(stage.host->cards().size(), 0);
        // Closed with the others, the id is free again a second later.
        QTRY_VERIFY(!CustomBanner::buffered("kept"));
    }

    void aToastClosesAfterItsTimeAndOnlyThen() {
        Stage stage;
        stage.pointerAway();
        int autoClosed = 0;
        ToastOptions quick;
        quick.autoCloseDuration = 300ms;
        // Called when the time runs out. It is read straight after the toast is found closed, so
        // it must have run by then.
        quick.callbacks.onAutoCompleteCompleted = [&](MyToastItem) { ++autoClosed; };
        const MyToastItem shortLived =
            CustomBanner::show(stage.host, "quick", ToastificationType::info, quick);
        ToastOptions staying;
        // Without a duration the card has no countdown at all, and its time left is empty instead
        // of zero.
        staying.autoCloseDuration.reset();
        const MyToastItem stays = CustomBanner::show(stage.host, "stays", ToastificationType::info, staying);
        QVERIFY(!stage.card(stays)->timeLeft());

        QTRY_VERIFY(!shortLived->isOpen());
        QCOMPARE(autoClosed, 1);
        // Closing has two steps: the item stops being open, then its card leaves the host and the
        // state becomes closed.
        QTRY_VERIFY(!stage.card(shortLived));
        QCOMPARE(shortLived->state(), ToastItem::State::closed);
        QVERIFY(stays->isOpen());

        // Only the close button ends it.
        stage.click(stage.centreOf(stage.card(stays)->closeButton()));
        QVERIFY(!stays->isOpen());
        QTRY_COMPARE(stage.host->cards().size(), 0);
    }

    void anErrorShowsItsMessageAsItStandsForFourSeconds() {
        Stage stage;
        stage.pointerAway();
        QElapsedTimer shown;
        shown.start();
        const MyToastItem error = CustomBanner::showError(stage.host, "<b>Disk</b> full");
        ToastCard* card = stage.card(error);
        QVERIFY(card);
        QCOMPARE(card->look().style, ToastificationStyle::fillColored);
        QCOMPARE(card->look().kind, ToastificationType::error);
        QVERIFY(error->id().isEmpty());
        auto* title = qobject_cast<QLabel*>(card->title());
        QCOMPARE(title->text(), QString("<b>Disk</b> full"));
        // Plain text keeps the tags visible as typed, so markup inside an error message cannot
        // change how it looks.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QVERIFY(!card->description());

        // The usual five-second limit of QTRY_VERIFY leaves little room above a four-second toast,
        // hence the longer one.
        QTRY_VERIFY_WITH_TIMEOUT(!error->isOpen(), 6000);
        // The clock was started before the toast was shown, so the 50 ms below four seconds allow
        // for timer rounding alone.
        QVERIFY2(shown.elapsed() >= 3950, qPrintable(QString::number(shown.elapsed())));
    }

    void theTimeStandsStillWhileThePointerRestsOnTheToast() {
        Stage stage;
        stage.pointerAway();
        ToastOptions options;
        // Long enough to come in and be pointed at first.
        options.autoCloseDuration = 1500ms;
        options.showProgressBar = true;
        const MyToastItem other = CustomBanner::show(stage.host, "other", ToastificationType::info, options);
        const MyToastItem item =
            CustomBanner::show(stage.host, "hover", ToastificationType::success, options);
        ToastCard* card = stage.card(item);
        // Waits until the card has slid into place. QRect's right() is the last pixel inside,
        // hence the extra 1: a card 400 wide at x 484 ends at 883.
        QTRY_COMPARE(card->geometry().right(), stage.host->width() - ToastHost::kMargin - 1);
        QTest::mouseMove(stage.window->windowHandle(), stage.centreOf(card->title()));
        QTRY_VERIFY(card->paused());
        // Taken while paused. The other toast has the same duration and closes in the meantime, so
        // an equal value later proves that this countdown stood still and was not just slow.
        const auto left = *card->timeLeft();
        QVERIFY(left > 0ms);
        // The same time has run out for the other one, not for this one.
        QTRY_VERIFY(!other->isOpen());
        QVERIFY(item->isOpen());
        QCOMPARE(*card->timeLeft(), left);

        stage.pointerAway();
        // Leaving the card lets the countdown go on from what was left, and the toast then closes
        // by itself.
        QTRY_VERIFY(!card->paused());
        QTRY_VERIFY(!item->isOpen());
    }

    void aToastDraggedTowardsTheEndEdgeIsDismissed() {
        Stage stage;
        stage.pointerAway();
        int dismissed = 0;
        ToastOptions options;
        options.callbacks.onDismissed = [&](MyToastItem) { ++dismissed; };
        const MyToastItem item = CustomBanner::show(stage.host, "drag me", ToastificationType::info, options);
        ToastCard* card = stage.card(item);
        QTRY_COMPARE(card->geometry().right(), stage.host->width() - ToastHost::kMargin - 1);
        QWindow* window = stage.window->windowHandle();
        const QPoint start = stage.centreOf(card->title());

        // A short drag springs back.
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        QTest::mouseMove(window, start + QPoint(40, 0));
        // The card follows the pointer pixel by pixel, so a move of 40 gives an offset of 40.
        QTRY_COMPARE(card->dragOffset(), 40);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(40, 0));
        // Checked without waiting: the offset is back to zero as soon as the button is released.
        QCOMPARE(card->dragOffset(), 0);
        QVERIFY(item->isOpen());

        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // 200 pixels are enough to dismiss where 40 were not. The window runs left to right, so
        // the end edge is on the right and the offset is positive.
        QTest::mouseMove(window, start + QPoint(200, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(200, 0));
        QVERIFY(!item->isOpen());
        QCOMPARE(dismissed, 1);
    }

    void aQuestionAnswersYesOnlyThroughItsButton_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes pressed") << "yes" << true;
        // The second press comes after the answer was given and must not change it or do harm.
        QTest::newRow("yes pressed twice") << "yes twice" << true;
        QTest::newRow("dragged away") << "drag" << false;
        QTest::newRow("closed with the others") << "dismiss all" << false;
        QTest::newRow("no toast layer") << "no layer" << false;
    }
    void aQuestionAnswersYesOnlyThroughItsButton() {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        Stage stage;
        stage.pointerAway();
        QWidget lonely;
        // Must be registered before the call that warns. It also makes the test fail when the
        // warning never comes.
        if (how == "no layer") QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No toast layer"));
        // The question is on screen as soon as the call returns, while its answer is still
        // pending; the task is kept and awaited at the end.
        auto asking = CustomBanner::confirm(how == "no layer" ? &lonely : stage.window.get(), "Delete it?");
        if (how != "no layer") {
            QCOMPARE(stage.host->cards().size(), 1);
            ToastCard* card = stage.host->cards().first();
            // In a question the card's close button is the "Yes" button, so pressing it both
            // answers and closes.
            auto* yes = qobject_cast<QPushButton*>(card->closeButton());
            QVERIFY(yes);
            QCOMPARE(yes->text(), QString("Yes"));
            // Until the card has settled, the centre of the button would be a moving target.
            QTRY_COMPARE(card->geometry().right(), stage.host->width() - ToastHost::kMargin - 1);
            if (how.startsWith("yes")) {
                stage.click(stage.centreOf(yes));
                if (how == "yes twice") stage.click(stage.centreOf(yes));
            } else if (how == "drag") {
                const QPoint start = stage.centreOf(card->title());
                QTest::mousePress(stage.window->windowHandle(), Qt::LeftButton, {}, start);
                QTest::mouseMove(stage.window->windowHandle(), start + QPoint(160, 0));
                QTest::mouseRelease(stage.window->windowHandle(), Qt::LeftButton, {}, start + QPoint(160, 0));
            } else {
                // A toast that asks to close the others takes the question with it, and the
                // question then counts as answered with no.
                ToastOptions all;
                all.dismissAll = true;
                CustomBanner::show(stage.host, "next", ToastificationType::info, all);
            }
        }
        // Two seconds are fewer than the four an unanswered question waits, so the answer has to
        // come from the action above and not from the time running out.
        QCOMPARE(testing::awaitTask(std::move(asking), 2s), answer);
    }

    // A reply that has nothing but its status set, so the wording in the rows below can depend on
    // the number alone: 403 reads as a missing permission, 500 as a general failure.
    static HttpResponse answerWithStatus(int status) {
        HttpResponse answer;
        answer.statusCode = status;
        return answer;
    }

    // Pairs a failure with the text a user should read. Technical messages such as "socket closed"
    // or "disk I/O error" must not reach the screen; they are replaced by a sentence chosen from
    // the kind of failure.
    void aFailureIsSaidInTheInterfaceLanguage_data() {
        using engine::db::DatabaseError;
        using engine::db::ErrorCode;
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused by the back end")
            << "fr"
            << std::make_exception_ptr(DatabaseError(ErrorCode::PermissionDenied, "Missing permission"))
            << "Vous n'avez pas l'autorisation de faire cela";
        QTest::newRow("back end away")
            << "ar" << std::make_exception_ptr(DatabaseError(ErrorCode::Unavailable, "socket closed"))
            << "تعذّر الوصول إلى الخادم، حاول مرة أخرى";
        QTest::newRow("any other back-end failure")
            << "en" << std::make_exception_ptr(DatabaseError(ErrorCode::Internal, "disk I/O error"))
            << "Something went wrong";
        QTest::newRow("the app's own text")
            << "fr" << std::make_exception_ptr(std::runtime_error("something went wrong"))
            << "Une erreur s'est produite";
        // The exception to that rule: a sign-in refusal is shown with its own message.
        QTest::newRow("a sign-in refusal")
            << "en"
            << std::make_exception_ptr(engine::SignInError("wrong-password", "The password is invalid."))
            << "The password is invalid.";
        QTest::newRow("functions server away")
            << "ar"
            << std::make_exception_ptr(
                   HttpError(HttpError::Type::Connection, {}, std::nullopt, "Connection refused"))
            << "تعذّر الوصول إلى الخادم، حاول مرة أخرى";
        QTest::newRow("a call refused by the functions server")
            << "fr" << std::make_exception_ptr(HttpError::badResponse(answerWithStatus(403)))
            << "Vous n'avez pas l'autorisation de faire cela";
        QTest::newRow("a call that failed on the server")
            << "en" << std::make_exception_ptr(HttpError::badResponse(answerWithStatus(500)))
            << "Something went wrong";
        // An empty text stands for no toast at all: a call cut short by a change of user is not
        // reported.
        QTest::newRow("the user signed out meanwhile")
            << "en" << std::make_exception_ptr(engine::db::CallerChangedError()) << QString();
    }
    void aFailureIsSaidInTheInterfaceLanguage() {
        QFETCH(QString, language);
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, said);
        // Set before the toast is made, since its text is chosen at that moment.
        languages.use(language);
        Stage stage;
        stage.pointerAway();
        CustomBanner::dismissAll();
        const auto before = stage.host->cards().size();
        CustomBanner::showFailure(stage.host, failure);
        const auto cards = stage.host->cards();
        // Put back before the checks, because a failing check leaves the function and the next
        // case would run in the wrong language. The title compared below keeps the wording it was
        // made with.
        languages.use("en");
        if (said.isEmpty()) {
            QCOMPARE(cards.size(), before);
            return;
        }
        QCOMPARE(cards.size(), before + 1);
        ToastCard* card = cards.back();
        QCOMPARE(card->look().kind, ToastificationType::error);
        QCOMPARE(qobject_cast<QLabel*>(card->title())->text(), said);
    }

    void anUnansweredQuestionMeansNo() {
        Stage stage;
        stage.pointerAway();
        QElapsedTimer asked;
        asked.start();
        // The limit is above the four seconds the question waits, so the wait ends with its own
        // answer.
        const bool answer = testing::awaitTask(CustomBanner::confirm(stage.host, "Delete it?"), 6s);
        QVERIFY(!answer);
        QVERIFY2(asked.elapsed() >= 3950, qPrintable(QString::number(asked.elapsed())));
    }

    void toastsStackInTheTopEndCorner_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        // The left edge is the window less margin and card: 900 - 16 - 400 = 484. In the narrow
        // window 400 does not fit, so the card takes what two margins leave: 360 - 32 = 328.
        QTest::newRow("left to right: top right") << Qt::LeftToRight << 900 << 900 - 16 - 400 << 400;
        QTest::newRow("right to left: top left") << Qt::RightToLeft << 900 << 16 << 400;
        QTest::newRow("narrow window: narrower toasts") << Qt::LeftToRight << 360 << 16 << 360 - 32;
    }
    void toastsStackInTheTopEndCorner() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, windowWidth);
        QFETCH(int, left);
        QFETCH(int, width);
        Stage stage(QSize(windowWidth, 600), direction);
        stage.pointerAway();
        const MyToastItem older = CustomBanner::show(stage.host, "older", ToastificationType::success);
        const MyToastItem newer = CustomBanner::show(stage.host, "newer", ToastificationType::warning);
        // The newest toast takes the top place and pushes older ones down by its own height and
        // the spacing.
        ToastCard* top = stage.card(newer);
        ToastCard* below = stage.card(older);
        QTRY_COMPARE(top->geometry().topLeft(), QPoint(left, ToastHost::kMargin));
        QCOMPARE(top->width(), width);
        QTRY_COMPARE(below->geometry().topLeft(),
                     QPoint(left, ToastHost::kMargin + top->height() + ToastHost::kSpacing));
        // A toast comes in from past the end edge.
        const MyToastItem entering = CustomBanner::show(stage.host, "entering", ToastificationType::info);
        // Read before the event loop runs again, so this is where the slide begins: at or beyond
        // 900 from left to right, wholly below zero from right to left.
        const QRect coming = stage.card(entering)->geometry();
        QVERIFY(direction == Qt::LeftToRight ? coming.left() >= windowWidth : coming.right() < 0);
        QTRY_COMPARE(stage.card(entering)->x(), left);
    }

    // The window's own minimise, maximise and close buttons stay in reach.
    void toastsStandBelowTheWindowsTitleBar() {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QWidget window;
            window.setLayoutDirection(direction);
            window.resize(900, 600);
            auto* overlay = new AppOverlay(&window);
            // The bar is in place before the host is made and the window is shown. The cast relies
            // on the service returning a TitleBar.
            auto* bar = static_cast<TitleBar*>(TitleBarService::showTitleBar(overlay));
            auto* host = new ToastHost(&window);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            CustomBanner::show(host, "below the bar", ToastificationType::info);
            QCOMPARE(host->cards().size(), 1);
            const ToastCard* card = host->cards().first();
            // The bar's lower edge in window coordinates, the new top from which the host's margin
            // is counted.
            const int barBottom = bar->mapTo(&window, QPoint(0, bar->height())).y();
            QVERIFY(barBottom > 0);
            QTRY_COMPARE(card->y(), barBottom + ToastHost::kMargin);
            for (const WindowButton* button :
                 {bar->minimizeButton(), bar->maximizeButton(), bar->closeButton()}) {
                // Mapped to the window because a button's own position is relative to its parent
                // and could not be compared with the card's.
                const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
                QVERIFY(!card->geometry().intersects(place));
            }
        }
    }

    void theCornerFollowsTheDirectionLive() {
        Stage stage;
        stage.pointerAway();
        const MyToastItem item = CustomBanner::show(stage.host, "moving", ToastificationType::info);
        ToastCard* card = stage.card(item);
        QTRY_COMPARE(card->x(), 900 - 16 - 400);
        // No new toast is shown; the change alone moves the open card from x 484 to 16.
        stage.window->setLayoutDirection(Qt::RightToLeft);
        QTRY_COMPARE(card->x(), 16);
    }

    void clicksBesideTheToastsReachTheWidgetBeneath() {
        Stage stage;
        stage.pointerAway();
        QSignalSpy pressed(stage.beneath, &QPushButton::clicked);
        const MyToastItem item = CustomBanner::show(stage.host, "over", ToastificationType::info);
        ToastCard* card = stage.card(item);
        QTRY_COMPARE(card->x(), 900 - 16 - 400);
        // Well left of the card, which starts at x 484. The host lies above the button there but
        // lets the press through.
        stage.click(QPoint(100, 100));
        QCOMPARE(pressed.count(), 1);
        stage.click(stage.centreOf(card->title()));
        // Still one: a press on the card stays with the card.
        QCOMPARE(pressed.count(), 1);

        // A sibling made afterwards stays beneath the toasts.
        auto* later = new QPushButton(QStringLiteral("later"), stage.window.get());
        later->setGeometry(stage.window->rect());
        later->show();
        QSignalSpy laterPressed(later, &QPushButton::clicked);
        // The later button covers the whole window, yet the toast's close button gets the press,
        // so the host has come back to the top.
        stage.click(stage.centreOf(card->closeButton()));
        QCOMPARE(laterPressed.count(), 0);
        QVERIFY(!item->isOpen());
        // With its last card gone the host hides itself, and the press that follows reaches the
        // topmost button.
        QTRY_VERIFY(stage.host->isHidden());
        stage.click(QPoint(100, 100));
        QCOMPARE(laterPressed.count(), 1);
    }

    void theInstalledHostShowsTheServicesBanners() {
        Stage stage;
        {
            // Lives just for this block, so its end destroys the root and the installed host with
            // it.
            QWidget root(stage.window.get());
            root.setGeometry(stage.window->rect());
            root.show();
            ToastHost* host = ToastHost::install(&root);
            // Installing twice on the same root gives the same host, not a second layer.
            QCOMPARE(ToastHost::install(&root), host);
            QCOMPARE(ToastHost::installed(), host);
            // Without a host of its own nearby, a context falls back to the installed one.
            QWidget elsewhere;
            QCOMPARE(ToastHost::of(&elsewhere), host);

            ServiceUi::instance().showBanner(ServiceUi::BannerKind::warning, "Still loading");
            ServiceUi::instance().showBanner(ServiceUi::BannerKind::error, "Could not save");
            QCOMPARE(host->cards().size(), 2);
            // The newest card is first, so the error shown last stands at index 0.
            const ToastCard* error = host->cards().at(0);
            QCOMPARE(error->look().kind, ToastificationType::error);
            QCOMPARE(error->look().style, ToastificationStyle::fillColored);
            QCOMPARE(qobject_cast<QLabel*>(error->title())->text(), QString("Could not save"));
            const ToastCard* warning = host->cards().at(1);
            QCOMPARE(warning->look().kind, ToastificationType::warning);
            QCOMPARE(warning->look().style, ToastificationStyle::flatColored);
        }
        // Gone with its root: the services no longer reach it.
        QVERIFY(!ToastHost::installed());
        // The services' interface must have been replaced as well; keeping the old one would leave
        // it pointing at a destroyed host.
        QVERIFY(!dynamic_cast<const ToastServiceUi*>(&ServiceUi::instance()));
        QWidget elsewhere;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No toast layer"));
        // The stage has a host, but this widget is not inside its window and no host is installed,
        // so there is nowhere to show the toast. The caller still gets an item, already closed,
        // and need not check for null.
        const MyToastItem nowhere = CustomBanner::show(&elsewhere, "lost", ToastificationType::info);
        QCOMPARE(nowhere->state(), ToastItem::State::closed);
    }
};

QTEST_MAIN(CustomBannerTest)
#include "tst_custom_banner.moc"
