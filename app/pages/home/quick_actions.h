#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QWidget>
#include <functional>

#include "utils/break_points.h"

class QLabel;
class QuickActionButton;
class RatioGridLayout;

// The home page's shortcuts under the heading "QuickActions": scan, a new
// request (the same scan: on the desktop both open the editor of a new
// request, elsewhere the scanner), a new product and, on the desktop only,
// a new client. The page hands in how its work runs.
class QuickActions : public QWidget {
public:
    using Runner = std::function<void(QCoro::Task<>)>;

    explicit QuickActions(Runner run, QWidget* parent = nullptr);

    // Columns, cell proportions and shown actions for the window, and the cards' colour.
    void arrange(BreakPoints breakpoint, double width, bool desktop, const QColor& cardColor);

    const QList<QuickActionButton*>& buttons() const { return buttons_; }
    // The actions shown, in order.
    QList<QuickActionButton*> shownButtons() const;
    RatioGridLayout* grid() const { return grid_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QuickActionButton* addQuickAction(const QString& labelKey, QuickActionButton* button,
                                      std::function<QCoro::Task<>()> action);

    Runner run_;
    QLabel* heading_;
    RatioGridLayout* grid_;
    QList<QuickActionButton*> buttons_;
    QuickActionButton* addClient_;
};
