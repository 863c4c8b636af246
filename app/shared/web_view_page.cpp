/*
 * Hosts one web view under an app bar and decides which links it may show. The route's link goes
 * from didUpdateRouterState to open, and only if allowNavigation accepts it is the view made and
 * the link loaded. The view asks the same allowNavigation about its own navigations and reports
 * its progress through progress_ to the loading line. While no link has been accepted, or when the
 * view cannot be created, content_ is null and the methods that use it cope with that.
 */
#include "shared/web_view_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "engine/web_content.h"
#include "extensions/my_string.h"
#include "services/uri_extension.h"
#include "shared/line_progress_indicator.h"
#include "shared/share_dialog.h"
#include "utils/app_icons.h"
#include "web_view/web_content_loader.h"
#include "widgets/data_label.h"
#include "widgets/theme_service.h"

namespace {
constexpr int kWebViewAppBarHeight = 56;
constexpr int kWebViewActionIconSize = 24;

QToolButton* webViewAction(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kWebViewActionIconSize, kWebViewActionIconSize));
    return button;
}
}  // namespace

WebViewPage::WebViewPage(const RouterState& state, const QString& pageKey) : pageKey_(pageKey) {
    setObjectName(QStringLiteral("WebViewPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeAppBar());
    indicator_ = new LineProgressIndicator(this);
    layout->addWidget(indicator_);
    unavailable_ = new QLabel(this);
    unavailable_->setAlignment(Qt::AlignCenter);
    unavailable_->setWordWrap(true);
    unavailable_->hide();
    layout->addWidget(unavailable_, 1);
    // Needs the app bar, both buttons and the unavailable label, so it comes after all of them are
    // made.
    paintAppBar();

    progress_.add(0);
    progressSubscription_ =
        progress_.stream().listen([this](const int& percent) { indicator_->setPercent(percent); });
    // Comes last because it sets the title and may open the link at once, which inserts the view
    // into the finished layout. Called from the constructor, it runs this class's own version even
    // if a subclass overrides it.
    didUpdateRouterState(state);
}

QWidget* WebViewPage::makeAppBar() {
    appBar_ = new QWidget(this);
    appBar_->setObjectName(QStringLiteral("appBar"));
    appBar_->setAutoFillBackground(true);
    appBar_->setFixedHeight(kWebViewAppBarHeight);
    auto* bar = new QHBoxLayout(appBar_);
    bar->setContentsMargins(8, 0, 8, 0);
    title_ = new DataLabel(appBar_);
    title_->setObjectName(QStringLiteral("title"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(ThemeService::baseTheme().textStyle(TextStyleRole::titleLarge).font);
    shareButton_ = webViewAction(appBar_, "share");
    reloadButton_ = webViewAction(appBar_, "reload");
    connect(shareButton_, &QToolButton::clicked, this, &WebViewPage::share);
    connect(reloadButton_, &QToolButton::clicked, this, &WebViewPage::reload);
    // As wide as the actions on the other side, so the title stands in the middle.
    bar->addSpacing(2 * (kWebViewActionIconSize + 8));
    bar->addWidget(title_, 1);
    bar->addWidget(shareButton_);
    bar->addWidget(reloadButton_);
    return appBar_;
}

// The icons are made for one colour and the texts for one language, so all of them are set again
// whenever either changes.
void WebViewPage::paintAppBar() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPalette palette = appBar_->palette();
    palette.setColor(QPalette::Window, colors.surface);
    appBar_->setPalette(palette);
    shareButton_->setIcon(AppIcons::icon(AppIcons::Name::share, colors.onSurface, kWebViewActionIconSize));
    reloadButton_->setIcon(
        AppIcons::icon(AppIcons::Name::replayCircleFilled, colors.onSurface, kWebViewActionIconSize));
    shareButton_->setToolTip(MyString::tr("Share"));
    reloadButton_->setToolTip(MyString::tr("Reload"));
    unavailable_->setText(MyString::tr("The web page cannot be shown"));
}

QString WebViewPage::routeValue(const RouterState& state, const QString& key) {
    const QVariantMap extra = state.extra.toMap();
    // A key present in the extra map wins even when its value is empty; the query is read only
    // when the key is absent.
    if (extra.contains(key)) return extra.value(key).toString();
    return state.queryParameter(key);
}

bool WebViewPage::showsHere(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return (scheme == u"https" || scheme == u"http") && UriExtension::mainDomain(url);
}

void WebViewPage::didUpdateRouterState(const RouterState& state) {
    // fromUserInput gives a bare host name the http scheme, without which showsHere would refuse
    // it.
    const QUrl link = QUrl::fromUserInput(routeValue(state, QStringLiteral("url")));
    const QString title = routeValue(state, QStringLiteral("title"));
    title_->setText(title.isEmpty() ? link.host() : title);
    // Only a changed link loads. If the user has gone from page A to page B and the route is
    // updated still naming A, the title is refreshed and the view stays on B.
    if (link != link_) {
        link_ = link;
        if (link.isValid() && !link.isEmpty()) open(link);
    }
}

QUrl WebViewPage::currentUrl() const {
    return content_ ? content_->url() : link_;
}

void WebViewPage::open(const QUrl& url) {
    // Asked before the view is made, so a link for the browser does not create a view that would
    // stay empty.
    if (!allowNavigation(url)) return;
    ensureContent();
    if (content_) content_->load(url);
}

// More than a test: each refusal also opens the link in the browser, so ask once per navigation.
bool WebViewPage::allowNavigation(const QUrl& url) {
    if (showsHere(url)) return true;
    // Somebody else's page: the browser shows it, the view stays where it is.
    engine::detach(UriExtension::launchUrl(url));
    return false;
}

void WebViewPage::ensureContent() {
    // One view serves all later links. After a failed creation content_ is still null, so the next
    // open tries again.
    if (content_) return;
    QString error;
    content_ = WebContentLoader::create(this, &error);
    if (!content_) {
        qWarning() << "The web view library did not load:" << error;
        unavailable_->show();
        return;
    }
    engine::WebContent::Handlers handlers;
    handlers.progress = [this](int percent) { progress_.add(percent); };
    handlers.allowNavigation = [this](const QUrl& url) { return allowNavigation(url); };
    // Set before open calls load, so the first page's progress and navigations already come
    // through these handlers.
    content_->setHandlers(std::move(handlers));
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The view takes the place just before the unavailable label, under the loading line. The
    // label is hidden by default and a hidden widget takes no room, so the stretch goes to the
    // view.
    layout->insertWidget(layout->indexOf(unavailable_), content_, 1);
}

void WebViewPage::share() {
    // Shares the page the view is on now, but under the app bar's title, which comes from the
    // route and not from that page.
    engine::detach(ShareDialog::share(SharedLink{currentUrl().toString(), title()}, this));
}

void WebViewPage::reload() {
    if (content_) content_->reload();
}

void WebViewPage::changeEvent(QEvent* event) {
    // paintAppBar sets the palette of the app bar, a child, so its own change does not come back
    // to this handler.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) paintAppBar();
    QWidget::changeEvent(event);
}
