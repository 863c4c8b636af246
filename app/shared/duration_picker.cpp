#include "shared/duration_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "extensions/duration_words.h"
#include "extensions/my_duration.h"
#include "extensions/my_string.h"
#include "utils/local_s.h"
#include "utils/my_locale.h"
#include "widgets/theme_service.h"

using namespace std::chrono_literals;

namespace {

// In days and hours, as the dial sets it, with whatever smaller part the
// duration came with; zero in the dial's unit rather than no words at all.
QString durationInWords(std::chrono::microseconds duration, DurationDial::Unit unit) {
    if (duration < 1ms) {
        const QString language = MyLocale::durationLocale(LocalS::locale().value());
        const HumanizeUnit zeroUnit =
            unit == DurationDial::Unit::days ? HumanizeUnit::day : HumanizeUnit::hour;
        return MyString::toArabicNumbers(DurationWords::number(language, 0) + QStringLiteral(" ") +
                                         DurationWords::unitWord(language, zeroUnit, 0));
    }
    MyHumanizeOptions options;
    options.units = {HumanizeUnit::day, HumanizeUnit::hour, HumanizeUnit::minute, HumanizeUnit::second,
                     HumanizeUnit::millisecond};
    return MyDuration::format(duration, std::nullopt, std::nullopt, options);
}

QPushButton* unitButton(const QString& key) {
    auto* button = new QPushButton(MyString::tr(key));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

DurationPickerDialog::DurationPickerDialog(const QString& title, Duration initial, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("durationPicker"));
    setWindowTitle(title);
    // A duration under a day reads best in hours; anything else in days.
    const bool inHours = initial > Duration::zero() && initial < Duration(24h);
    dial_ = new DurationDial(initial, inHours ? DurationDial::Unit::hours : DurationDial::Unit::days);

    const ThemeData theme = ThemeService::baseTheme();
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("durationPickerTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(theme.textStyle(TextStyleRole::titleMedium).font);
    durationText_ = new QLabel;
    durationText_->setObjectName(QStringLiteral("durationPickerValue"));
    durationText_->setAlignment(Qt::AlignCenter);
    durationText_->setWordWrap(true);
    durationText_->setFont(theme.textStyle(TextStyleRole::headlineSmall).font);

    days_ = unitButton(QStringLiteral("Days"));
    hours_ = unitButton(QStringLiteral("Hours"));
    auto* units = new QHBoxLayout;
    units->setSpacing(8);
    units->addStretch(1);
    units->addWidget(days_);
    units->addWidget(hours_);
    units->addStretch(1);

    cancel_ = new QPushButton(MyString::tr(QStringLiteral("Cancel")));
    confirm_ = new QPushButton(MyString::tr(QStringLiteral("OK")));
    for (QPushButton* button : {cancel_, confirm_}) button->setProperty("variant", QStringLiteral("text"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(14);
    column->addWidget(heading);
    column->addWidget(durationText_);
    column->addLayout(units);
    column->addWidget(dial_, 1);
    column->addLayout(buttons);

    connect(days_, &QPushButton::clicked, this, [this] { chooseUnit(DurationDial::Unit::days); });
    connect(hours_, &QPushButton::clicked, this, [this] { chooseUnit(DurationDial::Unit::hours); });
    connect(dial_, &DurationDial::durationChanged, this, &DurationPickerDialog::showDuration);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    chooseUnit(dial_->unit());
    dial_->setFocus();
}

void DurationPickerDialog::chooseUnit(DurationDial::Unit unit) {
    dial_->setUnit(unit);
    // The chosen unit filled, the other outlined.
    for (QPushButton* button : {days_, hours_}) {
        const bool chosen = (button == days_) == (unit == DurationDial::Unit::days);
        button->setChecked(chosen);
        button->setProperty("variant", chosen ? QVariant() : QVariant(QStringLiteral("outlined")));
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    showDuration();
}

void DurationPickerDialog::showDuration() {
    durationText_->setText(durationInWords(dial_->duration(), dial_->unit()));
}

QCoro::Task<std::optional<std::chrono::microseconds>> showDurationPicker(
    QWidget* context, QString title, std::optional<std::chrono::microseconds> initial) {
    QWidget* anchor = context ? context->window() : nullptr;
    QPointer<DurationPickerDialog> dialog =
        new DurationPickerDialog(title, initial.value_or(std::chrono::microseconds::zero()), anchor);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    // Settled once: by the answer, or by the dialog going with its window.
    engine::Completer<std::optional<std::chrono::microseconds>> answer;
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, dialog](int result) mutable {
        answer.complete(result == QDialog::Accepted && dialog ? std::optional(dialog->duration())
                                                              : std::nullopt);
    });
    QObject::connect(dialog, &QObject::destroyed, [answer]() mutable { answer.complete(std::nullopt); });
    dialog->open();
    auto chosen = answer.future();
    std::optional<std::chrono::microseconds> duration = co_await std::move(chosen);
    co_return duration;
}
