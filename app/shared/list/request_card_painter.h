#pragma once

#include <QRect>
#include <QString>
#include <memory>

#include "engine/date_time.h"
#include "models/product_request.h"
#include "shared/list/request_card_records.h"
#include "shared/list/tile_painter.h"

// One request as the board's card: its code, product and tier, total and
// quantity above a line; the client with the reminders sent and the dates
// below it, the expiry date on a chip coloured by its stage. Dates are
// labelled in words on desktop screens and by emoji on others. A client or
// product the request does not carry comes from the records (shimmering while
// read); without records the card shows what the request holds. Rows are 140
// high with an 8-unit gap below; mirrored right to left; user text as typed.
class RequestCardPainter : public ItemPainter<ProductRequest> {
public:
    static constexpr int kRowHeight = 140;
    static constexpr int kRowGap = 8;
    static constexpr int kCardHeight = kRowHeight - kRowGap;

    explicit RequestCardPainter(std::shared_ptr<RequestCardRecords> records = nullptr);

    void paint(QPainter& painter, const QRect& rect, const ProductRequest& req,
               const TileState& state) const override;
    int height(int) const override { return kRowHeight; }

    // The card's request, stage and reads: from the records when there are some.
    RequestCardRecords::Card cardOf(const ProductRequest& req) const;
    const std::shared_ptr<RequestCardRecords>& records() const { return records_; }

    // Where the expiry chip of the request stands in a card painted in rect.
    static QRect expiryChip(const QRect& rect, const ProductRequest& req, Qt::LayoutDirection direction);
    // What hovering the chip says: the time left, or that it has expired.
    static QString expiryHint(const ProductRequest& req, const engine::DateTime& now);
    // The request's total in its currency, in full; a product left without
    // any sale tier is priced with the tier the request was stored with.
    static QString totalText(const ProductRequest& req);
    // The product the card names: its own name, or that it was deleted; the
    // request's product id while it is not known.
    static QString productName(const RequestCardRecords::Card& card);
    // The texts a list of requests gives its model.
    static QString displayText(const ProductRequest& req);
    // Whether two versions of a request paint alike (a request's == compares ids only).
    static bool samePainting(const ProductRequest& a, const ProductRequest& b);

private:
    std::shared_ptr<RequestCardRecords> records_;
};
