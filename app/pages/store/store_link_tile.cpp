/*
 * Lays four labels out inside a push button and reports the size those labels need instead of the
 * button's own. The constructor builds the row once, setTexts() and setArrow() fill it later, and
 * the three size methods ask the inner layout, with kMinHeight as the lower limit.
 */
#include "pages/store/store_link_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/emoji_icon_data.h"
#include "widgets/theme_style_sheet.h"

StoreLinkTile::StoreLinkTile(const QString& objectName, const QString& emoji, QWidget* parent)
    : QPushButton(parent),
      emoji_(new QLabel(this)),
      title_(new QLabel(this)),
      subtitle_(new QLabel(this)),
      arrow_(new QLabel(this)) {
    setObjectName(objectName);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    emoji_->setPixmap(EmojiIconData::pixmap(emoji, kEmojiSide, devicePixelRatioF()));
    title_->setObjectName(QStringLiteral("tileTitle"));
    subtitle_->setObjectName(QStringLiteral("tileSubtitle"));
    subtitle_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    arrow_->setObjectName(QStringLiteral("tileArrow"));
    for (QLabel* text : {title_, subtitle_}) text->setWordWrap(true);
    // Mouse events pass through the labels, so hover and clicks belong to the button wherever the
    // pointer is on the tile.
    for (QLabel* label : {emoji_, title_, subtitle_, arrow_})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(16);
    row->addWidget(emoji_);
    row->addLayout(texts, 1);
    row->addWidget(arrow_);
    // The height is the texts' own: the button's style gives a stock one.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StoreLinkTile::setTexts(const QString& title, const QString& subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    // The needed size changed with the texts, so the layout around the tile has to ask for it
    // again.
    updateGeometry();
}

void StoreLinkTile::setArrow(const QPixmap& arrow) {
    arrow_->setPixmap(arrow);
}

QSize StoreLinkTile::sizeHint() const {
    const QSize content = layout()->totalSizeHint();
    return {content.width(), std::max(kMinHeight, content.height())};
}

QSize StoreLinkTile::minimumSizeHint() const {
    const QSize content = layout()->totalMinimumSize();
    return {content.width(), std::max(kMinHeight, content.height())};
}

// Wrapped content 60 high gives 76, and 90 high gives 90. A layout without height for width
// answers -1, which also gives 76.
int StoreLinkTile::heightForWidth(int width) const {
    return std::max(kMinHeight, layout()->totalHeightForWidth(width));
}
