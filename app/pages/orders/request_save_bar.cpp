/*
 * Stacks the summary card over the save button and keeps the pair at a fixed height. showRequest
 * and setBottomInset each store their part of that height and end in fitHeight, so they may be
 * called in either order. Without a request the card is hidden but its base room stays.
 */
#include "pages/orders/request_save_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "pages/orders/request_summary_card.h"
#include "shared/forms/record_save_bar.h"

RequestSaveBar::RequestSaveBar(QWidget* parent)
    : QWidget(parent), card_(new RequestSummaryCard(this)), saveBar_(new RecordSaveBar(this)) {
    setObjectName(QStringLiteral("requestSaveBar"));
    // The card lines up with the button, which the button bar insets itself.
    auto* cardBox = new QWidget(this);
    auto* cardRow = new QHBoxLayout(cardBox);
    cardRow->setContentsMargins(RecordSaveBar::kSideInset, 0, RecordSaveBar::kSideInset, 0);
    cardRow->addWidget(card_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);
    column->addWidget(cardBox, 1);
    column->addWidget(saveBar_);
    card_->hide();
    fitHeight();
}

void RequestSaveBar::showRequest(const std::optional<ProductRequest>& req) {
    card_->setVisible(req.has_value());
    if (req) card_->showRequest(*req);
    extraRows_ = req ? RequestSummaryCard::extraRows(*req) : 0;
    fitHeight();
}

void RequestSaveBar::setBottomInset(int inset) {
    bottomInset_ = inset;
    saveBar_->setBottomInset(inset);
    fitHeight();
}

void RequestSaveBar::fitHeight() {
    // With both a delivery price and a discount and no inset this gives 140 + 2 * 21 + 0 = 182.
    const int height = kHeight + extraRows_ * RequestSummaryCard::kRowHeight + bottomInset_;
    if (this->height() != height || minimumHeight() != height) setFixedHeight(height);
}
