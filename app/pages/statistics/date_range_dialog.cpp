/*
 * Lets the user pick a first and a last day on a calendar and hands them back through a coroutine.
 * The state is the pair first_ and last_; a valid first_ with an invalid last_ is a span still
 * half picked. clickDay changes the pair and then calls showPicked, which redraws the tinted days,
 * the summary and the OK button from it. pick opens the dialog without blocking and resumes its
 * caller once the dialog finishes or is destroyed.
 */
#include "pages/statistics/date_range_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "extensions/my_string.h"
#include "pages/statistics/calendar_week.h"
#include "pages/statistics/range_text.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "services/resp.h"
#include "utils/app_icons.h"
#include "utils/local_s.h"
#include "utils/western_arabic_localizations.h"

DateRangeDialog::DateRangeDialog(const Days& initial, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dateRangeDialog"));
    setWindowTitle(MyString::tr(QStringLiteral("Select date range")));
    setMaximumSize(kMaxSide, kMaxSide);
    calendar_ = new QCalendarWidget;
    calendar_->setMinimumDate(QDate(2000, 1, 1));
    calendar_->setMaximumDate(QDate::currentDate());
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(false);
    // Single letters, as date pickers head their columns; Arabic with the digits 0 to 9.
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    QLocale locale = LocalS::locale().value();
    if (WesternArabicMaterialLocalizationsDelegate::isSupported(locale))
        locale = WesternArabicMaterialLocalizationsDelegate::load(locale).locale();
    calendar_->setLocale(locale);
    // Weekend days in the primary red, lightened on the dark surface so they stay readable.
    const ThemeColors colors = StatisticsStyle::colors();
    CalendarWeek::apply(*calendar_, locale, Resp::dark() ? colors.primaryLight : colors.primary);
    // The app's chevrons in place of the widget's stock arrows; the earlier month lies where the line starts.
    const bool rightToLeft = calendar_->isRightToLeft();
    const QList<std::pair<const char*, AppIcons::Name>> arrows = {
        {"qt_calendar_prevmonth",
         rightToLeft ? AppIcons::Name::chevronRight : AppIcons::Name::navigateBefore},
        {"qt_calendar_nextmonth",
         rightToLeft ? AppIcons::Name::navigateBefore : AppIcons::Name::chevronRight},
    };
    // The names are those QCalendarWidget gives its own buttons; if one is not found, its stock
    // arrow stays.
    for (const auto& [name, icon] : arrows)
        if (auto* arrow = calendar_->findChild<QToolButton*>(QString::fromLatin1(name)))
            arrow->setIcon(AppIcons::icon(icon, colors.onSurface, 24));
    summary_ = new QLabel;
    summary_->setFont(StatisticsStyle::font(16, QFont::Bold));
    summary_->setAlignment(Qt::AlignCenter);
    auto* cancel = new QPushButton(MyString::tr(QStringLiteral("Cancel")));
    cancel->setProperty("variant", QStringLiteral("text"));
    confirm_ = new QPushButton(MyString::tr(QStringLiteral("OK")));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    connect(calendar_, &QCalendarWidget::clicked, this, &DateRangeDialog::clickDay);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(16);
    column->addWidget(summary_);
    column->addWidget(calendar_, 1);
    column->addLayout(buttons);

    first_ = initial.first;
    last_ = initial.second;
    // Shows the month of the last day. This does not emit clicked, so the span stays as given.
    calendar_->setSelectedDate(last_.isValid() ? last_ : QDate::currentDate());
    showPicked();
}

// A half-picked span counts as none, which also keeps OK disabled.
std::optional<DateRangeDialog::Days> DateRangeDialog::picked() const {
    if (!first_.isValid() || !last_.isValid()) return std::nullopt;
    return Days{first_, last_};
}

// For example, the 10th and then the 4th give 4 to 10, and a third click on the 20th starts over
// with the 20th alone. Clicking the same day twice gives a span of one day.
void DateRangeDialog::clickDay(const QDate& day) {
    if (!day.isValid() || day < calendar_->minimumDate() || day > calendar_->maximumDate()) return;
    // A first click starts a new span; the second closes it, in either order.
    if (!first_.isValid() || last_.isValid()) {
        first_ = day;
        last_ = QDate();
    } else if (day < first_) {
        last_ = first_;
        first_ = day;
    } else {
        last_ = day;
    }
    showPicked();
}

void DateRangeDialog::showPicked() {
    // A null date clears the formats of all single days, so the old span goes before the new one
    // is tinted. The weekday colours are stored apart and stay.
    calendar_->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat span;
    QColor tint = StatisticsStyle::colors().primary;
    tint.setAlphaF(0.25f);
    span.setBackground(tint);
    // Both ends are tinted; while last_ is invalid, the first day stands alone.
    if (first_.isValid())
        for (QDate day = first_; day <= (last_.isValid() ? last_ : first_); day = day.addDays(1))
            calendar_->setDateTextFormat(day, span);
    const QString language = LocalS::languageCode();
    const auto text = [&](const QDate& day) {
        return MyString::toArabicNumbers(
            RangeText::shortDate(engine::DateTime::local(day.year(), day.month(), day.day()), language));
    };
    if (!first_.isValid())
        summary_->setText(MyString::tr(QStringLiteral("Select date range")));
    else
        summary_->setText(text(first_) + QStringLiteral(" – ") +
                          (last_.isValid() ? text(last_) : QStringLiteral("…")));
    confirm_->setEnabled(picked().has_value());
}

QCoro::Task<std::optional<DateRangeDialog::Days>> DateRangeDialog::pick(MyBuildContext context,
                                                                        Days initial) {
    // The top-level window becomes the parent, so the dialog is destroyed with it; a context
    // without a widget gives a dialog without a parent.
    QWidget* anchor = context.widget() ? const_cast<QWidget*>(context.widget())->window() : nullptr;
    QPointer<DateRangeDialog> dialog = new DateRangeDialog(initial, anchor);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    // 672 * 3 / 4 makes it 504 on each side.
    if (context.desktop())
        dialog->resize(DateRangeDialog::kMaxSide * 3 / 4, DateRangeDialog::kMaxSide * 3 / 4);
    // Settled once: by the answer, or by the dialog going with its window.
    engine::Completer<std::optional<Days>> answer;
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, dialog](int result) mutable {
        answer.complete(result == QDialog::Accepted && dialog ? dialog->picked() : std::nullopt);
    });
    // This fires after an ordinary close too, but by then finished has already given the answer.
    QObject::connect(dialog, &QObject::destroyed, [answer]() mutable { answer.complete(std::nullopt); });
    // open() returns at once, so both connections are made before it, and the coroutine waits on
    // the future instead of a nested event loop.
    dialog->open();
    auto chosen = answer.future();
    std::optional<Days> days = co_await std::move(chosen);
    co_return days;
}
