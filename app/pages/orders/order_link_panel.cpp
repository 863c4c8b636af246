/*
 * Shows a link's display code in a header row and unfolds a QR code of the link below it. setLink
 * supplies both and builds the QR view; setExpanded animates openness_ between 0 and 1, and
 * applyOpenness turns that into the body's height. A click on the header or the QR button only
 * emits toggleRequested, so the panel does not open until setExpanded is called. The copy button
 * puts the link on the clipboard and starts sharing.
 */
#include "pages/orders/order_link_panel.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "shared/emoji_icon_data.h"
#include "shared/loading_logo.h"
#include "shared/qr_code_view.h"
#include "shared/rounded_surface.h"
#include "shared/share_dialog.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kLinkQrIcon = 24;
constexpr int kLinkButton = 40;

}  // namespace

// The surface handed to the base is a RoundedSurface, and applyLook casts card() back to that
// type, so the two must change together.
OrderLinkPanel::OrderLinkPanel(QWidget* parent) : TileCard(new RoundedSurface, false, 0, QMargins(), parent) {
    setObjectName(QStringLiteral("orderLinkPanel"));
    // A link and a code read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);

    header_ = new QWidget(card());
    header_->setObjectName(QStringLiteral("orderLinkHeader"));
    header_->setCursor(Qt::PointingHandCursor);
    // The header is a plain widget with no clicked signal; eventFilter makes one out of its press
    // and release.
    header_->installEventFilter(this);
    copy_ = new QToolButton(header_);
    copy_->setObjectName(QStringLiteral("orderLinkCopy"));
    copy_->setAutoRaise(true);
    copy_->setCursor(Qt::PointingHandCursor);
    copy_->setFixedSize(kLinkButton, kLinkButton);
    copy_->setIconSize({kCopySize, kCopySize});
    connect(copy_, &QToolButton::clicked, this, &OrderLinkPanel::copyAndShare);
    code_ = new QLabel(header_);
    code_->setObjectName(QStringLiteral("orderDisplayCode"));
    code_->setTextFormat(Qt::PlainText);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    code_->setCursor(Qt::IBeamCursor);
    qrButton_ = new QToolButton(header_);
    qrButton_->setObjectName(QStringLiteral("orderQrButton"));
    qrButton_->setAutoRaise(true);
    qrButton_->setCursor(Qt::PointingHandCursor);
    qrButton_->setFixedSize(kLinkButton, kLinkButton);
    qrButton_->setIconSize({kLinkQrIcon, kLinkQrIcon});
    connect(qrButton_, &QToolButton::clicked, this, &OrderLinkPanel::toggleRequested);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(copy_);
    row->addWidget(code_);
    row->addStretch(1);
    row->addWidget(qrButton_);

    body_ = new QWidget(card());
    body_->setObjectName(QStringLiteral("orderQrBody"));
    codeFrame_ = new QWidget(body_);
    codeFrame_->setObjectName(QStringLiteral("orderQrFrame"));
    auto* frame = new QVBoxLayout(codeFrame_);
    frame->setContentsMargins(kCodePadding, kCodePadding, kCodePadding, kCodePadding);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(kCodeMargin, kCodeMargin, kCodeMargin, kCodeMargin);
    bodyLayout->addWidget(codeFrame_, 0, Qt::AlignHCenter);

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(body_);

    opening_.setDuration(kExpandMs);
    connect(&opening_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        openness_ = value.toDouble();
        applyOpenness();
    });
    applyOpenness();
    applyLook();
}

void OrderLinkPanel::setLink(const QString& link, const QString& displayCode) {
    // The text is renewed even when the link is the same, while the QR view is rebuilt only for a
    // different link.
    code_->setText(displayCode);
    if (link == link_) return;
    link_ = link;
    delete qr_;
    // Nulled at once, because an empty link returns just below and applyLook tests this pointer
    // later.
    qr_ = nullptr;
    if (link.isEmpty()) return;
    qr_ = new QrCodeView(link, codeFrame_);
    qr_->setObjectName(QStringLiteral("orderQrCode"));
    qr_->setFixedSize(kCodeSide, kCodeSide);
    if (const std::optional<QImage> logo = LoadingLogo::appPDFLogo().value()) qr_->setEmbeddedImage(*logo);
    codeFrame_->layout()->addWidget(qr_);
    // The new view has not been given its theme colour and has changed the body's layout, so look
    // and height are both worked out again.
    applyLook();
    applyOpenness();
}

// The animation starts from the current openness, so reversing midway does not jump: closing at
// 0.6 runs from 0.6 to 0. Opening slows towards its end, closing gathers speed.
void OrderLinkPanel::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    opening_.stop();
    opening_.setStartValue(openness_);
    opening_.setEndValue(expanded ? 1.0 : 0.0);
    opening_.setEasingCurve(expanded ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    opening_.start();
}

void OrderLinkPanel::applyOpenness() {
    // Taken from the layout's hint rather than the body's own height, which is the very thing
    // being set here. A hint of 200 at openness 0.25 gives a height of 50.
    const int full = body_->layout()->sizeHint().height();
    body_->setFixedHeight(qRound(full * openness_));
    body_->setVisible(openness_ > 0);
}

void OrderLinkPanel::copyAndShare() {
    QGuiApplication::clipboard()->setText(link_);
    const QString title = MyString::tr(QStringLiteral("Share Link"));
    SharedLink shared{link_, title};
    shared.title = title;
    // The share is detached, so this returns without waiting for it; the link is already on the
    // clipboard by then.
    engine::detach(ShareDialog::share(shared, this));
}

// A left press is consumed, while other buttons go on to the header as usual. A left release
// toggles only inside the header, so dragging off before letting go cancels the click. The
// position needs no mapping, as the event is delivered to the header itself. Left presses on the
// two tool buttons are taken by those buttons and do not toggle through here.
bool OrderLinkPanel::eventFilter(QObject* watched, QEvent* event) {
    // The row takes the press, so its release comes back to it.
    if (watched == header_ && event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && header_->rect().contains(mouse->position().toPoint())) {
            emit toggleRequested();
            return true;
        }
    }
    return TileCard::eventFilter(watched, event);
}

void OrderLinkPanel::changeEvent(QEvent* event) {
    TileCard::changeEvent(event);
    // A language change runs the whole of applyLook because the tool tips are set there.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) applyLook();
}

void OrderLinkPanel::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colours = theme.colors;
    auto* surface = static_cast<RoundedSurface*>(card());
    // The surface's colours are plain fields, so the repaint has to be asked for below.
    surface->colour = colours.surface;
    surface->side = colours.border;
    surface->update();
    copy_->setIcon(QIcon(EmojiIconData::pixmap(QStringLiteral("📋"), kCopySize, devicePixelRatioF())));
    copy_->setToolTip(MyString::tr(QStringLiteral("Copy link")));
    qrButton_->setIcon(AppIcons::icon(AppIcons::Name::qrCode, colours.onSurface, kLinkQrIcon));
    qrButton_->setToolTip(MyString::tr(QStringLiteral("QR Code")));
    QFont font = theme.textStyle(TextStyleRole::headlineSmall).font;
    font.setBold(true);
    code_->setFont(font);
    code_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colours.primary.name()));
    // There is no view to colour before the first link or after an empty one.
    if (qr_) qr_->setColor(MyBuildContext(this).textColor());
}
