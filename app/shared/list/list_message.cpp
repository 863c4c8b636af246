/*
 * Stacks a picture over a wrapped text and keeps both in step with an icon or emoji, a translation
 * key and a colour. Each setter stores its value and runs apply(), which rebuilds the whole
 * display from the stored fields, so the setters can be called in any order. A language change
 * runs apply() again, which is why the key is kept and not just the translated text.
 */
#include "shared/list/list_message.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "services/gray_theme.h"
#include "shared/emoji_icon_data.h"

ListMessage::ListMessage(Form form, QWidget* parent)
    : QWidget(parent),
      color_(GrayTheme::color(GrayTheme::placeholder)),
      iconBox_(new QLabel(this)),
      text_(new QLabel(this)) {
    const bool compact = form == Form::compact;
    // The full form gives the 50 high icon a box of 100 by 100, the compact form one of 50 by 50.
    iconBox_->setFixedSize(compact ? kIconSize : 2 * kIconSize, compact ? kIconSize : 2 * kIconSize);
    iconBox_->setAlignment(Qt::AlignCenter);
    text_->setObjectName(QStringLiteral("listMessageText"));
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(MyBuildContext(this).textStyle(TextStyleRole::titleSmall).font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 8);
    layout->setSpacing(0);
    layout->addWidget(iconBox_, 0, Qt::AlignHCenter);
    layout->addSpacing(compact ? 4 : 20);
    layout->addWidget(text_);
}

void ListMessage::setIcon(AppIcons::Name icon) {
    icon_ = icon;
    emoji_.clear();
    apply();
}

// Icon and emoji exclude each other: apply() looks at icon_ first, so an icon left set would hide
// the emoji.
void ListMessage::setEmoji(const QString& emoji) {
    icon_.reset();
    emoji_ = emoji;
    apply();
}

void ListMessage::setTextKey(const QString& key) {
    key_ = key;
    apply();
}

void ListMessage::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    apply();
}

void ListMessage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) apply();
    QWidget::changeEvent(event);
}

void ListMessage::apply() {
    if (icon_)
        iconBox_->setPixmap(AppIcons::pixmap(*icon_, color_, kIconSize, devicePixelRatioF()));
    else if (!emoji_.isEmpty())
        iconBox_->setPixmap(EmojiIconData::pixmap(emoji_, kIconSize, devicePixelRatioF()));
    text_->setText(MyString::tr(key_));
    // A palette gives way to the app's style sheet: the colour goes in a sheet
    // of the label's own, so every list's message has the colour it is given.
    const QString sheet = QStringLiteral("QLabel { color: %1; }").arg(color_.name(QColor::HexArgb));
    // Setting a style sheet makes Qt style the label again, so it is skipped when the colour is
    // unchanged, as on a language change. HexArgb keeps the colour's alpha.
    if (text_->styleSheet() != sheet) text_->setStyleSheet(sheet);
}
