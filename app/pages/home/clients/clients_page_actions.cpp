/*
 * Opens, shares and deletes clients for the list and the editor alike, through static functions
 * that work from a MyBuildContext rather than a page. A delete runs from ask2DeleteClient through
 * _deleteClient to the store service, and the answer comes back as a bool the caller can act on.
 * The add button made here folds by scrollPos, which the pages write as they scroll.
 */
#include "pages/home/clients/clients_page.h"

#include <QLabel>
#include <QPointer>

#include "engine/async/detach.h"

#include "extensions/my_string.h"
#include "pages/home/clients/client_share_sheet.h"
#include "routing/page_name.h"
#include "services/store_service.h"
#include "shared/folding_fab.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

QString ClientsPageState::formatQuery(const QString& text, ClientOrderBy order, const Country& dialCountry) {
    if (order != ClientOrderBy::phoneNumber) return text;
    const bool algeria = dialCountry.isoCode == QLatin1String("DZ");
    // With order phoneNumber, country "DZ" and code "213", "0551" becomes "+213551". For another
    // country the zero stays in.
    const QString digits = algeria && text.startsWith(u'0') ? text.mid(1) : text;
    return u'+' + dialCountry.phoneCode + digits;
}

void ClientsPageState::showQrShareClient(const MyBuildContext& context, Client client) {
    ClientShareSheet::open(const_cast<QWidget*>(context.widget()), client);
}

QCoro::Task<std::optional<Client>> ClientsPage::go2Client(MyBuildContext context,
                                                          std::optional<Client> client) {
    // A new client gets its id before the editor opens, because the route carries the id in its
    // path.
    const Client opened = client ? *client : Client::empty(StoreService::newClientId());
    PageName::NavigationOptions navigation;
    navigation.pathParameters.insert(QStringLiteral("clientId"), opened.id);
    navigation.extra = QVariant::fromValue(opened);
    const PageName editor = PageName::editClient;
    if (context.mobile()) {
        auto pushing = editor.pushNamed(std::move(navigation));
        const QVariant closedWith = co_await std::move(pushing);
        // The page may close without a client, for example before one was loaded; the caller then
        // gets nothing.
        if (closedWith.canConvert<Client>()) co_return closedWith.value<Client>();
        co_return std::nullopt;
    }
    editor.goNamed(navigation);
    co_return std::nullopt;
}

QCoro::Task<bool> ClientsPage::ask2DeleteClient(Client client, MyBuildContext context) {
    // The widget may be destroyed while the question stands open. A confirmed delete still goes
    // ahead then, with a context that has no widget.
    QPointer<const QWidget> widget(context.widget());
    auto asking = CustomBanner::confirm(
        widget, MyString::tr("Do want to delete this client", {{"client", client.displayName()}}),
        toastGlyph(AppIcons::Name::deleteBin, Qt::white));
    const bool yes = co_await std::move(asking);
    if (!yes) co_return false;
    auto deleting = _deleteClient(std::move(client), widget ? MyBuildContext(widget) : MyBuildContext());
    const bool deleted = co_await std::move(deleting);
    co_return deleted;
}

QCoro::Task<bool> ClientsPage::_deleteClient(Client client, MyBuildContext context) {
    QPointer<const QWidget> widget(context.widget());
    // Taken before the client is moved into the delete below, as the toast needs the name
    // afterwards.
    const QString name = client.displayName();
    auto deleting = StoreService::deleteClient(std::move(client));
    const bool deleted = co_await std::move(deleting);
    if (!deleted) co_return false;
    ToastOptions options;
    options.icon = toastGlyph(AppIcons::Name::deleteBin, MaterialColors::redAccent);
    CustomBanner::show(widget, MyString::tr("the client is deleted", {{"client", name}}),
                       ToastificationType::success, std::move(options));
    co_return true;
}

engine::ValueSubject<double>& ClientsPage::scrollPos() {
    // Starts at 1, the label fully shown, as at the top of a list.
    static engine::ValueSubject<double> position(1.0);
    return position;
}

QPushButton* ClientsPage::floatingButton() {
    auto* button = new FoldingFab(
        AppIcons::icon(AppIcons::Name::groupAdd, ThemeService::baseTheme().colors.onPrimary, 24),
        QStringLiteral("Add client"));
    button->setObjectName(QStringLiteral("addClientButton"));
    button->followFold(scrollPos().stream());
    // The button is the connection's context too, so the handler ends with it.
    QObject::connect(button, &QPushButton::clicked, button,
                     [button] { engine::detach(go2Client(MyBuildContext(button))); });
    return button;
}
