/*
 * Shows one store as a pressable row and keeps it in step with the store's document. The
 * subscription reports to showStore and a one-shot timer to giveUpWaiting; both update the loading
 * state, then run placeAvatar and applyLook and emit settled. Button, cursor and notice are all
 * derived from that state in applyLook, and a tap on the tile or on "Accept" ends in choose().
 * applyLook uses shimmer_ without a null check, so it must not run before the constructor has
 * created the overlay.
 */
#include "pages/store/pick_store_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/roles/role_badge.h"
#include "services/store_service.h"
#include "shared/avatars/simple_avatar.h"
#include "shared/one_line_label.h"
#include "shared/shimmer_overlay.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"
#include "utils/translator.h"
#include "widgets/theme_service.h"

namespace {

constexpr qreal kPickStoreLogoRadius = 22;
constexpr int kPickStoreRoleIconSize = 16;
constexpr int kPickStoreTileHeight = 72;

MyIconData pickStoreFrontIcon() {
    MyIconData icon;
    icon.codePoint = AppIcons::codePoint(AppIcons::Name::storefront);
    icon.fontFamily = AppFonts::iconFamily;
    return icon;
}

}  // namespace

PickStoreTile::PickStoreTile(QString storeId, Role role, bool invite, Choose choose, QWidget* parent)
    : QFrame(parent),
      storeId_(std::move(storeId)),
      role_(role),
      invite_(invite),
      choose_(std::move(choose)),
      row_(new QHBoxLayout(this)),
      name_(new OneLineLabel),
      roleIcon_(new QLabel),
      roleText_(new QLabel),
      notice_(new QLabel) {
    setObjectName(QStringLiteral("pickStoreTile"));
    setMinimumHeight(kPickStoreTileHeight);
    name_->setObjectName(QStringLiteral("pickStoreName"));
    QFont bold = name_->font();
    bold.setWeight(QFont::Bold);
    bold.setPixelSize(16);
    name_->setFont(bold);
    roleText_->setObjectName(QStringLiteral("pickStoreRole"));
    roleIcon_->setFixedSize(kPickStoreRoleIconSize, kPickStoreRoleIconSize);
    notice_->setObjectName(QStringLiteral("pickStoreNotice"));
    notice_->setWordWrap(true);
    notice_->hide();

    auto* roleRow = new QHBoxLayout;
    roleRow->setContentsMargins(0, 0, 0, 0);
    roleRow->setSpacing(6);
    roleRow->addWidget(roleIcon_);
    roleRow->addWidget(roleText_);
    roleRow->addStretch(1);
    auto* words = new QVBoxLayout;
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(4);
    words->addStretch(1);
    words->addWidget(name_);
    words->addLayout(roleRow);
    words->addWidget(notice_);
    words->addStretch(1);

    row_->setContentsMargins(12, 8, 12, 8);
    row_->setSpacing(12);
    // Runs while loading_ is still true, so the first avatar is a loading one, and before shimmer_
    // exists, which is why placeAvatar tests that pointer.
    placeAvatar();
    // The labels were created without a parent. Adding this layout to row_, which is installed on
    // the tile, makes them the tile's children and so gives them an owner.
    row_->addLayout(words, 1);
    if (invite_) {
        accept_ = new QPushButton;
        accept_->setObjectName(QStringLiteral("acceptInviteButton"));
        accept_->setCursor(Qt::PointingHandCursor);
        accept_->setEnabled(false);
        accept_->setStyleSheet(
            QStringLiteral("QPushButton { min-height: 36px; padding: 0px 16px; font-size: 14px; }"));
        connect(accept_, &QPushButton::clicked, this, &PickStoreTile::choose);
        row_->addWidget(accept_, 0, Qt::AlignVCenter);
    } else {
        arrow_ = new QLabel;
        arrow_->setObjectName(QStringLiteral("pickStoreArrow"));
        row_->addWidget(arrow_, 0, Qt::AlignVCenter);
    }
    shimmer_ = new ShimmerOverlay(this);

    // Subscribed after the widgets are built, because an answer runs placeAvatar and applyLook on
    // them.
    watch_ = StoreService::getStoreStream(storeId_).listen(
        [this](const std::optional<Store>& store) { showStore(store); },
        // An unreadable document (no right to it, or not a store) counts as none.
        [this](const std::exception_ptr&) { showStore(std::nullopt); });
    // A document that never answers (a store this back end does not hold,
    // no connection) must not leave the tile shimmering for ever.
    QTimer::singleShot(kLoadLimit, this, [this] {
        // The timer is not stopped when the document arrives, so a tile that has already settled
        // also gets here and must stay as it is. With the tile as context, the call is dropped if
        // the tile is destroyed first.
        if (loading_) giveUpWaiting();
    });
    applyLook();
}

void PickStoreTile::choose() {
    // A tap may come while there is no store, and calling an empty std::function would throw. The
    // callback receives a reference to store_ itself, which the next showStore replaces, so it
    // must copy whatever it wants to keep.
    if (store_ && choose_) choose_(*store_, role_, invite_);
}

