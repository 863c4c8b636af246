#pragma once

#include <QWidget>
#include <optional>

#include "models/product_request.h"

class RecordSaveBar;
class RequestSummaryCard;

// The bottom of the request editor: the summary of the amounts over the
// save button. 140 high, and one row more for a delivery price and for a
// discount; the card shows once the request is there.
class RequestSaveBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 140;

    explicit RequestSaveBar(QWidget* parent = nullptr);

    // The request the form holds; none while it is being obtained or failed.
    void showRequest(const std::optional<ProductRequest>& req);
    // Room kept free under the button (for a scan button standing in the foot).
    void setBottomInset(int inset);

    RequestSummaryCard* card() const { return card_; }
    RecordSaveBar* saveBar() const { return saveBar_; }

private:
    void fitHeight();

    RequestSummaryCard* card_;
    RecordSaveBar* saveBar_;
    int extraRows_ = 0;
    int bottomInset_ = 0;
};
