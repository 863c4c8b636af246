/*
 * Builds the rows of amounts once and afterwards only changes their texts, fonts and visibility.
 * showRequest keeps a copy of the request, so that a language change can write the amounts again
 * without the caller. Row labels are held with their untranslated keys in one list, which
 * translate walks. A palette change goes through applyLook alone and leaves the texts as they are.
 */
#include "pages/orders/request_summary_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "extensions/price_formater.h"
#include "models/request_total.h"
#include "shared/text/fitting_label.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kTotalPointSize = 18;

}  // namespace

RequestSummaryCard::RequestSummaryCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("requestSummaryCard"));
    setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    // The layout has to be in place before the first addRow, which reaches it through layout() to
    // append its row.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 4, 14, 4);
    column->setSpacing(0);
    unitPrice_ = addRow(QStringLiteral("Unit Price"), QStringLiteral("requestUnitPrice"));
    delivery_ = addRow(QStringLiteral("Delivery"), QStringLiteral("requestDelivery"));
    discount_ = addRow(QStringLiteral("Discount"), QStringLiteral("requestDiscount"));
    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::HLine);
    column->addWidget(divider_);
    netTotal_ = addRow(QStringLiteral("Net Total"), QStringLiteral("requestNetTotal"), true);
    // Takes the label of the row added last, so no other addRow may come between. applyLook
    // dereferences it, which is why that call waits until the end.
    netTotalLabel_ = labels_.last().first;
    translate();
    applyLook();
}

QLabel* RequestSummaryCard::addRow(const QString& labelKey, const QString& objectName, bool total) {
    auto* row = new QWidget(this);
    auto* label = new QLabel(row);
    // Amounts are written in full: a long one shrinks rather than being cut.
    auto* value = new FittingLabel(row);
    value->setObjectName(objectName);
    // Amounts and counts only; the unit's name comes from the catalogue.
    value->setTextFormat(Qt::PlainText);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // The amount keeps to the end side, whatever the direction of its text.
    line->addWidget(label);
    line->addStretch(1);
    line->addWidget(value);
    // The fixed height lets the enclosing bar reckon with kRowHeight for each optional row; the
    // total row takes its natural height.
    if (!total) row->setFixedHeight(kRowHeight);
    layout()->addWidget(row);
    labels_ << std::pair{label, labelKey};
    return value;
}

// These two tests must stay the same as the visibility tests in showRequest, or the bar's height
// would not match the rows on show. A delivery price of 5 with a discount of 0 gives 1.
int RequestSummaryCard::extraRows(const ProductRequest& req) {
    return (req.deliveryPrice.toDouble() > 0 ? 1 : 0) + (req.discount > 0 ? 1 : 0);
}

// A quantity of 3 reads "3.00 X " and then the price, in the product's currency; the other amounts
// use the request's own currency. Without a product the unit price is left blank.
void RequestSummaryCard::showRequest(const ProductRequest& req) {
    shown_ = req;
    if (const std::shared_ptr<Product>& product = req.prod())
        unitPrice_->setText(QString::number(req.quantity().toDouble(), 'f', 2) + QStringLiteral(" X ") +
                            PriceFormater::shownFull(product->currency, req.price.value, req.price.unit));
    else
        unitPrice_->clear();
    // The label's parent is the whole row, so hiding it takes the caption away too and gives its
    // height back.
    delivery_->parentWidget()->setVisible(req.deliveryPrice.toDouble() > 0);
    delivery_->setText(PriceFormater::shownFull(req.currency, req.deliveryPrice));
    discount_->parentWidget()->setVisible(req.discount > 0);
    discount_->setText(QStringLiteral(" - ") + PriceFormater::shownFull(req.currency, req.discount));
    // Nothing is priced before a product is chosen.
    netTotal_->setText(req.productId.isEmpty() ? QStringLiteral("—")
                                               : PriceFormater::shownFull(req.currency, requestTotal(req)));
}

void RequestSummaryCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        translate();
        // The amounts are written in the interface language.
        if (shown_) showRequest(*shown_);
    }
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void RequestSummaryCard::translate() {
    for (const auto& [label, key] : std::as_const(labels_)) label->setText(MyString::tr(key));
}

void RequestSummaryCard::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    QFont bold = font();
    bold.setBold(true);
    netTotalLabel_->setFont(bold);
    QFont total = bold;
    total.setPointSize(kTotalPointSize);
    netTotal_->setFont(total);
    const QString primary = QStringLiteral("QLabel { color: %1; }").arg(theme.colors.primary.name());
    // Setting a style sheet makes the widget resolve its style again, so it is skipped while the
    // colour is unchanged.
    if (netTotal_->styleSheet() != primary) netTotal_->setStyleSheet(primary);
}
