/*
 * Lets a manager or higher pick a role and turns the choice into an invitation link that is copied
 * and shown as a QR code. showInviteSheet checks the signed-in role, opens one row per role it may
 * grant and takes the choice through onRoleChosen. The choice closes the sheet and starts
 * generateAndShareLink, a detached coroutine that goes on after the sheet is gone. It therefore
 * holds the context through a guarded pointer and looks at it again before it shows anything.
 */
#include "pages/roles/invite_sheet.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "engine/async/detach.h"
#include "engine/plugins/share_plugin.h"
#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "pages/roles/invite_qr_sheet.h"
#include "services/dynamic_link_service.h"
#include "services/store_service.h"
#include "shared/emoji_icon_data.h"
#include "shared/icon_text_button.h"
#include "shared/loading_logo.h"
#include "shared/modal_sheet.h"
#include "shared/toasts/custom_banner.h"
#include "utils/platform_plugins.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kInviteRowEmojiSize = 24;

// Puts the link on the clipboard; a clipboard that does not take it, or
// none to reach (a program without its host), is a failure.
void copyInviteLink(const QString& link) {
    engine::SharePlugin* share = PlatformPlugins::share();
    if (!share || !share->copyToClipboard(link))
        throw std::runtime_error("The link could not be copied to the clipboard");
}

}  // namespace

// Gives the roles up to and including the inviter's own, lowest first: a manager gets carrier,
// employee and manager, but not admin. No role, or one without manager rights, gives an empty
// list, which showInviteSheet takes as no permission. Client and owner are not in the list,
// whoever asks.
QList<Role> invitableRoles(std::optional<Role> inviter) {
    if (!inviter || !inviter->hasManager()) return {};
    QList<Role> roles;
    for (const Role role : {Role::carrier, Role::employee, Role::manager, Role::admin})
        if (role <= *inviter) roles.append(role);
    return roles;
}

void showInviteSheet(QWidget* context) {
    if (!context) return;
    const QList<Role> roles = invitableRoles(MyBuildContext::role());
    if (roles.isEmpty()) {
        CustomBanner::showError(context, MyString::tr("No permission to invite employees"));
        return;
    }
    auto* content = new InviteSheet(roles);
    ModalSheet::Options options;
    options.label = MyString::tr("Invite Employee");
    ModalSheet* sheet = ModalSheet::open(context, content, options);
    // Set after open(), since the callback needs the sheet it returns. Both pointers are guarded
    // because either widget may be gone at the tap; a context that is gone reaches the coroutine
    // as null.
    content->onRoleChosen = [sheet = QPointer<ModalSheet>(sheet),
                             context = QPointer<QWidget>(context)](Role role) {
        // A second tap while the sheet leaves makes no second link.
        if (!sheet || sheet->leaving()) return;
        sheet->dismiss();
        engine::detach(generateAndShareLink(context, role));
    };
}

QCoro::Task<> generateAndShareLink(QWidget* context, Role role) {
    // The context can be destroyed during either wait below, so from here on only this guarded
    // pointer is used.
    const QPointer<QWidget> alive(context);
    // The code embeds the logo; without it, the code is shown bare.
    try {
        // The result is dropped: the wait gives the logo time to load before the QR sheet is
        // built. An exception caught here does not stop the link.
        auto readingLogo = LoadingLogo::appPDFLogo().future();
        co_await std::move(readingLogo);
    } catch (const std::exception&) {
    }

    QString link;
    // Kept until after the try block, so that one check of the context serves both outcomes.
    std::exception_ptr failure;
    try {
        // An absent value and a value that holds no store both become one empty optional, and so
        // the same failure.
        const std::optional<Store> store = StoreService::store().value().value_or(std::nullopt);
        if (!store) throw std::runtime_error("No store selected");
        auto making = DynamicLinkService::generateStoreInvite(role, *store);
        const QUrl made = co_await std::move(making);
        link = made.toString(QUrl::FullyEncoded);
        // Inside the try block, so a failed copy counts as a failure of the whole step and the QR
        // sheet does not open.
        copyInviteLink(link);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return;
    if (failure) {
        CustomBanner::showFailure(alive, failure);
        co_return;
    }
    CustomBanner::show(alive, MyString::tr("Link copied to clipboard"), ToastificationType::success);
    // The link is already on the clipboard here. One too long for a QR code costs only the picture
    // and adds a failure toast after the success one.
    try {
        showInviteQrShare(alive, link, role);
    } catch (...) {
        CustomBanner::showFailure(alive, std::current_exception());
    }
}

InviteSheet::InviteSheet(const QList<Role>& roles, QWidget* parent) : QWidget(parent), roles_(roles) {
    setObjectName(QStringLiteral("inviteSheet"));
    title_ = new QLabel(MyString::tr("Invite Employee"), this);
    title_->setObjectName(QStringLiteral("inviteSheetTitle"));
    title_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 16);
    layout->setSpacing(4);
    layout->addWidget(title_);
    layout->addSpacing(12);
    for (const Role role : roles_) {
        auto* row = new IconTextButton(role.formatedString(*Translator::current()), this);
        row->setContentAlignment(Qt::AlignLeading);
        row->setObjectName(QStringLiteral("inviteRole_") + role.name());
        row->setCursor(Qt::PointingHandCursor);
        row->setIconSize(QSize(kInviteRowEmojiSize, kInviteRowEmojiSize));
        connect(row, &QPushButton::clicked, this, [this, role] {
            // Empty until the opener sets it; a tap before that does nothing.
            if (onRoleChosen) onRoleChosen(role);
        });
        layout->addWidget(row);
        // rows_[i] belongs to roles_[i]; applyTheme picks each row's emoji by that index, so both
        // lists must keep the same order and length.
        rows_.append(row);
    }
    applyTheme();
}

void InviteSheet::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyTheme();
    QWidget::changeEvent(event);
}

void InviteSheet::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colors = theme.colors;
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i]->setIcon(EmojiIconData::pixmap(roles_[i].icon(), kInviteRowEmojiSize, devicePixelRatioF()));
        rows_[i]->setFont(theme.textStyle(TextStyleRole::titleMedium).font);
    }
    QColor hover = colors.primary;
    // 0x1F is 31 of 255, about 12 %. The colour is written below as HexArgb because the plain
    // name() would drop the alpha.
    hover.setAlpha(0x1F);
    const QString sheet =
        QStringLiteral(
            "QLabel#inviteSheetTitle { color: %1; }"
            "QPushButton[inviteRole=\"true\"] { color: %1; background: transparent; border: none;"
            " border-radius: 12px; padding: 12px 16px; text-align: left; min-height: 32px; }"
            "QPushButton[inviteRole=\"true\"]:hover, QPushButton[inviteRole=\"true\"]:focus { background: "
            "%2; }")
            .arg(colors.onSurface.name(), hover.name(QColor::HexArgb));
    // Set before the style sheet, whose selectors match on this property; a later change of it
    // would not restyle the row by itself.
    for (QPushButton* row : rows_) row->setProperty("inviteRole", true);
    // A new sheet changes the palette, which brings us back here.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}
