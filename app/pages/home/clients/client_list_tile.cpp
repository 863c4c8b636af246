/*
 * Shows one client as a card and turns raw mouse events on that card into tap, double tap, long
 * press and context menu callbacks. The constructor builds the widgets first, then showClient
 * fills them and applyColours paints them; later updates reuse those two steps on the same
 * widgets. In request mode two more buttons appear, one sending a reminder through a coroutine
 * that may outlive the tile, the other copying the phone number. What a gesture leads to is
 * decided by the callbacks in the options.
 */
#include "pages/home/clients/client_list_tile.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/home/clients/reminder_button.h"
#include "services/sms_service.h"
#include "services/store_service.h"
#include "shared/cached_net_image.h"
#include "shared/hero/hero.h"
#include "shared/max_lines_label.h"
#include "shared/one_line_label.h"
#include "shared/rounded_surface.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kClientTileSquareAvatar = 75;
constexpr int kClientTileCircleAvatar = 50;
constexpr int kClientTileCircleGap = 16;
constexpr int kClientTileInset = 12;
constexpr int kClientTileEmojiSize = 30;
constexpr int kClientTileSmallPixels = 12;
constexpr int kClientTileButtonSize = 40;
constexpr int kClientTileButtonIcon = 20;
const QString kClientTileHandshake = QStringLiteral("🤝");

// Writes a colour for a style sheet with the given opacity in place of its own alpha, to two
// decimals: red 10, green 20, blue 30 at 0.1 gives "rgba(10, 20, 30, 0.10)".
QString clientTileRgba(const QColor& colour, qreal opacity) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(opacity, 'f', 2));
}

// Makes a new label without a parent on each call, so it can serve as a factory; the caller has to
// take the label over.
QWidget* clientTileBrokenAvatar() {
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(AppIcons::Name::brokenImage, MaterialColors::grey, 32));
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

QFont clientTileSmallFont(QFont font) {
    font.setPixelSize(kClientTileSmallPixels);
    return font;
}

