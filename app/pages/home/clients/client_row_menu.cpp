/*
 * Offers four actions on one client from a popup menu. The constructor wires each action to the
 * menu's own copy of the client, and popUp creates, shows and returns a menu in one call. The
 * parent widget serves as the context for the share sheet and for the error banner, while the
 * history goes through the router.
 */
#include "pages/home/clients/client_row_menu.h"

#include <QDateTime>

#include "engine/plugins/share_plugin.h"
#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "pages/home/clients/clients_page.h"
#include "routing/my_route_observer.h"
#include "routing/page_name.h"
#include "routing/routing_service.h"
#include "shared/toasts/custom_banner.h"
#include "utils/platform_plugins.h"

// Held by value, so the actions still work if the caller's client goes away while the menu is
// open.
ClientRowMenu::ClientRowMenu(Client client, QWidget* parent) : QMenu(parent), client_(std::move(client)) {
    setObjectName(QStringLiteral("clientRowMenu"));
    // Rows 48 high, as touch targets.
    setStyleSheet(QStringLiteral("QMenu::item { padding: 14px 24px; }"));
    // Joins the emoji, two spaces and the translated key, as in "📜  History". The text is
    // translated once, when the menu is made.
    const auto entry = [this](const char* emoji, const char* key) {
        return addAction(QString::fromUtf8(emoji) + QStringLiteral("  ") +
                         MyString::tr(QString::fromUtf8(key)));
    };
    history_ = entry("📜", "History");
    share_ = entry("📢", "Share");
    copyPhone_ = entry("📞", "Copy Phone Number");
    copyName_ = entry("📋", "Copy Name");
    connect(history_, &QAction::triggered, this, &ClientRowMenu::openHistory);
    connect(share_, &QAction::triggered, this,
            [this] { ClientsPageState::showQrShareClient(MyBuildContext(parentWidget()), client_); });
    connect(copyPhone_, &QAction::triggered, this, [this] { copy(client_.phoneNumber); });
    connect(copyName_, &QAction::triggered, this, [this] { copy(client_.displayName()); });
}

ClientRowMenu* ClientRowMenu::popUp(const Client& client, const QPoint& globalPos, QWidget* parent) {
    auto* menu = new ClientRowMenu(client, parent);
    // popup() returns while the menu is still open, so closing it has to delete it. The returned
    // pointer must not be used after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return menu;
}

void ClientRowMenu::openHistory() {
    // The board's back arrow leads back here.
    RoutingService::routeObserver().force(PageName::clients);
    PageName::NavigationOptions navigation;
    // The query parameters are text and name the client by id; the whole client travels beside
    // them in extra.
    navigation.queryParameters = {
        {QStringLiteral("status"), QStringLiteral("done")},
        {QStringLiteral("client"), client_.id},
        {QStringLiteral("date"), QString::number(QDateTime::currentMSecsSinceEpoch())}};
    navigation.extra = QVariantMap{{QStringLiteral("client"), QVariant::fromValue(client_)}};
    PageName(PageName::orders).goNamed(navigation);
}

void ClientRowMenu::copy(const QString& text) {
    engine::SharePlugin* share = PlatformPlugins::share();
    // A missing plugin and a failed copy end in the same banner, and the null test comes first so
    // that no call is made without a plugin. Success shows nothing here.
    if (!share || !share->copyToClipboard(text))
        CustomBanner::showError(parentWidget(),
                                MyString::tr("The text could not be copied to the clipboard"));
}
