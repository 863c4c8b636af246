/*
 * Shows a dialog around a DurationDial and hands the chosen duration to an awaiting caller. The
 * dial holds the duration; the dialog adds unit buttons, which go through chooseUnit(), and a text
 * that showDuration() rewrites when the duration or the unit changes. showDurationPicker() opens
 * the dialog without blocking, and the dialog's finished or destroyed signal completes the answer
 * the coroutine waits for.
 */
#include "shared/duration_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "extensions/calendar_duration.h"
#include "extensions/duration_words.h"
#include "extensions/my_string.h"
#include "utils/local_s.h"
#include "utils/my_locale.h"
#include "widgets/theme_service.h"

using namespace std::chrono_literals;

namespace {

// As the app reads durations everywhere; zero in the dial's unit rather than no words at all.
QString durationInWords(std::chrono::microseconds duration, DurationDial::Unit unit) {
    const QString words = CalendarDuration::words(duration);
    if (!words.isEmpty()) return words;
    const QString language = MyLocale::durationLocale(LocalS::locale().value());
    // Where there are no words, the text is a 0 with the dial's unit, so switching the unit
    // changes it though the duration stays the same.
    HumanizeUnit zeroUnit = HumanizeUnit::day;
    if (unit == DurationDial::Unit::years) zeroUnit = HumanizeUnit::year;
    if (unit == DurationDial::Unit::months) zeroUnit = HumanizeUnit::month;
    if (unit == DurationDial::Unit::hours) zeroUnit = HumanizeUnit::hour;
    return MyString::toArabicNumbers(DurationWords::number(language, 0) + QStringLiteral(" ") +
                                     DurationWords::unitWord(language, zeroUnit, 0));
}

// The unit a duration is best turned in: hours under a day, whole years or
// months in theirs, anything else in days.
DurationDial::Unit startingUnit(std::chrono::microseconds duration) {
    if (duration > std::chrono::microseconds::zero() && duration < CalendarDuration::kDay)
        return DurationDial::Unit::hours;
    const CalendarDuration::Parts parts = CalendarDuration::parts(duration);
    if (!parts.calendar() || parts.days > 0) return DurationDial::Unit::days;
    // Months left over call for the months dial, because on a years dial the hand moves by whole
    // years and cannot change them.
    return parts.months > 0 ? DurationDial::Unit::months : DurationDial::Unit::years;
}

QPushButton* unitButton(const QString& key) {
    auto* button = new QPushButton(MyString::tr(key));
    // A checkable button flips itself on a click; chooseUnit() then sets the checked states
    // afresh, so pressing the chosen unit again does not leave it unchecked.
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

DurationPickerDialog::DurationPickerDialog(const QString& title, Duration initial, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("durationPicker"));
    setWindowTitle(title);
    dial_ = new DurationDial(initial, startingUnit(initial));

    const ThemeData theme = ThemeService::baseTheme();
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("durationPickerTitle"));
    // Keeps a title that contains markup from being read as rich text.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(theme.textStyle(TextStyleRole::titleMedium).font);
    durationText_ = new QLabel;
    durationText_->setObjectName(QStringLiteral("durationPickerValue"));
    durationText_->setAlignment(Qt::AlignCenter);
    durationText_->setWordWrap(true);
    durationText_->setFont(theme.textStyle(TextStyleRole::headlineSmall).font);

    years_ = unitButton(QStringLiteral("Years"));
    months_ = unitButton(QStringLiteral("Months"));
    days_ = unitButton(QStringLiteral("Days"));
    hours_ = unitButton(QStringLiteral("Hours"));
    // Two to a row, so the longer languages fit a narrow window.
    auto* unitGrid = new QGridLayout;
    unitGrid->setSpacing(8);
    unitGrid->addWidget(years_, 0, 0);
    unitGrid->addWidget(months_, 0, 1);
    unitGrid->addWidget(days_, 1, 0);
    unitGrid->addWidget(hours_, 1, 1);
    auto* units = new QHBoxLayout;
    units->addStretch(1);
    units->addLayout(unitGrid);
    units->addStretch(1);