// The round icon buttons beside a request.
template <class Button>
Button* clientTileRequestButton(QWidget* parent) {
    // Button needs a constructor taking just a parent, and QToolButton's setters; both the
    // reminder and the phone button are made here.
    auto* button = new Button(parent);
    button->setFixedSize(kClientTileButtonSize, kClientTileButtonSize);
    button->setIconSize(QSize(kClientTileButtonIcon, kClientTileButtonIcon));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// The base class is initialised before the members, so it reads options while they are still
// whole. After that both arguments have been moved from, and the body must use client_ and
// options_.
ClientListTile::ClientListTile(Client client, ClientListTileOptions options, QWidget* parent)
    : TileCard(new RoundedSurface, options.selected, options.elevation, options.widgetMargin, parent),
      client_(std::move(client)),
      options_(std::move(options)) {
    auto* row = new QHBoxLayout(card());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The row has no margins, so a square picture sits flush with the edge while a round one needs
    // a gap. The names then start 16 + 50 + 12 = 78 pixels in beside a circle, and 75 + 12 = 87
    // beside a square.
    if (options_.circle) row->addSpacing(kClientTileCircleGap);
    row->addWidget(buildImage(), 0, Qt::AlignVCenter);

    auto* inner = new QHBoxLayout;
    inner->setContentsMargins(kClientTileInset, kClientTileInset, kClientTileInset, kClientTileInset);
    inner->setSpacing(0);
    // The names and the details share the width equally, whatever their texts ask.
    for (QWidget* column : {buildNames(), buildDetails()}) {
        QSizePolicy share(QSizePolicy::Ignored, QSizePolicy::Preferred);
        share.setHorizontalStretch(1);
        share.setHeightForWidth(true);
        column->setSizePolicy(share);
        inner->addWidget(column, 1, Qt::AlignVCenter);
    }
    // Has to come before applyColours below, which gives these buttons their icons, look and
    // tooltips.
    if (options_.order) buildRequestButtons(inner);
    row->addLayout(inner, 1);

    setEntrance(options_.animated, options_.animationDelay);

    // The card lies over the tile and gets the mouse events, so gestures are read there through
    // eventFilter.
    card()->installEventFilter(this);
    if (options_.onPressed) card()->setCursor(Qt::PointingHandCursor);
    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    // The timer only leaves a mark; the long press is reported on release, when the pointer's
    // final position is known.
    connect(&longPress_, &QTimer::timeout, this, [this] { longPressed_ = true; });

    // Both calls use the widgets built above without null checks, except for the request buttons,
    // so they must stay last.
    showClient();
    applyColours();
}

// Makes the picture inside a frame that is rounded to match it. The handshake emoji stands in both
// when there is no picture and while one loads; a failed load shows the broken image icon.
QWidget* ClientListTile::buildImage() {
    auto* frame = new RoundedSurface;
    frame->round = options_.circle;
    const int side = options_.circle ? kClientTileCircleAvatar : kClientTileSquareAvatar;
    frame->setFixedSize(side, side);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    const PictureBox::Shape shape =
        options_.circle ? PictureBox::Shape::circle : PictureBox::Shape::rectangle;
    avatar_ = new CechedNetImage(std::nullopt, CechedNetImage::picture(shape, RoundedSurface::kRadius));
    avatar_->setNoImageWidget(CechedNetImage::emoji(kClientTileHandshake, kClientTileEmojiSize));
    avatar_->setProgressIndicatorBuilder(
        [](CechedNetImage&) { return CechedNetImage::emoji(kClientTileHandshake, kClientTileEmojiSize)(); });
    avatar_->setErrorWidget(&clientTileBrokenAvatar);
    layout->addWidget(avatar_);
    avatarBox_ = frame;
    return frame;
}

// Builds the name over the phone number. The number must already be in the layout when alignPhone
// runs, because that method finds the layout through the label's parent.
QWidget* ClientListTile::buildNames() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    name_ = new MaxLinesLabel(QString(), 2);
    QFont bold = ThemeService::baseTheme().textStyle(TextStyleRole::titleMedium).font;
    bold.setWeight(QFont::Bold);
    name_->setFont(bold);
    layout->addWidget(name_);

    phone_ = new DataLabel;
    phone_->setFont(clientTileSmallFont(phone_->font()));
    // A number reads left to right in every language; the label's own
    // direction keeps copied text free of invisible marks.
    phone_->setLayoutDirection(Qt::LeftToRight);
    if (options_.selectableNumber)
        phone_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(phone_);
    alignPhone();
    return column;
}

