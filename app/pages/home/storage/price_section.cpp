/*
 * Edits run in a circle: a button or a row takes a copy of the current list, changes it and hands
 * it to setList(), which puts it into the shared product. The rows are not touched on that way;
 * they follow when refresh() is called from outside and matches them to the list by position. The
 * constructor makes no rows, so the card has none until the first refresh().
 */
#include "pages/home/storage/price_section.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

#include "extensions/my_string.h"
#include "pages/home/storage/price_row.h"
#include "shared/forms/form.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

PriceSection::PriceSection(PriceList list, RecordHolder<Product>* value, Form* form, QWidget* parent)
    : QFrame(parent),
      list_(list),
      value_(value),
      form_(form),
      title_(new QLabel(this)),
      rowsColumn_(new QVBoxLayout),
      buttons_(new QBoxLayout(QBoxLayout::LeftToRight)),
      add_(new IconTextButton(this)),
      remove_(new IconTextButton(this)) {
    setObjectName(PriceLists::key(list));
    setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    add_->setObjectName(PriceLists::key(list) + QStringLiteral("-add"));
    remove_->setObjectName(PriceLists::key(list) + QStringLiteral("-remove"));
    for (IconTextButton* button : {add_, remove_}) button->setProperty("variant", QStringLiteral("text"));
    connect(add_, &QPushButton::clicked, this, [this] {
        QList<Price> prices = PriceLists::of(value_->value(), list_);
        prices << PriceLists::added(value_->value(), list_);
        setList(prices);
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        // The rule is checked again at the click, against the product as it is now; it also
        // guarantees that removeLast() has a row to take.
        if (!PriceLists::removable(value_->value(), list_)) return;
        QList<Price> prices = PriceLists::of(value_->value(), list_);
        prices.removeLast();
        setList(prices);
    });

    rowsColumn_->setSpacing(18);
    buttons_->setSpacing(8);
    buttons_->addWidget(add_, 1);
    buttons_->addWidget(remove_, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 10);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addLayout(rowsColumn_);
    column->addLayout(buttons_);
    translate();
    applyLook();
}

void PriceSection::setList(QList<Price> prices) {
    // The new product is built from the holder's current one with just this list replaced, so
    // edits made elsewhere in the form are kept.
    value_->update(
        [&](const Product& product) { return PriceLists::with(product, list_, std::move(prices)); });
}

// Rows are added and deleted at the end only, so the others keep their widgets and with them focus
// and cursor. Going from three prices to two deletes the third row and shows the new values in the
// first two.
void PriceSection::refresh(bool enabled) {
    const QList<Price>& prices = PriceLists::of(value_->value(), list_);
    while (rows_.size() > prices.size()) delete rows_.takeLast();
    while (rows_.size() < prices.size()) {
        const int position = rows_.size();
        auto* row = new PriceRow(PriceLists::rowKey(list_, position), this);
        // A row's fields join the form once, when the row is made; later refreshes reuse the row
        // and must not add them again.
        form_->addField(row->valueField());
        form_->addField(row->quantityField());
        // The captured position stays right for the row's whole life because rows never move
        // within the card.
        connect(row, &PriceRow::changed, this, [this, position](const Price& price) {
            QList<Price> changed = PriceLists::of(value_->value(), list_);
            // The product's list can already be shorter than the rows on screen; an edit from a
            // row beyond its end is dropped.
            if (position >= changed.size()) return;
            changed[position] = price;
            setList(changed);
        });
        rowsColumn_->addWidget(row);
        rows_ << row;
    }
    for (int position = 0; position < prices.size(); ++position)
        rows_[position]->showPrice(prices[position], position, enabled);
    add_->setEnabled(enabled);
    remove_->setEnabled(enabled);
    // Visibility is settled before the buttons are placed, since a hidden remove button takes no
    // width.
    remove_->setVisible(PriceLists::removable(value_->value(), list_));
    placeButtons();
}

void PriceSection::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    // The icons are drawn in theme colours, so a new palette needs new icons.
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void PriceSection::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeButtons();
}

void PriceSection::placeButtons() {
    // The 32 are the card's left and right layout margins of 16 each. In a card 332 wide the room
    // is 300, so two buttons of 150 with the gap of 8 need 308 and are stacked.
    const int room = contentsRect().width() - 32;
    // isVisibleTo() tells whether the button would show inside the card, so the sum is right even
    // while the card itself is not on screen.
    const int needed = add_->sizeHint().width() + buttons_->spacing() +
                       (remove_->isVisibleTo(this) ? remove_->sizeHint().width() : 0);
    const auto direction = needed > room ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (buttons_->direction() != direction) buttons_->setDirection(direction);
}

void PriceSection::translate() {
    title_->setText(MyString::tr(PriceLists::title(list_)));
    add_->setText(MyString::tr(PriceLists::addText(list_)));
    remove_->setText(MyString::tr(PriceLists::removeText(list_)));
    // Texts in another language have other widths, so the buttons may have to change between side
    // by side and stacked.
    placeButtons();
}

void PriceSection::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    title_->setFont(theme.textStyle(TextStyleRole::titleMedium).font);
    add_->setIcon(AppIcons::icon(AppIcons::Name::add, theme.colors.primary, 20));
    remove_->setIcon(AppIcons::icon(AppIcons::Name::remove, theme.colors.error, 20));
}
