/*
 * Feeds the table and list views from a single copy of the requests. setRequests swaps in a whole
 * new list and formats the amounts once, so amounts_ and requests_ share their row numbers and
 * data only looks the text up. Labels and status names are translated at the moment a view asks
 * for them, so a language change needs no new data, just the signals from retranslate.
 */
#include "pages/statistics/widgets/recent_activity_model.h"

#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "extensions/price_formater.h"

RecentActivityModel::RecentActivityModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& RecentActivityModel::columnLabels() {
    static const QStringList labels{QStringLiteral("Order ID"), QStringLiteral("Status"),
                                    QStringLiteral("Customer"), QStringLiteral("Amount"),
                                    QStringLiteral("SMS"),      QStringLiteral("Date")};
    return labels;
}

void RecentActivityModel::setRequests(const QList<ProductRequest>& requests) {
    // Both lists change inside the reset, so no view asks for a row while amounts_ is still
    // shorter than requests_.
    beginResetModel();
    requests_ = requests;
    amounts_.clear();
    for (ProductRequest request : requests_)
        amounts_ << PriceFormater::shown(request.currency, request.total());
    endResetModel();
}

int RecentActivityModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children: a valid parent gets 0 rows, as Qt expects of a flat table.
    return parent.isValid() ? 0 : int(requests_.size());
}

int RecentActivityModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant RecentActivityModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ProductRequest& request = requests_[index.row()];
    if (role == Qt::TextAlignmentRole) {
        const bool centred = index.column() == status || index.column() == sms || index.column() == date;
        return QVariant::fromValue(
            Qt::Alignment(centred ? Qt::AlignCenter : (Qt::AlignVCenter | Qt::AlignLeading)));
    }
    // Screen readers get the same text as the cell; other roles are left to the view's defaults.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    switch (Column(index.column())) {
        case orderId:
            return request.displayCode();
        case status:
            return MyString::tr(request.status.name());
        case customer:
            return request.displayName;
        case amount:
            return amounts_[index.row()];
        case sms:
            return qlonglong(request.smsSent());
        case date:
            return MyDateTime::formatDate(request.createdAt);
        case columnCount_:
            break;
    }
    return {};
}

QVariant RecentActivityModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount_) return {};
    if (role == Qt::DisplayRole) return MyString::tr(columnLabels()[section]);
    if (role == Qt::TextAlignmentRole) {
        const bool centred = section == status || section == sms || section == date;
        return QVariant::fromValue(
            Qt::Alignment(centred ? Qt::AlignCenter : (Qt::AlignVCenter | Qt::AlignLeading)));
    }
    return {};
}

void RecentActivityModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
    // With no rows, the last index would be built from row -1 and be invalid, so the signal is
    // skipped.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1));
}
