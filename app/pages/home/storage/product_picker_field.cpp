/*
 * Shows the picker's card and turns typing into settled search texts. Each edit restarts one
 * single-shot timer; its timeout, or clear(), ends in settle(), which emits only when the trimmed
 * text differs from the last settled one. The look depends on the text, the chosen card, hover and
 * focus, and refresh() derives all of it in one place whenever one of them changes. A press on the
 * clear button is only passed on as clearPressed; the listener empties the text and drops the
 * chosen card.
 */
#include "pages/home/storage/product_picker_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/home/picker_field_watch.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kPickerSearchIconSize = 22;

}  // namespace

ProductPickerField::ProductPickerField(QWidget* parent)
    : QFrame(parent),
      label_(new QLabel(this)),
      searchIcon_(new QLabel(this)),
      edit_(new QLineEdit(this)),
      clearButton_(new QToolButton(this)) {
    setObjectName(QStringLiteral("productPickerField"));
    setMinimumHeight(kFieldHeight);
    label_->setObjectName(QStringLiteral("productPickerLabel"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    edit_->setObjectName(QStringLiteral("productPickerEdit"));
    edit_->setFrame(false);
    QFont semiBold = edit_->font();
    semiBold.setWeight(QFont::DemiBold);
    edit_->setFont(semiBold);
    clearButton_->setObjectName(QStringLiteral("clearProductButton"));
    clearButton_->setAutoRaise(true);
    clearButton_->setCursor(Qt::PointingHandCursor);
    clearButton_->setText(AppIcons::text(AppIcons::Name::close));
    clearButton_->setFont(AppIcons::font(20));
    connect(clearButton_, &QToolButton::clicked, this, &ProductPickerField::clearPressed);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(searchIcon_);
    row->addWidget(edit_, 1);
    row->addWidget(clearButton_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 8, 14, 8);
    column->setSpacing(2);
    column->addWidget(label_);
    column->addLayout(row);

    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, &ProductPickerField::settle);
    // Starting a running timer restarts it: keys at 0, 300 and 600 ms give one settle, at 1100 ms.
    // The refresh does not wait, so the clear button shows with the first character.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        debounce_.start();
        refresh();
    });
    refresh();
}

// The old card is deleted first, so pass a new widget or null, not the card already shown, and
// keep no pointer to the old one.
void ProductPickerField::setChosen(QWidget* chosen) {
    delete chosen_;
    chosen_ = chosen;
    if (chosen_) {
        // Where the icon and the text stand, which make way for it.
        auto* row = static_cast<QHBoxLayout*>(layout()->itemAt(1)->layout());
        // The search icon is item 0 and the text item 1, hidden or not, so index 2 lands just
        // before the clear button. The insertion also makes the field the card's parent.
        row->insertWidget(2, chosen_, 1, Qt::AlignVCenter);
    }
    refresh();
}

void ProductPickerField::setLook(bool hovered, bool focused) {
    if (hovered == hovered_ && focused == focused_) return;
    hovered_ = hovered;
    focused_ = focused;
    refresh();
}

void ProductPickerField::clear() {
    edit_->clear();
    // Emptying the text has just started the timer; settling here stops it, so the empty text is
    // announced once and without the delay.
    settle();
}

void ProductPickerField::settle() {
    debounce_.stop();
    const QString text = edit_->text().trimmed();
    // Typing a space after "tea" trims to the same text, so no second search starts.
    if (text == settled_) return;
    // Stored before the signal, because a listener may read settledText() while handling it.
    settled_ = text;
    emit settledTextChanged(settled_);
}

void ProductPickerField::refresh() {
    const bool chosen = chosen_ != nullptr;
    searchIcon_->setVisible(!chosen);
    edit_->setVisible(!chosen);
    // Looks at the untrimmed text, so even a single space can be cleared.
    clearButton_->setVisible(chosen || !edit_->text().isEmpty());
    clearButton_->setToolTip(MyString::tr("Clear"));
    edit_->setPlaceholderText(MyString::tr("Search products"));
    label_->setText(chosen ? MyString::tr("Selected Product")
                           : MyString::tr("Search above to find a product"));

    const ThemeColors colors = ThemeService::baseTheme().colors;
    searchIcon_->setPixmap(
        AppIcons::pixmap(AppIcons::Name::search, colors.primary, kPickerSearchIconSize, devicePixelRatioF()));
    QPalette labelPalette = label_->palette();
    labelPalette.setColor(QPalette::WindowText, chosen ? colors.primary : colors.hint);
    label_->setPalette(labelPalette);
    const QString sheet = PickerFieldWatch::cardSheet(objectName(), hovered_, focused_);
    // A new sheet polishes the whole card again: only when it differs.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

void ProductPickerField::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refresh();
}
