#pragma once

#include <QFrame>
#include <optional>

#include "models/product_request.h"

class QLabel;

// The amounts of the request being edited: the unit price for the
// quantity, the delivery and the discount when they are above zero, and
// under a divider the net total in the primary colour.
class RequestSummaryCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 21;

    explicit RequestSummaryCard(QWidget* parent = nullptr);

    void showRequest(const ProductRequest& req);
    // The extra rows the request adds under the unit price (delivery, discount).
    static int extraRows(const ProductRequest& req);

    QLabel* unitPrice() const { return unitPrice_; }
    QLabel* delivery() const { return delivery_; }
    QLabel* discount() const { return discount_; }
    QLabel* netTotal() const { return netTotal_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* addRow(const QString& labelKey, const QString& objectName, bool total = false);
    void translate();
    void applyLook();

    std::optional<ProductRequest> shown_;
    QList<std::pair<QLabel*, QString>> labels_;
    QLabel* unitPrice_ = nullptr;
    QLabel* delivery_ = nullptr;
    QLabel* discount_ = nullptr;
    QLabel* netTotal_ = nullptr;
    QLabel* netTotalLabel_ = nullptr;
    QFrame* divider_ = nullptr;
};
