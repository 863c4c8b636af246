/*
 * Takes a typed or pasted text and hands it on, trimmed, through the submitted signal. The button
 * and Enter share submit, which answers an empty text with a message of its own; whether any other
 * text is a usable link is left to the receiver, which can report back through setError.
 * Placeholder and button text decide the layout, so a resize and a language change both end in
 * arrange.
 */
#include "pages/home/scanner/link_paste_box.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

LinkPasteBox::LinkPasteBox(QWidget* parent)
    : QWidget(parent),
      row_(new QBoxLayout(QBoxLayout::LeftToRight)),
      field_(new QLineEdit(this)),
      open_(new IconTextButton(this)),
      error_(new QLabel(this)) {
    setObjectName(QStringLiteral("linkPasteBox"));
    field_->setObjectName(QStringLiteral("linkPasteField"));
    field_->setClearButtonEnabled(true);
    // Links read left to right in every language.
    field_->setLayoutDirection(Qt::LeftToRight);
    open_->setObjectName(QStringLiteral("linkPasteOpen"));
    open_->setCursor(Qt::PointingHandCursor);
    error_->setObjectName(QStringLiteral("linkPasteError"));
    error_->setWordWrap(true);
    error_->setTextFormat(Qt::PlainText);
    error_->setStyleSheet(QStringLiteral("color: #FF8A80;"));
    error_->hide();
    connect(open_, &IconTextButton::clicked, this, &LinkPasteBox::submit);
    connect(field_, &QLineEdit::returnPressed, this, &LinkPasteBox::submit);
    connect(field_, &QLineEdit::textEdited, this, [this] { setError({}); });

    row_->setSpacing(8);
    row_->addWidget(field_, 1);
    row_->addWidget(open_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(row_);
    column->addWidget(error_);
    translate();
    paintIcons();
}

// The label and the field's error property follow the same test, so the two marks appear and
// vanish together.
void LinkPasteBox::setError(const QString& message) {
    error_->setText(message);
    error_->setVisible(!message.isEmpty());
    ThemeStyleSheet::setStyleProperty(field_, ThemeStyleSheet::kErrorProperty, !message.isEmpty());
}

// QLineEdit emits textEdited for the user's edits, not for this call, so the old error is removed
// here.
void LinkPasteBox::clear() {
    field_->clear();
    setError({});
}

void LinkPasteBox::submit() {
    const QString text = field_->text().trimmed();
    if (text.isEmpty()) {
        setError(MyString::tr(QStringLiteral("Paste a link of the app")));
        return;
    }
    emit submitted(text);
}

void LinkPasteBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) paintIcons();
}

void LinkPasteBox::translate() {
    field_->setPlaceholderText(MyString::tr(QStringLiteral("Paste a link of the app")));
    field_->setAccessibleName(field_->placeholderText());
    open_->setText(MyString::tr(QStringLiteral("Open link")));
    arrange();
}

void LinkPasteBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void LinkPasteBox::arrange() {
    // The field's frame, padding and clear button around its placeholder.
    constexpr int kFieldChrome = 64;
    const int fieldWidth = field_->fontMetrics().horizontalAdvance(field_->placeholderText()) + kFieldChrome;
    // With a placeholder of 180 pixels the field needs 244; with 8 of spacing and a button of 110
    // that makes 362, so a width of 400 keeps one row and 350 stacks them.
    const bool sideBySide = fieldWidth + row_->spacing() + open_->sizeHint().width() <= width();
    const auto direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (row_->direction() != direction) row_->setDirection(direction);
}

void LinkPasteBox::paintIcons() {
    // The theme's colour is baked into the icon, which is why a palette change has to build it
    // again.
    open_->setIcon(AppIcons::icon(AppIcons::Name::link, ThemeService::baseTheme().colors.onPrimary, 20));
}
