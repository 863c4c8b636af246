/*
 * Builds a product card from labels, a photo box and a divider, and turns presses on it into tap
 * or long-press callbacks. The constructor lays out the parts once; translate() then fills in the
 * language-dependent texts and applyColours() the theme-dependent styles, and changeEvent() runs
 * them again when the language or palette changes. Mouse events arrive through an event filter on
 * the card, where a single-shot timer and the longPressed_ flag decide which of the two callbacks
 * a press gets.
 */
#include "shared/product_list_tile.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "extensions/price_formater.h"
#include "shared/borders/animated_border.h"
#include "shared/cached_net_image.h"
#include "shared/hero/hero.h"
#include "shared/max_lines_label.h"
#include "shared/picture_box.h"
#include "shared/rounded_surface.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr qreal kTileRadius = RoundedSurface::kRadius;
constexpr int kTileSmallPhoto = 50;
constexpr int kTileLargePhoto = 75;
constexpr int kTileEmojiSize = 30;
constexpr qreal kTileChipOpacity = 0.86;
const QString kTilePackageEmoji = QStringLiteral("📦");

// The opacity is written with two decimals: 0.1 becomes 0.10.
QString productTileRgba(const QColor& colour, qreal opacity) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(opacity, 'f', 2));
}

QWidget* productTileBrokenImage() {
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(AppIcons::Name::brokenImage, MaterialColors::grey, 32));
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

}  // namespace

// The base is built first and reads options before the last initialiser moves it into options_.
// Both build methods must run before translate() and applyColours(), which use the labels they
// create.
ProductListTile::ProductListTile(Product product, Options options, QWidget* parent)
    : TileCard(new RoundedSurface, options.selected, options.elevation, options.margin, parent),
      product_(std::move(product)),
      options_(std::move(options)) {
    auto* row = new QHBoxLayout(card());
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    if (options_.smallPhoto) row->addSpacing(16);
    row->addWidget(buildPhotoBox(), 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(buildColumn(), 1);
    setEntrance(options_.animate);

    card()->installEventFilter(this);
    if (options_.onTap || options_.onLongPress) card()->setCursor(Qt::PointingHandCursor);
    longPress_.setSingleShot(true);
    longPress_.setInterval(longPressMs);
    // Fires while the button is still down; the flag then keeps the release from also counting as
    // a tap.
    connect(&longPress_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        if (options_.onLongPress) options_.onLongPress();
    });
    translate();
    applyColours();
}

QWidget* ProductListTile::buildPhotoBox() {
    auto* frame = new RoundedSurface;
    frame->round = options_.smallPhoto;
    const int side = options_.smallPhoto ? kTileSmallPhoto : kTileLargePhoto;
    frame->setFixedSize(side, side);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);

    // Only the first photo is shown; a product without photos passes on an empty optional.
    const std::optional<QString> link =
        product_.photos.isEmpty() ? std::nullopt : std::optional<QString>(product_.photos.first());
    const PictureBox::Shape shape =
        options_.smallPhoto ? PictureBox::Shape::circle : PictureBox::Shape::rectangle;
    photo_ = new CechedNetImage(std::nullopt, CechedNetImage::picture(shape, kTileRadius));
    photo_->setNoImageWidget(CechedNetImage::emoji(kTilePackageEmoji, kTileEmojiSize));
    photo_->setProgressIndicatorBuilder(
        [](CechedNetImage&) { return CechedNetImage::emoji(kTilePackageEmoji, kTileEmojiSize)(); });
    photo_->setErrorWidget(&productTileBrokenImage);
    photo_->setLink(link);
    // The tag is built from the product id, so products with different ids get different tags.
    Hero::setTag(photo_, QStringLiteral("product_") + product_.id);
    layout->addWidget(photo_);
    photoBox_ = frame;
    return frame;
}

