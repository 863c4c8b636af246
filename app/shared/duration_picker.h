#pragma once

#include <qcoro/qcorotask.h>
#include <QDialog>
#include <chrono>
#include <optional>

#include "shared/duration_dial.h"

class QLabel;
class QPushButton;

// Picks a duration on a dial, in years, months, days or hours as its unit
// switch chooses, the duration written above the dial as the app reads it
// everywhere (CalendarDuration).
class DurationPickerDialog : public QDialog {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    DurationPickerDialog(const QString& title, Duration initial, QWidget* parent = nullptr);

    Duration duration() const { return dial_->duration(); }
    DurationDial* dial() const { return dial_; }
    QLabel* durationText() const { return durationText_; }
    QPushButton* yearsButton() const { return years_; }
    QPushButton* monthsButton() const { return months_; }
    QPushButton* daysButton() const { return days_; }
    QPushButton* hoursButton() const { return hours_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void chooseUnit(DurationDial::Unit unit);
    void showDuration();

    DurationDial* dial_;
    QLabel* durationText_;
    QPushButton* years_;
    QPushButton* months_;
    QPushButton* days_;
    QPushButton* hours_;
    QPushButton* confirm_;
    QPushButton* cancel_;
};

// Opens the picker, modal over the window of `context`, titled `title` and
// starting at `initial` (zero when none). Gives the chosen duration, or none
// when it is cancelled (or its window goes).
QCoro::Task<std::optional<std::chrono::microseconds>> showDurationPicker(
    QWidget* context, QString title, std::optional<std::chrono::microseconds> initial);
