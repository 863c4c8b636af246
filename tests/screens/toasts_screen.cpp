/*
 * Fills one toast host with banners of different types and styles, and a confirmation, then waits
 * until the cards are fully opaque. The toasts are created in one go, the lowest first, so the
 * order of the calls is the order on screen.
 */
#include "tests/screens/toasts_screen.h"

#include <QGraphicsOpacityEffect>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "shared/double_click_exit.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"

using namespace std::chrono_literals;

namespace {

// Without a duration a toast has no time at which to close by itself, so it is still there when
// the screen is looked at.
ToastOptions toastsStaying(ToastificationStyle style = ToastificationStyle::flatColored) {
    ToastOptions options;
    options.autoCloseDuration.reset();
    options.style = style;
    return options;
}

QWidget* makeToasts(ScreenFixture&) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("toasts"));
    page->setAutoFillBackground(true);
    auto* host = new ToastHost(page);

    // The newest comes on top: shown from the bottom one up.
    ToastOptions countdown = toastsStaying();
    CustomBanner::show(host, DoubleClickExitBase::countdownContent(), ToastificationType::info, countdown);
    // The confirmation is a coroutine that stays suspended until answered, so it is detached
    // rather than awaited here. The host is passed as a parameter, which the coroutine keeps,
    // while a capture would vanish with the temporary lambda.
    engine::detach([](QWidget* context) -> QCoro::Task<> {
        auto asking = CustomBanner::confirm(context, MyString::tr("You cannot remove yourself"));
        co_await std::move(asking);
    }(host));
    ToastOptions described;
    // This one has a duration to go with its progress bar; ten minutes is 600 seconds, far longer
    // than the toasts need to come in.
    described.autoCloseDuration = 10min;
    described.showProgressBar = true;
    described.description = MyString::tr("Update App");
    CustomBanner::show(host, MyString::tr("Update Required"), ToastificationType::info, described);
    CustomBanner::show(host, MyString::tr("store_delete_timeout"), ToastificationType::error,
                       toastsStaying(ToastificationStyle::fillColored));
    CustomBanner::show(host, MyString::tr("something went wrong"), ToastificationType::error,
                       toastsStaying());
    CustomBanner::show(host, MyString::tr("No store selected"), ToastificationType::warning, toastsStaying());
    CustomBanner::show(host, MyString::tr("it will expire after 30 days"), ToastificationType::info,
                       toastsStaying());
    CustomBanner::show(host, MyString::tr("Link copied"), ToastificationType::success, toastsStaying());
    return page;
}

// Every toast has come all the way in.
bool toastsInPlace(QWidget* page) {
    auto* host = page->findChild<ToastHost*>();
    // With no cards the loop below would find nothing to object to, so an empty host is refused
    // first.
    if (!host || host->cards().isEmpty()) return false;
    for (const ToastCard* card : host->cards()) {
        const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(card->graphicsEffect());
        // A card without an opacity effect counts as not in place, and one card still fading holds
        // back the whole screen.
        if (!fade || fade->opacity() < 1.0) return false;
    }
    return true;
}

}  // namespace

ScreenEntry toastsScreen() {
    return {QStringLiteral("toasts"), makeToasts, toastsInPlace};
}