QWidget* ProductListTile::buildColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    // priceTag_ stays null without prices, so later code tests it before use.
    if (!product_.prices.isEmpty()) {
        priceTag_ = new QLabel;
        layout->addWidget(priceTag_, 0, Qt::AlignLeading);
    }
    divider_ = new QFrame;
    divider_->setFrameShape(QFrame::NoFrame);
    divider_->setFixedHeight(1);
    divider_->setAutoFillBackground(true);
    layout->addWidget(divider_);

    auto* nameRow = new QHBoxLayout;
    name_ = new MaxLinesLabel(product_.name, 2);
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    expiryLabel_ = new QLabel;
    QFont small = expiryLabel_->font();
    // pixelSize() is -1 when the font was set in points, and 11 is used then. Otherwise two pixels
    // come off, but the result stays at 9 or more: 14 gives 12, and 10 gives 9.
    small.setPixelSize(std::max(9, small.pixelSize() > 0 ? small.pixelSize() - 2 : 11));
    expiryLabel_->setFont(small);
    nameRow->addWidget(name_, 1);
    nameRow->addWidget(expiryLabel_, 0, Qt::AlignTop | Qt::AlignTrailing);
    layout->addLayout(nameRow);

    auto* quantityRow = new QHBoxLayout;
    quantity_ = new QLabel;
    const QString date = product_.expirationDateFormatter();
    // The date is written once here; translate() renews only the tooltip.
    chip_ = new QLabel(date.isEmpty() ? QStringLiteral("-") : date);
    chip_->setWordWrap(false);
    quantityRow->addWidget(quantity_, 1);
    quantityRow->addWidget(chip_, 0, Qt::AlignTrailing);
    layout->addLayout(quantityRow);
    return column;
}

void ProductListTile::applyColours() {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    // The cast relies on the constructor handing TileCard a RoundedSurface; a card of an unrelated
    // type there would make it undefined behaviour.
    auto* surface = static_cast<RoundedSurface*>(card());
    surface->colour = options_.cardColor.value_or(colours.surface);
    surface->side = options_.shapeSide;
    surface->update();
    auto* frame = static_cast<RoundedSurface*>(photoBox_);
    frame->colour = colours.background;
    frame->update();
    if (priceTag_)
        priceTag_->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background-color: %2; font-weight: bold; border-radius: 6px;"
                           " padding: 2px 8px; }")
                .arg(colours.primary.name(), productTileRgba(colours.primary, 0.1)));
    QPalette line = divider_->palette();
    line.setColor(QPalette::Window, colours.border);
    divider_->setPalette(line);
    expiryLabel_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colours.hint.name()));

    // A stage gives white text on a translucent fill, with an opaque border in the same colour.
    const std::optional<ExpirationStatus> stage = product_.expirStatus();
    if (stage) {
        const QColor colour = stage->color();
        chip_->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: 600; background-color: %1;"
                                            " border: 1px solid %2; border-radius: 5px; padding: 1px 6px; }")
                                 .arg(productTileRgba(colour, kTileChipOpacity), colour.name()));
    } else {
        // No stage colour behind it: the text colour keeps the dash readable on a light card.
        chip_->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; padding: 1px 6px; }")
                                 .arg(colours.onSurface.name()));
    }
    update();
}

void ProductListTile::changeEvent(QEvent* event) {
    TileCard::changeEvent(event);
    // The style sheets hold colours as fixed text, so they must be rebuilt when the palette
    // changes.
    if (event->type() == QEvent::PaletteChange) applyColours();
    if (event->type() == QEvent::LanguageChange) translate();
}

void ProductListTile::translate() {
    if (priceTag_) {
        // first() needs a non-empty list, which holds here because buildColumn() creates priceTag_
        // only when there are prices.
        const Price& price = product_.prices.first();
        priceTag_->setText(PriceFormater::shownFull(product_.currency, price.value, price.unit));
    }
    expiryLabel_->setText(MyString::tr("Expiration Date"));
    quantity_->setText(MyString::tr("The quantity") + QLatin1Char(' ') +
                       NumExtensions::format(product_.quantity()));
    if (product_.expirationDate)
        chip_->setToolTip(ExpirationStatus::formatedRemainingDays(*product_.expirationDate));
}

bool ProductListTile::eventFilter(QObject* watched, QEvent* event) {
    if (watched != card()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Presses of other buttons leave the switch and go to the base class.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
            longPressed_ = false;
            // Without a long-press callback the timer is not started, so a press held for any time
            // can still end as a tap.
            if (options_.onLongPress) longPress_.start();
            // True consumes the event; with neither callback set it travels on to the card.
            return bool(options_.onTap || options_.onLongPress);
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            // Stopped before anything else, so a release within the 500 ms cancels the long press.
            longPress_.stop();
            // A release off the card gives no tap, and neither does one that follows a long press.
            if (!longPressed_ && card()->rect().contains(mouse->position().toPoint()) && options_.onTap)
                options_.onTap();
            return bool(options_.onTap || options_.onLongPress);
        }
        default:
            break;
    }
    return TileCard::eventFilter(watched, event);
}