    cancel_ = new QPushButton(MyString::tr(QStringLiteral("Cancel")));
    confirm_ = new QPushButton(MyString::tr(QStringLiteral("OK")));
    for (QPushButton* button : {cancel_, confirm_}) button->setProperty("variant", QStringLiteral("text"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);

    // This layout belongs to the dialog, so the widgets added to it, those in the nested layouts
    // too, become the dialog's children and are deleted with it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(14);
    column->addWidget(heading);
    column->addWidget(durationText_);
    column->addLayout(units);
    column->addWidget(dial_, 1);
    column->addLayout(buttons);

    // Connected to clicked, not toggled: setChecked() in chooseUnit() can send toggled, which
    // would call back into it.
    connect(years_, &QPushButton::clicked, this, [this] { chooseUnit(DurationDial::Unit::years); });
    connect(months_, &QPushButton::clicked, this, [this] { chooseUnit(DurationDial::Unit::months); });
    connect(days_, &QPushButton::clicked, this, [this] { chooseUnit(DurationDial::Unit::days); });
    connect(hours_, &QPushButton::clicked, this, [this] { chooseUnit(DurationDial::Unit::hours); });
    connect(dial_, &DurationDial::durationChanged, this, &DurationPickerDialog::showDuration);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    // Must come after the buttons, the text and the dial are made, since it touches them. The dial
    // has this unit already; the call marks the matching button and writes the first text.
    chooseUnit(dial_->unit());
    dial_->setFocus();
}

void DurationPickerDialog::chooseUnit(DurationDial::Unit unit) {
    dial_->setUnit(unit);
    // The chosen unit filled, the other outlined.
    const QList<std::pair<QPushButton*, DurationDial::Unit>> buttons{{years_, DurationDial::Unit::years},
                                                                     {months_, DurationDial::Unit::months},
                                                                     {days_, DurationDial::Unit::days},
                                                                     {hours_, DurationDial::Unit::hours}};
    for (const auto& [button, shows] : buttons) {
        const bool chosen = shows == unit;
        button->setChecked(chosen);
        // An invalid QVariant removes the property. Style sheet rules that test a property are not
        // applied again when it changes, so unpolish and polish follow.
        button->setProperty("variant", chosen ? QVariant() : QVariant(QStringLiteral("outlined")));
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    // Needed here because setUnit() sends no signal.
    showDuration();
}

void DurationPickerDialog::showDuration() {
    durationText_->setText(durationInWords(dial_->duration(), dial_->unit()));
}

QCoro::Task<std::optional<std::chrono::microseconds>> showDurationPicker(
    QWidget* context, QString title, std::optional<std::chrono::microseconds> initial) {
    // The context is used before the co_await and not after it, so it may go while the picker is
    // open. Without one the dialog has no parent.
    QWidget* anchor = context ? context->window() : nullptr;
    QPointer<DurationPickerDialog> dialog =
        new DurationPickerDialog(title, initial.value_or(std::chrono::microseconds::zero()), anchor);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    // Settled once: by the answer, or by the dialog going with its window.
    engine::Completer<std::optional<std::chrono::microseconds>> answer;
    // Deletion on close is put off to the event loop, so the dial can still be read here. A
    // rejected dialog gives none.
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, dialog](int result) mutable {
        answer.complete(result == QDialog::Accepted && dialog ? std::optional(dialog->duration())
                                                              : std::nullopt);
    });
    // Covers a dialog deleted together with its window, where finished may not come and the caller
    // would wait on. The derived part is gone by now, so there is no duration to read. After a
    // normal close this runs second.
    QObject::connect(dialog, &QObject::destroyed, [answer]() mutable { answer.complete(std::nullopt); });
    // Returns at once, where exec() would run an event loop of its own; the waiting is left to the
    // co_await.
    dialog->open();
    auto chosen = answer.future();
    std::optional<std::chrono::microseconds> duration = co_await std::move(chosen);
    co_return duration;
}
