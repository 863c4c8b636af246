#include "tests/screens/duration_picker_screen.h"

#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/duration_picker.h"

using namespace std::chrono_literals;

ScreenEntry durationPickerScreen() {
    return {QStringLiteral("duration-picker"), [](ScreenFixture&) -> QWidget* {
                // The dialog inside a page-sized frame, on 45 days and 5 hours: a
                // second turn of the dial, in words longer than one line on a
                // narrow window in some languages.
                auto* frame = new QWidget;
                auto* column = new QVBoxLayout(frame);
                auto* dialog = new DurationPickerDialog(MyString::tr(QStringLiteral("Expiration Duration")),
                                                        24h * 45 + 5h);
                dialog->setWindowFlags(Qt::Widget);
                column->addWidget(dialog, 0, Qt::AlignCenter);
                return frame;
            }};
}
