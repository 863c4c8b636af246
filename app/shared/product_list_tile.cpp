#include "shared/product_list_tile.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "extensions/price_formater.h"
#include "shared/borders/animated_border.h"
#include "shared/cached_net_image.h"
#include "shared/hero/hero.h"
#include "shared/max_lines_label.h"
#include "shared/picture_box.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr qreal kTileRadius = 16;
constexpr int kTileOutlineWidth = 3;
constexpr std::chrono::milliseconds kTileOutlineTurn{5000};
constexpr int kTileEntranceMs = 300;
constexpr int kTileSlideDistance = 40;
constexpr int kTileSmallPhoto = 50;
constexpr int kTileLargePhoto = 75;
constexpr int kTileEmojiSize = 30;
constexpr qreal kTileChipOpacity = 0.86;
const QString kTilePackageEmoji = QStringLiteral("📦");

// The card's own surface: a rounded rectangle of its colour.
class ProductTileCard : public QWidget {
public:
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    }
};

// The photo's frame on the page's background colour, round or rounded.
class ProductTilePhotoFrame : public QWidget {
public:
    bool round = false;
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        if (round)
            painter.drawEllipse(QRectF(rect()));
        else
            painter.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    }
};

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

ProductListTile::ProductListTile(Product product, Options options, QWidget* parent)
    : QWidget(parent),
      product_(std::move(product)),
      options_(std::move(options)),
      card_(new ProductTileCard) {
    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    if (options_.smallPhoto) row->addSpacing(16);
    row->addWidget(buildPhotoBox(), 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(buildColumn(), 1);

    const ThemeColors colours = ThemeService::baseTheme().colors;
    BorderSide side;
    side.color = colours.primary;
    side.width = kTileOutlineWidth;
    outline_ = new AnimatedBorder(
        card_, kTileOutlineTurn,
        ProgressBorder(side, BorderRadius::circular(kTileRadius), 0,
                       options_.selected ? std::optional<qreal>(0.5) : std::nullopt, colours.secondary),
        this);
    // The card is placed by hand, so the entrance can slide it.
    setContentsMargins(options_.margin);

    card_->installEventFilter(this);
    if (options_.onTap || options_.onLongPress) card_->setCursor(Qt::PointingHandCursor);
    longPress_.setSingleShot(true);
    longPress_.setInterval(longPressMs);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        if (options_.onLongPress) options_.onLongPress();
    });

    entranceAnimation_.setStartValue(0.0);
    entranceAnimation_.setEndValue(1.0);
    entranceAnimation_.setDuration(kTileEntranceMs);
    entranceAnimation_.setEasingCurve(QEasingCurve::OutCirc);
    connect(&entranceAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        entrance_ = value.toReal();
        if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) fade->setOpacity(entrance_);
        placeOutline();
    });
    connect(&entranceAnimation_, &QVariantAnimation::finished, this, [this] {
        // Once in, the card costs nothing more than its own painting.
        entrance_ = 1;
        setGraphicsEffect(nullptr);
        placeOutline();
    });
    applyColours();
}

