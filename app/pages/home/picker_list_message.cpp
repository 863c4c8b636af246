/*
 * Shows an icon over a text in the middle of its box, both in one colour. The colour is looked up
 * when it is needed, and a palette change draws the icon and styles the text again.
 */
#include "pages/home/picker_list_message.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "services/gray_theme.h"
#include "services/theme_text_style.h"
#include "widgets/theme_service.h"

PickerListMessage::PickerListMessage(AppIcons::Name icon, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      color_(std::move(color)),
      iconLabel_(new QLabel(this)),
      textLabel_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 20, 16, 20);
    layout->setSpacing(20);
    iconLabel_->setAlignment(Qt::AlignCenter);
    iconLabel_->setFixedHeight(kIconSize);
    textLabel_->setAlignment(Qt::AlignCenter);
    // Keeps characters such as < in the text as they are, where the label might otherwise read
    // them as rich text.
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setWordWrap(true);
    // Icon and text together in the middle of however high the box stands.
    layout->addStretch(1);
    layout->addWidget(iconLabel_);
    layout->addWidget(textLabel_);
    layout->addStretch(1);
    applyColor();
}

void PickerListMessage::setText(const QString& text) {
    textLabel_->setText(text);
}

QString PickerListMessage::text() const {
    return textLabel_->text();
}

// Looked up on each call, so a message without a colour of its own follows the theme's grey.
QColor PickerListMessage::color() const {
    return color_.value_or(GrayTheme::color(GrayTheme::placeholder));
}

void PickerListMessage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColor();
}

// The pixmap and the style sheet hold a fixed colour and do not follow the palette by themselves,
// so both are made again here.
void PickerListMessage::applyColor() {
    const QColor shown = color();
    iconLabel_->setPixmap(AppIcons::pixmap(icon_, shown, kIconSize, devicePixelRatioF()));
    ThemeTextStyle style = ThemeTextStyle::of(TextStyleRole::titleSmall, ThemeService::baseTheme().colors);
    textLabel_->setFont(style.font);
    // Above the app's style sheet, which colours every label.
    const QString sheet = QStringLiteral("color: %1;").arg(shown.name());
    if (textLabel_->styleSheet() != sheet) textLabel_->setStyleSheet(sheet);
}