// Builds the e-mail over the car type chip, both held to the trailing side. The column is kept in
// details_ so that applyDesktop can hide it as a whole.
QWidget* ClientListTile::buildDetails() {
    details_ = new QWidget;
    auto* layout = new QVBoxLayout(details_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    email_ = new OneLineLabel;
    email_->setFont(clientTileSmallFont(email_->font()));
    email_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    layout->addSpacing(4);
    layout->addWidget(email_, 0, Qt::AlignTrailing);
    layout->addSpacing(8);
    // The chip's colour and corners on a frame around the label, so the
    // label itself has the whole inner width to cut its text in.
    carChipFrame_ = new QFrame;
    carChipFrame_->setObjectName(QStringLiteral("carChip"));
    auto* frameLayout = new QHBoxLayout(carChipFrame_);
    frameLayout->setContentsMargins(8, 4, 8, 4);
    carChip_ = new OneLineLabel;
    frameLayout->addWidget(carChip_);
    QFont chip = clientTileSmallFont(carChip_->font());
    chip.setBold(true);
    carChip_->setFont(chip);
    layout->addWidget(carChipFrame_, 0, Qt::AlignTrailing);
    return details_;
}

// Runs only in request mode; otherwise reminder_ and phoneButton_ stay null, which applyColours
// checks for.
void ClientListTile::buildRequestButtons(QHBoxLayout* row) {
    row->addSpacing(8);
    reminder_ = clientTileRequestButton<ReminderButton>(card());
    connect(reminder_, &QToolButton::clicked, this, &ClientListTile::sendReminder);
    row->addWidget(reminder_, 0, Qt::AlignVCenter);
    row->addSpacing(4);
    phoneButton_ = clientTileRequestButton<QToolButton>(card());
    connect(phoneButton_, &QToolButton::clicked, this, &ClientListTile::copyPhone);
    row->addWidget(phoneButton_, 0, Qt::AlignVCenter);
}

const Client& ClientListTile::client() const {
    return client_;
}

// The request in the options stays as it was, so a card reused for another request needs
// setRequest as well.
void ClientListTile::setClient(Client client) {
    client_ = std::move(client);
    showClient();
}

// Writes every text from client_ and hides the labels that have nothing to show, so no value of a
// former client remains after setClient.
void ClientListTile::showClient() {
    // The tag follows the client's id, so it has to be set again whenever the card changes client.
    Hero::setTag(avatarBox_, QStringLiteral("client_") + client_.id);
    const QString avatar = client_.avatar.value_or(QString());
    // An empty link counts as no link, which lets the emoji for a missing picture appear.
    avatar_->setLink(avatar.isEmpty() ? std::nullopt : std::optional<QString>(avatar));
    name_->setText(client_.displayName());
    phone_->setText(MyString::shownPhone(client_.phoneNumber));
    phone_->setVisible(!client_.phoneNumber.isEmpty());
    const QString email = client_.email.value_or(QString());
    email_->setFullText(email);
    email_->setVisible(!email.isEmpty());
    const QString car = client_.carType.value_or(QString());
    carChip_->setFullText(car);
    carChipFrame_->setVisible(!car.isEmpty());
    applyDesktop();
}

// Sets everything that depends on theme or language, the tooltips included, and can be run again
// at any time after construction.
void ClientListTile::applyColours() {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    auto* surface = static_cast<RoundedSurface*>(card());
    surface->colour = options_.backgroundColor.value_or(colours.surface);
    surface->side = options_.shapeSide;
    surface->update();
    // avatarBox_ is declared as a plain widget; the cast holds because buildImage makes it a
    // RoundedSurface.
    auto* frame = static_cast<RoundedSurface*>(avatarBox_);
    frame->colour = colours.background;
    frame->update();
    const QString hint = QStringLiteral("QLabel { color: %1; }").arg(colours.hint.name());
    phone_->setStyleSheet(hint);
    email_->setStyleSheet(hint);
    // The name selector keeps the background on the frame alone. QLabel derives from QFrame, so a
    // bare QFrame rule would also paint a second chip behind the text.
    carChipFrame_->setStyleSheet(
        QStringLiteral("QFrame#carChip { background-color: %1; border-radius: 8px; } QLabel { color: %2; }")
            .arg(clientTileRgba(colours.primary, 0.1), colours.primary.name()));
    // Half of the 40 pixel button gives a radius of 20, which makes it a full circle.
    const QString buttonLook = QStringLiteral(
                                   "QToolButton { background-color: %1; border: none; border-radius: %2px; }"
                                   "QToolButton:hover { background-color: %3; }")
                                   .arg(clientTileRgba(colours.primary, 0.1))
                                   .arg(kClientTileButtonSize / 2)
                                   .arg(clientTileRgba(colours.primary, 0.2));
    if (reminder_) {
        reminder_->setStyleSheet(buttonLook);
        reminder_->setBell(
            AppIcons::icon(AppIcons::Name::notificationsActive, colours.primary, kClientTileButtonIcon));
        reminder_->setToolTip(MyString::tr(QStringLiteral("Send a reminder")));
    }
    if (phoneButton_) {
        phoneButton_->setStyleSheet(buttonLook);
        phoneButton_->setIcon(AppIcons::icon(AppIcons::Name::phone, colours.primary, kClientTileButtonIcon));
        phoneButton_->setToolTip(MyString::tr(QStringLiteral("Copy the phone number")));
    }
    update();
}

// Run once at construction and again when the layout direction changes, since the side is worked
// out by hand here.
void ClientListTile::alignPhone() {
    // A layout places a widget by the widget's own direction, which for the
    // number is always left to right: the row's start side is given as it looks.
    const Qt::Alignment start =
        layoutDirection() == Qt::RightToLeft ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft;
    phone_->parentWidget()->layout()->setAlignment(phone_, start);
}

// Run on show and resize as well as for a new client, so the answer follows the surroundings the
// tile currently stands in.
void ClientListTile::applyDesktop() {
    // Beside a request the details give way to the buttons, except on the desktop.
    details_->setVisible(!options_.order || MyBuildContext(this).desktop());
}

// Does nothing while an earlier reminder is still running or when there is no request. The request
// is copied and given the current store, leaving the one in the options untouched.
void ClientListTile::sendReminder() {
    if (busy_ || !options_.req) return;
    setBusy(true);
    ProductRequest req = *options_.req;
    req.setStore(StoreService::store().value().value_or(std::nullopt));
    // The tile and request are passed as parameters, not captured: a coroutine keeps its
    // parameters in its own frame, while captures would die with this temporary lambda at the
    // first suspension.
    engine::detach([](QPointer<ClientListTile> tile, ProductRequest req) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            auto sending = SMSService::sendNotification2Client(std::move(req));
            co_await std::move(sending);
        } catch (...) {
            failure = std::current_exception();
        }
        // The tile may have been destroyed during the wait. The QPointer is then null, and neither
        // the busy state nor a banner can be shown.
        if (!tile) co_return;
        tile->setBusy(false);
        // An unsent reminder is said, never left to read as sent.
        if (failure)
            CustomBanner::showFailure(tile, failure);
        else
            CustomBanner::show(tile, MyString::tr(QStringLiteral("Notification sent")),
                               ToastificationType::success);
    }(this, std::move(req)));
}

