#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "models/product_request.h"

// The requests of a period, one row each in the record's order, with the
// six columns of the activity table. The list form reads the same rows.
class RecentActivityModel : public QAbstractTableModel {
public:
    enum Column { orderId, status, customer, amount, sms, date, columnCount_ };

    explicit RecentActivityModel(QObject* parent = nullptr);

    void setRequests(const QList<ProductRequest>& requests);
    const ProductRequest& request(int row) const { return requests_[row]; }
    // The amount's price text in the request's currency.
    const QString& amountText(int row) const { return amounts_[row]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The labels have changed language.
    void retranslate();

    // The translation keys of the column labels.
    static const QStringList& columnLabels();

private:
    QList<ProductRequest> requests_;
    QStringList amounts_;
};