QWidget* ProductListTile::buildPhotoBox() {
    auto* frame = new ProductTilePhotoFrame;
    frame->round = options_.smallPhoto;
    const int side = options_.smallPhoto ? kTileSmallPhoto : kTileLargePhoto;
    frame->setFixedSize(side, side);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);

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

    if (!product_.prices.isEmpty()) {
        const Price& price = product_.prices.first();
        priceTag_ = new QLabel(PriceFormater::shown(product_.currency, price.value, price.unit));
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
    expiryLabel_ = new QLabel(MyString::tr("Expiration Date"));
    QFont small = expiryLabel_->font();
    small.setPixelSize(std::max(9, small.pixelSize() > 0 ? small.pixelSize() - 2 : 11));
    expiryLabel_->setFont(small);
    nameRow->addWidget(name_, 1);
    nameRow->addWidget(expiryLabel_, 0, Qt::AlignTop | Qt::AlignTrailing);
    layout->addLayout(nameRow);

    auto* quantityRow = new QHBoxLayout;
    quantity_ = new QLabel(MyString::tr("The quantity") + QLatin1Char(' ') +
                           NumExtensions::format(product_.quantity()));
    const QString date = product_.expirationDateFormatter();
    chip_ = new QLabel(date.isEmpty() ? QStringLiteral("-") : date);
    chip_->setWordWrap(false);
    if (product_.expirationDate)
        chip_->setToolTip(ExpirationStatus::formatedRemainingDays(*product_.expirationDate));
    quantityRow->addWidget(quantity_, 1);
    quantityRow->addWidget(chip_, 0, Qt::AlignTrailing);
    layout->addLayout(quantityRow);
    return column;
}

void ProductListTile::applyColours() {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    auto* card = static_cast<ProductTileCard*>(card_);
    card->colour = options_.cardColor.value_or(colours.surface);
    card->update();
    auto* frame = static_cast<ProductTilePhotoFrame*>(photoBox_);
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

void ProductListTile::setSelected(bool selected) {
    if (selected == options_.selected) return;
    options_.selected = selected;
    ProgressBorder border = outline_->border();
    outline_->setBorder(ProgressBorder(border.side(), border.borderRadius(), 0,
                                       selected ? std::optional<qreal>(0.5) : std::nullopt,
                                       border.restColor()));
}

void ProductListTile::placeOutline() {
    const int direction = layoutDirection() == Qt::RightToLeft ? 1 : -1;
    const int offset = qRound((1 - entrance_) * kTileSlideDistance) * direction;
    outline_->setGeometry(contentsRect().translated(offset, 0));
    update();
}

QSize ProductListTile::sizeHint() const {
    const QMargins margins = contentsMargins();
    return outline_->sizeHint().grownBy(margins);
}

QSize ProductListTile::minimumSizeHint() const {
    return outline_->minimumSizeHint().grownBy(contentsMargins());
}

bool ProductListTile::hasHeightForWidth() const {
    return outline_->hasHeightForWidth();
}

int ProductListTile::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int card = outline_->heightForWidth(width - margins.left() - margins.right());
    return (card < 0 ? outline_->sizeHint().height() : card) + margins.top() + margins.bottom();
}

bool ProductListTile::event(QEvent* event) {
    // The card asked for another size: the tile asks its own parent.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeOutline();
    }
    return QWidget::event(event);
}

void ProductListTile::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (entered_) return;
    entered_ = true;
    if (!options_.animate) return;
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0);
    setGraphicsEffect(fade);
    entrance_ = 0;
    placeOutline();
    entranceAnimation_.start();
}

void ProductListTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOutline();
}

void ProductListTile::paintEvent(QPaintEvent* /*event*/) {
    if (options_.elevation <= 0) return;
    // A soft shadow below the card: a few widening rounded outlines, faint
    // and cheap enough for long lists.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(outline_->geometry()).translated(0, options_.elevation / 2);
    const int layers = qRound(std::min<qreal>(options_.elevation, 8));
    painter.setPen(Qt::NoPen);
    for (int i = layers; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 60 / layers));
        painter.drawRoundedRect(card.adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), kTileRadius + i / 2.0,
                                kTileRadius + i / 2.0);
    }
}

void ProductListTile::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColours();
}

bool ProductListTile::eventFilter(QObject* watched, QEvent* event) {
    if (watched != card_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
            longPressed_ = false;
            if (options_.onLongPress) longPress_.start();
            return bool(options_.onTap || options_.onLongPress);
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            longPress_.stop();
            if (!longPressed_ && card_->rect().contains(mouse->position().toPoint()) && options_.onTap)
                options_.onTap();
            return bool(options_.onTap || options_.onLongPress);
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
