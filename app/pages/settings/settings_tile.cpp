/*
 * Lays out a row of three parts, a leading disc or widget, two wrapped labels and a trailing
 * widget, and keeps them in step with the theme and the layout direction. The disc and the arrow
 * are pixmaps with the theme colours drawn in, so changeEvent has to render them again when the
 * palette changes. The setters store their state first and then call the shared paint or align
 * helper. The hover and focus background is drawn live in paintEvent. Leading and trailing widgets
 * handed in belong to the tile, which deletes them when they are replaced.
 */
#include "pages/settings/settings_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "widgets/data_label.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kSettingsGlyphSize = 22;
constexpr int kSettingsArrowSize = 20;
constexpr int kSettingsTileRadius = 14;

// Replaces the colour's own alpha instead of multiplying it; alpha runs from 0 to 1.
QColor tileFaded(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

}  // namespace

SettingsTile::SettingsTile(QWidget* parent)
    : TappableTile(parent),
      disc_(new QLabel(this)),
      title_(new DataLabel(this)),
      subtitle_(new DataLabel(this)),
      arrow_(new QLabel(this)),
      trailing_(arrow_) {
    setObjectName(QStringLiteral("settingsTile"));
    // Wrapped labels make the height depend on the width, so the policy announces it and
    // heightForWidth gives the figure.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    disc_->setObjectName(QStringLiteral("tileLeading"));
    disc_->setFixedSize(kLeadingSize, kLeadingSize);
    title_->setObjectName(QStringLiteral("tileTitle"));
    subtitle_->setObjectName(QStringLiteral("tileSubtitle"));
    for (QLabel* label : {title_, subtitle_}) label->setWordWrap(true);
    subtitle_->hide();
    alignSubtitle();
    arrow_->setObjectName(QStringLiteral("tileArrow"));
    arrow_->setFixedSize(kSettingsArrowSize, kSettingsArrowSize);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(12, 10, 12, 10);
    row_->setSpacing(16);
    row_->addWidget(disc_, 0, Qt::AlignVCenter);
    row_->addLayout(texts, 1);
    row_->addWidget(arrow_, 0, Qt::AlignVCenter);

    const ThemeData theme = ThemeService::baseTheme();
    QFont titleFont = theme.textStyle(TextStyleRole::titleMedium).font;
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    subtitle_->setFont(theme.textStyle(TextStyleRole::bodyMedium).font);
    ThemeStyleSheet::setStyleProperty(subtitle_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    // The arrow needs its first picture here; the disc gets one from setIcon or setPicture.
    paintArrow();
}

// An icon and a picture exclude each other: each setter clears the other's value, because
// paintLeading would prefer the icon.
void SettingsTile::setIcon(AppIcons::Name icon) {
    icon_ = icon;
    picture_ = {};
    paintLeading();
}

void SettingsTile::setPicture(const QPixmap& picture) {
    icon_.reset();
    picture_ = picture;
    paintLeading();
}

// The previous widget is deleted, so callers must drop their pointers to it. The disc is only
// hidden: setIcon still paints it, but it does not show.
void SettingsTile::setLeading(QWidget* leading) {
    if (leading_ == leading) return;
    delete leading_;
    leading_ = leading;
    leading_->setParent(this);
    disc_->hide();
    row_->insertWidget(0, leading_, 0, Qt::AlignVCenter);
}

void SettingsTile::setTitle(const QString& title) {
    if (title_->text() != title) title_->setText(title);
}

// Aligns after the text is set, because with ownDirection_ the reading direction depends on its
// letters.
void SettingsTile::setSubtitle(const QString& subtitle) {
    if (subtitle_->text() != subtitle) subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    alignSubtitle();
}

void SettingsTile::setSubtitleSelectable(bool selectable) {
    subtitle_->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                  : Qt::NoTextInteraction);
    // Selecting text is not a tap on the tile.
    subtitle_->setCursor(selectable ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void SettingsTile::setSubtitleByOwnDirection(bool own) {
    ownDirection_ = own;
    alignSubtitle();
}

// The arrow is kept, hidden, for later use, while a widget from the page is deleted and pointers
// to it go stale. The early return also keeps the current widget from being deleted when it is
// passed in again.
void SettingsTile::setTrailing(QWidget* trailing) {
    QWidget* next = trailing ? trailing : arrow_;
    if (next == trailing_) return;
    row_->removeWidget(trailing_);
    if (trailing_ == arrow_)
        arrow_->hide();
    else
        delete trailing_;
    trailing_ = next;
    trailing_->setParent(this);
    row_->addWidget(trailing_, 0, Qt::AlignVCenter);
    // Needed because setParent hides a widget and an earlier swap may have hidden the arrow.
    trailing_->show();
}

bool SettingsTile::showsArrow() const {
    return trailing_ == static_cast<QWidget*>(arrow_);
}

// With the disc and the arrow shown, a width of 400 leaves the texts 400 - 24 (margins) - 32
// (gaps) - 64 (disc and arrow) = 280, and their wrapping there decides the height.
int SettingsTile::heightForWidth(int width) const {
    return layout()->totalHeightForWidth(width);
}

// AlignAbsolute stops a label from mirroring left and right by its own direction, which may differ
// from the tile's.
void SettingsTile::alignSubtitle() {
    // Texts start where the interface's lines start, Latin names and codes
    // in Arabic too; a subtitle may still keep its own reading order.
    const Qt::Alignment start = Qt::AlignAbsolute | Qt::AlignVCenter |
                                (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    title_->setAlignment(start);
    subtitle_->setAlignment(start);
    if (!ownDirection_) {
        // A direction set on the label ends its inheritance from the tile, so it has to be copied
        // again whenever the tile's changes.
        subtitle_->setLayoutDirection(layoutDirection());
        return;
    }
    subtitle_->setLayoutDirection(MyString::containsArabic(subtitle_->text()) ? Qt::RightToLeft
                                                                              : Qt::LeftToRight);
}

void SettingsTile::paintLeading() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    const qreal ratio = 2.0;
    // 88 device pixels a side for 44 logical ones; with the ratio set before the painter opens,
    // the drawing below uses logical units.
    QPixmap disc(kLeadingSize * ratio, kLeadingSize * ratio);
    disc.setDevicePixelRatio(ratio);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileFaded(colors.primary, 0.12));
    painter.drawEllipse(QRectF(0, 0, kLeadingSize, kLeadingSize));
    // (44 - 22) / 2 = 11 centres the glyph; a picture gets 2 more on each side, so 26 by 26, and
    // is stretched to that square.
    const int inset = (kLeadingSize - kSettingsGlyphSize) / 2;
    const QRect glyph(inset, inset, kSettingsGlyphSize, kSettingsGlyphSize);
    if (icon_)
        painter.drawPixmap(glyph, AppIcons::pixmap(*icon_, colors.primary, kSettingsGlyphSize, ratio));
    else if (!picture_.isNull())
        painter.drawPixmap(glyph.adjusted(-2, -2, 2, 2), picture_);
    // Painting must be over before the label shares the pixmap.
    painter.end();
    disc_->setPixmap(disc);
}

void SettingsTile::paintArrow() {
    const QColor colour = tileFaded(ThemeService::baseTheme().colors.onSurface, 0.45);
    const QPixmap arrow =
        AppIcons::pixmap(AppIcons::Name::arrowForwardIos, colour, kSettingsArrowSize - 6, 2.0);
    // It points to where the line ends.
    arrow_->setPixmap(layoutDirection() == Qt::RightToLeft ? arrow.transformed(QTransform().scale(-1, 1))
                                                           : arrow);
    arrow_->setAlignment(Qt::AlignCenter);
}

// A tile at rest paints no background of its own, so its parent shows through.
void SettingsTile::paintEvent(QPaintEvent*) {
    if (!hovered() && !hasFocus()) return;
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hasFocus() ? QPen(tileFaded(colors.primary, 0.5), 1.5) : QPen(Qt::NoPen));
    painter.setBrush(hovered() ? tileFaded(colors.onSurface, 0.05) : QColor(Qt::transparent));
    // The 1.5 wide pen reaches 0.75 outside the rectangle, so moving it in by 1 keeps the outline
    // from being clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kSettingsTileRadius, kSettingsTileRadius);
}

void SettingsTile::changeEvent(QEvent* event) {
    TappableTile::changeEvent(event);
    switch (event->type()) {
        case QEvent::LayoutDirectionChange:
            paintArrow();
            alignSubtitle();
            break;
        case QEvent::PaletteChange:
            paintArrow();
            paintLeading();
            update();
            break;
        default:
            break;
    }
}
