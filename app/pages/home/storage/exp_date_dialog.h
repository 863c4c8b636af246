#pragma once

#include <qcoro/qcorotask.h>
#include <QDate>
#include <QDialog>
#include <optional>

#include "mixin/my_build_context.h"

class QCalendarWidget;

// Picks one day on a calendar, from a first to a last selectable day.
class ExpDateDialog : public QDialog {
public:
    static constexpr int kMaxSide = 520;

    ExpDateDialog(QDate initial, QDate first, QDate last, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return calendar_; }

    // Opens the picker over the context's window and gives the day picked,
    // or none when it is cancelled (or its window goes).
    static QCoro::Task<std::optional<QDate>> pick(MyBuildContext context, QDate initial, QDate first,
                                                  QDate last);

private:
    QCalendarWidget* calendar_;
};
