#pragma once

#include <QStyledItemDelegate>

// A row of the country dialogs: the flag at the start, a title (and a
// subtitle under it when the row has one), and a short text at the end.
class CountryRowDelegate : public QStyledItemDelegate {
public:
    enum Role { subtitleRole = Qt::UserRole + 1, trailingRole, isoCodeRole };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