QSize PickStoreTile::sizeHint() const {
    // Never shorter than a tile: the list places tiles by their hint.
    return QFrame::sizeHint().expandedTo(minimumSize());
}

void PickStoreTile::showStore(std::optional<Store> store) {
    store_ = std::move(store);
    loading_ = false;
    // Cleared so that an answer after the time limit brings the tile back, and so that a missing
    // document gets its own notice instead of the one about time.
    timedOut_ = false;
    placeAvatar();
    applyLook();
    // Emitted for each answer of the stream, later changes of the document included, so receivers
    // must cope with repeats.
    emit settled();
}

void PickStoreTile::giveUpWaiting() {
    // store_ is still empty here, so ending the loading state is enough to make unavailable()
    // true. The subscription is left running, which lets a late document through to showStore.
    loading_ = false;
    timedOut_ = true;
    placeAvatar();
    applyLook();
    emit settled();
}

void PickStoreTile::placeAvatar() {
    // The avatar takes its picture once: a new logo, or the end of loading, makes a new one.
    const std::optional<QString> logo = store_ ? store_->logo : std::nullopt;
    // A document change that touches only the name keeps the avatar; a different logo or a flip of
    // loading_ rebuilds it. On the first call avatar_ is null, so the equal starting values do not
    // stop the build.
    if (avatar_ && shownLogo_ == logo && avatarLoading_ == loading_) return;
    shownLogo_ = logo;
    avatarLoading_ = loading_;
    SimpleAvatar::Options options;
    options.iconData = pickStoreFrontIcon();
    options.tag = storeId_;
    // An empty link is passed on as no logo at all.
    auto* avatar = new SimpleAvatar(loading_, logo && !logo->isEmpty() ? logo : std::nullopt,
                                    kPickStoreLogoRadius, options, this);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (avatar_) {
        // replaceWidget puts the new avatar in the old one's place and hands the old layout item
        // to the caller. Item and widget are separate objects, so both are deleted.
        delete row_->replaceWidget(avatar_, avatar);
        delete avatar_;
    } else {
        row_->insertWidget(0, avatar, 0, Qt::AlignVCenter);
    }
    avatar_ = avatar;
    // A newly created child lies above its older siblings and would otherwise cover the shimmer.
    if (shimmer_) shimmer_->raise();
}

void PickStoreTile::applyLook() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    // The id stands in for the name only while nothing is known of the store.
    name_->setFullText(store_ ? store_->name : storeId_);
    const std::shared_ptr<Translator> translator = Translator::current();
    // Without a current translator the role's plain name is shown.
    roleText_->setText(translator ? role_.formatedString(*translator) : role_.name());
    roleIcon_->setPixmap(AppIcons::pixmap(RoleBadge::iconOf(role_), colors.primary, kPickStoreRoleIconSize,
                                          devicePixelRatioF()));
    if (arrow_) {
        QPixmap arrow =
            AppIcons::pixmap(AppIcons::Name::arrowForwardIos, colors.secondaryText, 18, devicePixelRatioF());
        // The arrow points where the line goes on.
        if (layoutDirection() == Qt::RightToLeft) arrow = arrow.transformed(QTransform().scale(-1, 1));
        arrow_->setPixmap(arrow);
    }
    if (accept_) {
        accept_->setText(MyString::tr(QStringLiteral("Accept")));
        accept_->setToolTip(MyString::tr(QStringLiteral("Accept Invite")));
        accept_->setEnabled(choosable());
    }
    shimmer_->setVisible(loading_);
    notice_->setVisible(unavailable());
    // The text is set even while the notice is hidden; timedOut_ only picks between the two
    // reasons.
    notice_->setText(
        MyString::tr(timedOut_ ? QStringLiteral("No answer in time, please try again")
                               : QStringLiteral("This store does not exist or is no longer available")));
    setCursor(choosable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString sheet =
        QStringLiteral(
            "QFrame#pickStoreTile { background: %1; border: 1px solid %2; border-radius: 14px; }"
            "QLabel#pickStoreName { color: %3; background: transparent; }"
            "QLabel#pickStoreRole { color: %4; background: transparent; font-size: 13px; }"
            "QLabel#pickStoreNotice { color: %5; background: transparent; font-size: 13px; }")
            .arg(colors.surface.name(), colors.border.name(), colors.onSurface.name(),
                 colors.secondaryText.name(), colors.error.name());
    // Setting a style sheet restyles the tile and its children and can send change events that
    // lead back here, so an unchanged sheet is not set again.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

void PickStoreTile::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that took the press even when the pointer has since moved
    // off it, so releasing outside the tile cancels the tap.
    if (event->button() == Qt::LeftButton && choosable() && rect().contains(event->position().toPoint())) {
        event->accept();
        choose();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void PickStoreTile::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    switch (event->type()) {
        case QEvent::LanguageChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::PaletteChange:
            // Texts, the mirrored arrow and the theme colours are all produced in applyLook, so
            // one call serves all three events.
            applyLook();
            break;
        default:
            break;
    }
}
