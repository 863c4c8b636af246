#include "tests/screens/duration_picker_screen.h"

#include <QVBoxLayout>

#include "extensions/calendar_duration.h"
#include "extensions/my_string.h"
#include "shared/duration_picker.h"

using namespace std::chrono_literals;

namespace {

// The dialog inside a page-sized frame.
ScreenFactory pickerOn(std::chrono::microseconds duration) {
    return [duration](ScreenFixture&) -> QWidget* {
        auto* frame = new QWidget;
        auto* column = new QVBoxLayout(frame);
        auto* dialog =
            new DurationPickerDialog(MyString::tr(QStringLiteral("Expiration Duration")), duration);
        dialog->setWindowFlags(Qt::Widget);
        column->addWidget(dialog, 0, Qt::AlignCenter);
        return frame;
    };
}

}  // namespace

ScreenEntry durationPickerScreen() {
    // On 45 days and 5 hours: a second turn of the dial, in words longer than
    // one line on a narrow window in some languages.
    ScreenEntry entry{QStringLiteral("duration-picker"), pickerOn(24h * 45 + 5h)};
    // A year and a half of validity, turned in months.
    entry.states = {{QStringLiteral("months"), pickerOn(CalendarDuration::of(1, 6, 0))}};
    return entry;
}