void ClientListTile::copyPhone() {
    // Copies the number as stored, not in the form that shownPhone gives the label.
    QGuiApplication::clipboard()->setText(client_.phoneNumber);
    ToastOptions options;
    options.icon = [](QWidget* parent) -> QWidget* {
        auto* icon = new QLabel(parent);
        icon->setPixmap(AppIcons::pixmap(AppIcons::Name::contentCopy, MaterialColors::green, 24));
        return icon;
    };
    CustomBanner::show(this, MyString::tr(QStringLiteral("Phone number copied to clipboard")),
                       ToastificationType::success, std::move(options));
}

// Uses reminder_ unchecked: it is reached only through sendReminder, which starts from a click on
// that very button.
void ClientListTile::setBusy(bool busy) {
    busy_ = busy;
    reminder_->setBusy(busy);
}

void ClientListTile::showEvent(QShowEvent* event) {
    TileCard::showEvent(event);
    applyDesktop();
}

void ClientListTile::resizeEvent(QResizeEvent* event) {
    TileCard::resizeEvent(event);
    applyDesktop();
}

void ClientListTile::changeEvent(QEvent* event) {
    TileCard::changeEvent(event);
    // A language change goes through applyColours too, because the tooltips are translated there.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) applyColours();
    if (event->type() == QEvent::LayoutDirectionChange) alignPhone();
}

// Returns true for the gestures it handles, which ends the event there; other buttons and event
// types go on to TileCard. A press held for 200 ms and released on the card calls onPressed, one
// held for 700 ms calls onLongPressEnd.
bool ClientListTile::eventFilter(QObject* watched, QEvent* event) {
    if (watched != card()) return QWidget::eventFilter(watched, event);
    auto* surface = static_cast<RoundedSurface*>(card());
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                if (options_.onSecondaryTapDown)
                    options_.onSecondaryTapDown(this, mouse->globalPosition().toPoint());
                return true;
            }
            if (mouse->button() != Qt::LeftButton) break;
            longPressed_ = false;
            doubleTapped_ = false;
            longPress_.start();
            // The pressed look is given only when a tap would do something.
            surface->pressed = bool(options_.onPressed);
            surface->update();
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            // The release that ends a double press is no tap of its own.
            doubleTapped_ = true;
            // Qt sends press, release, double click, release. The first release has already
            // counted as a tap, so a double tap calls onPressed once before this callback.
            if (options_.onDoubleTapDown) options_.onDoubleTapDown(this, mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            longPress_.stop();
            surface->pressed = false;
            surface->update();
            // Checked before the long press and the tap, and cleared in the same step so that the
            // next press starts fresh.
            if (std::exchange(doubleTapped_, false)) return true;
            if (longPressed_) {
                // A long press is reported wherever the pointer is let go, while a tap needs the
                // release to fall inside the card.
                if (options_.onLongPressEnd) options_.onLongPressEnd(this, mouse->globalPosition().toPoint());
            } else if (card()->rect().contains(mouse->position().toPoint()) && options_.onPressed) {
                options_.onPressed();
            }
            return true;
        }
        default:
            break;
    }
    return TileCard::eventFilter(watched, event);
}
