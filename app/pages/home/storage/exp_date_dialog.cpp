/*
 * Shows a calendar in a dialog and turns its outcome into a value that a coroutine can wait for.
 * pick() builds the dialog, ties its finished and destroyed signals to one completer, opens it
 * without blocking and suspends until one of them answers. OK and activating a day both accept,
 * and the day is then read from the calendar's selection; anything else gives no day.
 */
#include "pages/home/storage/exp_date_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "extensions/my_string.h"
#include "utils/local_s.h"
#include "utils/western_arabic_localizations.h"

ExpDateDialog::ExpDateDialog(QDate initial, QDate first, QDate last, QWidget* parent)
    : QDialog(parent), calendar_(new QCalendarWidget) {
    setObjectName(QStringLiteral("expDateDialog"));
    setWindowTitle(MyString::tr(QStringLiteral("Expiration Date")));
    setMaximumSize(kMaxSide, kMaxSide);
    calendar_->setMinimumDate(first);
    calendar_->setMaximumDate(last);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    QLocale locale = LocalS::locale().value();
    if (WesternArabicMaterialLocalizationsDelegate::isSupported(locale))
        locale = WesternArabicMaterialLocalizationsDelegate::load(locale).locale();
    calendar_->setLocale(locale);
    // A past date shows where the calendar opens; only days from the first on can be chosen.
    calendar_->setSelectedDate(initial < first ? first : initial);
    // Selecting a date also turns the calendar to its month, so the page is set afterwards. With
    // initial 10 March and first 5 May, 5 May is selected while March is the page asked for.
    calendar_->setCurrentPage(initial.year(), initial.month());

    auto* cancel = new QPushButton(MyString::tr(QStringLiteral("Cancel")));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* confirm = new QPushButton(MyString::tr(QStringLiteral("OK")));
    confirm->setObjectName(QStringLiteral("expDateConfirm"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    // Activation is a double click or Enter on a day, which accepts at once; a single click only
    // moves the selection and still needs OK.
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(16);
    column->addWidget(calendar_, 1);
    column->addLayout(buttons);
}

QCoro::Task<std::optional<QDate>> ExpDateDialog::pick(MyBuildContext context, QDate initial, QDate first,
                                                      QDate last) {
    // With no widget in the context the dialog gets no parent; otherwise the window owns it and
    // takes it along when destroyed.
    QWidget* anchor = context.widget() ? const_cast<QWidget*>(context.widget())->window() : nullptr;
    QPointer<ExpDateDialog> dialog = new ExpDateDialog(initial, first, last, anchor);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    // Settled once: by the answer, or by the dialog going with its window.
    engine::Completer<std::optional<QDate>> answer;
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, dialog](int result) mutable {
        answer.complete(result == QDialog::Accepted && dialog
                            ? std::optional(dialog->calendar()->selectedDate())
                            : std::nullopt);
    });
    // This also runs after a normal answer, since the dialog deletes itself on close, so the first
    // completion has to be the one that counts.
    QObject::connect(dialog, &QObject::destroyed, [answer]() mutable { answer.complete(std::nullopt); });
    dialog->open();
    auto chosen = answer.future();
    const std::optional<QDate> day = co_await std::move(chosen);
    co_return day;
}
