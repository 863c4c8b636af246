/*
 * Builds a compact client tile from an avatar, a name and a phone number, and turns left-button
 * events on its card into onPressed or onLongPress. The constructor lays out the parts from the
 * client and options, which stay fixed afterwards; palette and direction changes only recolour the
 * parts or realign the number. A press starts a timer, the timer marks the press as long, and the
 * release decides which callback runs.
 */
#include "pages/orders/filter_client_list_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/cached_net_image.h"
#include "shared/hero/hero.h"
#include "shared/max_lines_label.h"
#include "shared/rounded_surface.h"
#include "utils/app_icons.h"
#include "widgets/data_label.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kFilterTileGap = 16;
constexpr int kFilterTileInset = 12;
constexpr int kFilterTileEmojiSize = 30;
constexpr int kFilterTileSmallPixels = 12;
const QString kFilterTileHandshake = QStringLiteral("🤝");

QWidget* filterTileBrokenAvatar() {
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(AppIcons::Name::brokenImage, MaterialColors::grey, 32));
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

}  // namespace

// The base class is initialised before the members, so it reads options before they are moved into
// options_. The body must use options_ and client_, as the parameters are emptied by then.
FilterClientListTile::FilterClientListTile(Client client, Options options, QWidget* parent)
    : TileCard(new RoundedSurface, options.selected, options.elevation, options.margin, parent),
      client_(std::move(client)),
      options_(std::move(options)) {
    setObjectName(QStringLiteral("filterClientListTile"));
    auto* row = new QHBoxLayout(card());
    // The text column brings its own inset of 12, which serves as the gap after the avatar; in a
    // left-to-right layout the name starts at 16 + 40 + 12 = 68.
    row->setContentsMargins(kFilterTileGap, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildAvatar(), 0, Qt::AlignVCenter);
    row->addWidget(buildTexts(), 1, Qt::AlignVCenter);
    setEntrance(true, options_.animationDelay);

    card()->installEventFilter(this);
    // A tile with only onLongPress keeps the ordinary pointer.
    if (options_.onPressed) card()->setCursor(Qt::PointingHandCursor);
    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    // The timer only sets the flag; onLongPress itself waits for the release.
    connect(&longPress_, &QTimer::timeout, this, [this] { longPressed_ = true; });
    // Needs the avatar box, name and phone label, so it follows buildAvatar and buildTexts.
    applyColours();
}

QWidget* FilterClientListTile::buildAvatar() {
    auto* frame = new RoundedSurface;
    frame->setFixedSize(kAvatarSide, kAvatarSide);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    avatar_ = new CechedNetImage(
        std::nullopt, CechedNetImage::picture(PictureBox::Shape::rectangle, RoundedSurface::kRadius));
    avatar_->setNoImageWidget(CechedNetImage::emoji(kFilterTileHandshake, kFilterTileEmojiSize));
    avatar_->setProgressIndicatorBuilder(
        [](CechedNetImage&) { return CechedNetImage::emoji(kFilterTileHandshake, kFilterTileEmojiSize)(); });
    avatar_->setErrorWidget(&filterTileBrokenAvatar);
    layout->addWidget(avatar_);
    avatarBox_ = frame;
    // The client's avatar carries the same tag wherever it is shown.
    Hero::setTag(avatarBox_, QStringLiteral("client_") + client_.id);
    // A missing avatar and an empty one are treated alike: both end as no link.
    const QString link = client_.avatar.value_or(QString());
    avatar_->setLink(link.isEmpty() ? std::nullopt : std::optional<QString>(link));
    return frame;
}

QWidget* FilterClientListTile::buildTexts() {
    auto* column = new QWidget;
    // Ignoring the width hint stops a long name from pushing the tile wider; it wraps in the room
    // left instead, and height-for-width lets the second line ask for more height.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    column->setSizePolicy(policy);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kFilterTileInset, kFilterTileInset, kFilterTileInset, kFilterTileInset);
    layout->setSpacing(2);
    // Plain text: a name is shown as typed.
    name_ = new MaxLinesLabel(client_.displayName(), 2);
    QFont bold = ThemeService::baseTheme().textStyle(TextStyleRole::titleSmall).font;
    bold.setWeight(QFont::Bold);
    name_->setFont(bold);
    layout->addWidget(name_);

    phone_ = new DataLabel;
    QFont small = phone_->font();
    small.setPixelSize(kFilterTileSmallPixels);
    phone_->setFont(small);
    phone_->setTextFormat(Qt::PlainText);
    phone_->setText(MyString::shownPhone(client_.phoneNumber));
    // A hidden label takes no room in the layout, so a client without a number shows the name
    // alone.
    phone_->setVisible(!client_.phoneNumber.isEmpty());
    // A number reads left to right in every language.
    phone_->setLayoutDirection(Qt::LeftToRight);
    if (options_.selectableNumber)
        phone_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(phone_);
    alignPhone();
    return column;
}

void FilterClientListTile::applyColours() {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    // The cast relies on the RoundedSurface handed to TileCard in the constructor; avatarBox_ gets
    // the same type in buildAvatar. Replacing either surface means changing these casts.
    auto* surface = static_cast<RoundedSurface*>(card());
    surface->colour = options_.backgroundColor.value_or(colours.surface);
    surface->update();
    auto* frame = static_cast<RoundedSurface*>(avatarBox_);
    frame->colour = colours.background;
    frame->update();
    phone_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colours.hint.name()));
    QPalette palette = name_->palette();
    // The selected flag does not change after construction, so the primary colour never has to be
    // taken back here.
    if (options_.selected) palette.setColor(QPalette::WindowText, colours.primary);
    name_->setPalette(palette);
}

void FilterClientListTile::alignPhone() {
    // A layout places the number by its own direction, always left to right:
    // the start side is given as it looks.
    const Qt::Alignment start =
        layoutDirection() == Qt::RightToLeft ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft;
    // A layout can align only a widget it already holds, which is why buildTexts calls alignPhone
    // after adding the label.
    phone_->parentWidget()->layout()->setAlignment(phone_, start);
}

void FilterClientListTile::changeEvent(QEvent* event) {
    TileCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColours();
    if (event->type() == QEvent::LayoutDirectionChange) alignPhone();
}

bool FilterClientListTile::eventFilter(QObject* watched, QEvent* event) {
    if (watched != card()) return TileCard::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // Without either callback, presses go on to the base class as if the tile were not clickable;
    // other buttons and non-mouse events do the same.
    if (!mouse || mouse->button() != Qt::LeftButton || (!options_.onPressed && !options_.onLongPress))
        return TileCard::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // Clears what an earlier long press left behind, or the next short click would count as
        // long.
        longPressed_ = false;
        longPress_.start();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        longPress_.stop();
        const bool inside = card()->rect().contains(mouse->position().toPoint());
        // A release inside after 300 ms calls onPressed. After 600 ms it calls onLongPress, even
        // if the pointer has left the card; with no onLongPress set, such a long hold does nothing
        // rather than counting as a click.
        if (longPressed_ && options_.onLongPress)
            options_.onLongPress();
        else if (!longPressed_ && inside && options_.onPressed)
            options_.onPressed();
        return true;
    }
    return TileCard::eventFilter(watched, event);
}
