#pragma once

#include <QStyledItemDelegate>

class RecentActivityModel;

// Draws the cells of the activity table: the bold code, the status badge,
// the reminder stack and the date with the expiry badge under it when the
// request's expiry is near.
class ActivityCellDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 64;
    static constexpr int kSmsSize = 30;

    explicit ActivityCellDelegate(const RecentActivityModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    const RecentActivityModel* model_;
};

// Draws one request as a row of the narrow list: the status sign on a tinted
// square, the client with the code and reminders under it, and at the end
// the amount over a small badge (the expiry badge when it is near, else the
// status). A divider separates rows.
class ActivityRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 72;

    explicit ActivityRowDelegate(const RecentActivityModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the parts of a row stand.
    struct Parts {
        QRect sign;
        QRect name;
        QRect code;
        QRect sms;
        QRect amount;
        QRect badge;
    };
    Parts partsOf(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    const RecentActivityModel* model_;
};
