/*
 * Shows the save and cancel buttons in their different states, below a header strip and above a
 * countdown, in one column. Nothing is pressed: the busy button gets its state from a result that
 * stays open until the screen is destroyed, and the countdown stands at its first value. The
 * widgets are children of the screen, so deleting it ends the whole render.
 */
#include "tests/screens/buttons_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "extensions/my_string.h"
#include "shared/action_buttons.h"
#include "shared/sign_in_widget.h"
#include "shared/timer_builder.h"
#include "widgets/theme_service.h"

using namespace std::chrono_literals;

namespace {

// A result that waits as long as the screen shows, then ends, so the
// button's watcher does not outlive the render.
class OpenResult : public QObject {
public:
    using QObject::QObject;
    // The destructor body runs before the members are destroyed, so the completer is still whole
    // when it completes.
    ~OpenResult() override { result.complete(); }
    engine::Completer<void> result;
};

QWidget* headerStrip() {
    auto* strip = new QWidget;
    strip->setObjectName("header");
    // Without this a plain child widget does not paint its background, and the Window colour set
    // below would not show.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, ThemeService::baseTheme().colors.primary);
    strip->setPalette(palette);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new SignInWidget);
    layout->addStretch();
    return strip;
}

QWidget* makeButtons(ScreenFixture&) {
    auto* screen = new QWidget;
    screen->setObjectName("buttons");
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    layout->addWidget(headerStrip());
    layout->addWidget(new SaveButton({}, MyString::tr("Quantity")));
    layout->addWidget(new SaveButton);
    auto* saving = new SaveButton;
    // The result is a child of the screen, so it stays open for the whole render and completes
    // when the screen is deleted.
    saving->setPending((new OpenResult(screen))->result);
    layout->addWidget(saving);
    auto* disabled = new SaveButton;
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    layout->addWidget(new CancelButton);
    layout->addWidget(new ActionButtons(new SaveButton, new CancelButton));

    // Far from its first tick while the render lasts, so it always reads 3.
    auto* countdown = new QLabel;
    countdown->setObjectName("countdown");
    // A tick every 60 seconds over 180 makes three steps: tick 0 reads 3, tick 1 reads 2 and tick
    // 3 would read 0.
    layout->addWidget(new TimerBuilder(countdown, 60s, 180s, [countdown](const MyBuildContext&, int tick) {
        countdown->setText(QString::number(3 - tick));
    }));
    layout->addStretch();
    return screen;
}

}  // namespace

ScreenEntry buttonsScreen() {
    ScreenEntry entry;
    entry.name = "buttons";
    entry.make = makeButtons;
    return entry;
}
