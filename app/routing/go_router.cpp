/*
 * Turns locations into stacks of pages. A request passes through navigate and resolve, which
 * matches the location and awaits the redirect; the result then replaces base_ or joins pushed_,
 * and apply derives the page lists of all shown stacks from these two. Back actions arrive through
 * a shortcut or the event filter and end in a pop or in a new navigation. Since redirects are
 * awaited, a navigation takes a number from sequence_ and gives up when a later one has changed
 * it, while alive_ tells a resumed coroutine whether the router still exists.
 */
#include "routing/go_router.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "mixin/app_lifecycle.h"
#include "routing/back_guard.h"
#include "routing/page_forms/default_page.h"
#include "routing/router_error_page.h"
#include "routing/stateful_navigation_shell.h"

// The view of a stateful shell's page: shows whatever the shell's builder
// gives for the current location (the shell itself, or chrome around it).
class GoRouterShellFrame : public QWidget {
public:
    explicit GoRouterShellFrame(QWidget* parent = nullptr) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    void show(QWidget* view) {
        // A null view leaves the current one in place, and showing the same view again changes
        // nothing.
        if (!view || view == view_) return;
        QPointer<QWidget> old = view_;
        view_ = view;
        // Adding the view makes it a child of the frame. This comes before the old chrome is
        // deleted, as the view may have been inside that chrome and would go with it.
        layout()->addWidget(view);
        view->show();
        // Old chrome goes, handing back what it held; a kept view (the bare
        // shell) is never deleted here.
        if (old && !Navigator::keeperOf(old) && !old->isAncestorOf(view)) {
            Navigator::retire(old);
            delete old;
        }
    }

private:
    QPointer<QWidget> view_;
};

// A page pushed over the location. The completer answers the caller of push, and the list and key
// stay empty until navigate has resolved the location.
struct GoRouter::Pushed {
    RouteMatchList list;
    engine::Completer<QVariant> done;
    QString key;
};

namespace {

// Compares the encoded forms, so the answer "/a b" equals the location "/a%20b". A redirect that
// answers the location itself thus ends the loop in resolve instead of counting as one more
// redirect.
bool sameLocation(const QString& answer, const QUrl& location) {
    return QUrl(answer).toString(QUrl::FullyEncoded) == location.toString(QUrl::FullyEncoded);
}

}  // namespace

// The tree is built from config_, not from the parameter, which has been moved from by then. This
// relies on config_ being declared before tree_ in the class.
GoRouter::GoRouter(Config config, QObject* parent)
    : QObject(parent), config_(std::move(config)), tree_(config_.routes, config_.rootNavigatorKey) {
    root_ = new Navigator(config_.rootNavigatorKey);
    root_->setObservers(config_.observers);
    root_->onPopPage = [this](PageRoute* route, const QVariant& result) { popRoute(route, result); };
    // Being a child of the root stack, the keeper and what is parked in it go when the root is
    // deleted.
    keeper_ = new QWidget(root_);
    keeper_->hide();
    navigators_[config_.rootNavigatorKey] = root_;
    rootObject_ = root_.data();
    root_->installEventFilter(this);
    // The root has no parent yet and counts as its own window, so no second filter is installed
    // here. Its later ParentChange or Show event leads to the real window.
    watchWindow();
    // Alt+Left goes back on every page, also while a field holds the focus.
    auto* backKeys = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), root_);
    backKeys->setContext(Qt::WindowShortcut);
    connect(backKeys, &QShortcut::activated, this, &GoRouter::back);
    // On the next loop turn: whoever made the router has it by then, and the
    // root stack has found its place in a window.
    QMetaObject::invokeMethod(
        this, [this] { go(config_.initialLocation); }, Qt::QueuedConnection);
}

bool GoRouter::isBackAction(const QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Alt must be the sole modifier for the Left key, while the back key counts with any
    // modifiers.
    return key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier);
}

void GoRouter::back() {
    // A page that keeps the back action for itself (the double-back exit) goes first.
    if (AppLifecycle::popRoute()) return;
    if (const BackGuard* guard = BackGuard::of(topContent()); guard && guard->popRefused()) return;
    leave();
}

// The result reaches someone only when a pushed page closes. Where leaving means going to another
// location, there is no caller waiting and the value is dropped.
void GoRouter::leave(const QVariant& result) {
    if (canPop()) {
        pop(result);
        return;
    }
    if (const std::optional<QString> parent = parentLocation()) go(*parent);
}

// "/orders/7" gives "/orders", "/orders" gives "/", and "/" gives none. Empty segments are
// skipped, so "/orders/7/" gives "/orders" as well; the query and fragment are left behind.
std::optional<QString> GoRouter::parentLocation() const {
    const QStringList segments = currentLocation().path().split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) return std::nullopt;
    return u'/' + segments.mid(0, segments.size() - 1).join(u'/');
}

// Looks the top page's key up in all stacks, since the page may lie in a branch or nested stack
// rather than on the root. The answer is null on the error page, because showError empties
// configuration_.
QWidget* GoRouter::topContent() const {
    if (configuration_.empty()) return nullptr;
    const QString& key = configuration_.back().state.pageKey;
    for (const auto& [navigatorKey, navigator] : navigators_) {
        if (!navigator) continue;
        for (PageRoute* route : navigator->routes())
            if (route->page().key() == key) return route->content();
    }
    return nullptr;
}

// Moves the event filter when the root stack changes windows. The root carries its own filter from
// the constructor, so it is left out here: removing the filter from it as a former window would
// cut off its resize and parent events.
void GoRouter::watchWindow() {
    QWidget* window = root_ ? root_->window() : nullptr;
    if (window == window_) return;
    if (window_ && window_ != root_) window_->removeEventFilter(this);
    window_ = window;
    if (window_ && window_ != root_) window_->installEventFilter(this);
}

bool GoRouter::eventFilter(QObject* watched, QEvent* event) {
    // Compared as an object: the root stack may be on its way out, past
    // being a Navigator, while its last events arrive.
    const bool root = watched == rootObject_;
    if (!root && watched != window_) return QObject::eventFilter(watched, event);
    // Keys and the mouse's back button that no control took on their way up.
    if (isBackAction(event)) {
        back();
        return true;
    }
    // Escape closes a page laid over another; on the first page it is left to others.
    if (event->type() == QEvent::KeyPress && canPop()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Goes through back rather than pop, so pages that handle back requests are asked for
            // Escape too.
            back();
            return true;
        }
    }
    if (!root) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) watchWindow();
    // Pages choose their form by the window's class: crossing into or out of
    // the desktop class builds them again.
    if (event->type() == QEvent::Resize) {
        const bool desktop = context().desktop();
        if (desktop != desktop_) {
            // Recorded here as well as in apply, which returns before recording it when no
            // location is shown, as on the error page.
            desktop_ = desktop;
            apply(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

// The order matters: alive_ goes first so that navigations still waiting stop when they resume,
// and the filters come off before the root's last events could reach a router that is half gone.
// Pending pushes end with an invalid value, so their callers do not wait forever.
GoRouter::~GoRouter() {
    alive_.reset();
    if (root_) root_->removeEventFilter(this);
    if (window_) window_->removeEventFilter(this);
    for (const auto& pushed : pushed_) pushed->done.complete(QVariant());
    delete root_;
}

// Makes a stack on first use and parks it in the keeper. The map holds weak pointers, so a stack
// that was destroyed is made again on the next request.
Navigator* GoRouter::navigator(const QString& key) {
    QPointer<Navigator>& navigator = navigators_[key];
    if (!navigator) {
        navigator = new Navigator(key, keeper_);
        navigator->setObservers(config_.observers);
        navigator->onPopPage = [this](PageRoute* route, const QVariant& result) { popRoute(route, result); };
        Navigator::keep(navigator, keeper_);
    }
    return navigator;
}

StatefulNavigationShell* GoRouter::shell(const QString& key) const {
    const auto found = shells_.find(key);
    return found == shells_.end() ? nullptr : found->second.data();
}

// Makes the shell once and reuses it, so its branches outlast the locations that show them. The
// stacks are passed in the order of route.branches, which makes the branch index valid for both.
StatefulNavigationShell* GoRouter::shellFor(const StatefulShellRoute& route) {
    QPointer<StatefulNavigationShell>& shell = shells_[route.key];
    if (!shell) {
        std::vector<Navigator*> branches;
        for (const StatefulShellBranch& branch : route.branches)
            branches.push_back(navigator(branch.navigatorKey));
        shell = new StatefulNavigationShell(*this, branches, keeper_);
        Navigator::keep(shell, keeper_);
        // A branch first opens at its own first page, also when that page
        // lies inside a plain shell.
        std::function<QString(const std::vector<std::shared_ptr<RouteBase>>&)> firstPage =
            [&](const std::vector<std::shared_ptr<RouteBase>>& routes) -> QString {
            for (const std::shared_ptr<RouteBase>& node : routes) {
                // Searches in depth through plain shells and takes the first named page. An
                // unnamed page is passed over together with its children.
                if (const auto* page = dynamic_cast<const GoRoute*>(node.get());
                    page && !page->name.isEmpty())
                    return tree_.namedLocation(page->name, {}).toString();
                if (const auto* nested = dynamic_cast<const ShellRoute*>(node.get()))
                    if (QString location = firstPage(nested->routes); !location.isEmpty()) return location;
            }
            return {};
        };
        // A branch without a named page gets no initial location.
        for (size_t b = 0; b < route.branches.size(); ++b)
            if (QString location = firstPage(route.branches[b].routes); !location.isEmpty())
                shell->setInitialLocation(static_cast<int>(b), location);
    }
    return shell;
}

MyBuildContext GoRouter::context() const {
    return MyBuildContext(root_);
}

void GoRouter::go(const QString& location, const QVariant& extra) {
    // The null last argument tells navigate to replace the location instead of pushing a page.
    engine::detach(navigate(location, extra, nullptr));
}

void GoRouter::goNamed(const QString& name, const QMap<QString, QString>& pathParameters,
                       const QMap<QString, QVariant>& queryParameters, const QVariant& extra,
                       const QString& fragment) {
    // Fully encoded, because navigate parses the text again: a bare "?" or "#" inside a parameter
    // would otherwise split the location in the wrong place.
    go(tree_.namedLocation(name, pathParameters, queryParameters, fragment).toString(QUrl::FullyEncoded),
       extra);
}

QCoro::Task<QVariant> GoRouter::push(QString location, QVariant extra) {
    auto pushed = std::make_shared<Pushed>();
    // Taken before the navigation starts, which may fail and complete it at once. The caller
    // resumes in all outcomes: with the result of pop, or with an invalid value when the
    // navigation fails, is overtaken or the page is replaced.
    auto closing = pushed->done.future();
    engine::detach(navigate(location, extra, pushed));
    QVariant result = co_await std::move(closing);
    co_return result;
}

QCoro::Task<QVariant> GoRouter::pushNamed(QString name, QMap<QString, QString> pathParameters,
                                          QMap<QString, QVariant> queryParameters, QVariant extra) {
    const QString location =
        tree_.namedLocation(name, pathParameters, queryParameters).toString(QUrl::FullyEncoded);
    auto pushing = push(location, extra);
    QVariant result = co_await std::move(pushing);
    co_return result;
}

std::optional<RouteMatchList> GoRouter::match(const QString& location) const {
    return tree_.match(QUrl(location));
}

// An empty URL means that no location is shown, as before the first navigation and on the error
// page.
QUrl GoRouter::currentLocation() const {
    if (!pushed_.empty()) return pushed_.back()->list.uri;
    return base_ ? base_->uri : QUrl();
}

// The last navigation to start wins. If go("/a") takes number 1 and waits for its redirect while
// go("/b") takes 2, the answer for "/a" finds 1 against 2 and is dropped. A push takes a number in
// the same way.
QCoro::Task<> GoRouter::navigate(QString location, QVariant extra, std::shared_ptr<Pushed> pushed) {
    const std::weak_ptr<void> alive = alive_;
    const int sequence = ++sequence_;
    auto resolving = resolve(location, extra, sequence);
    std::optional<RouteMatchList> list = co_await std::move(resolving);
    // The alive test must come first, since sequence_ belongs to a router that may be gone.
    // Completing the push needs no router, as the coroutine holds it itself.
    if (alive.expired() || !list || sequence != sequence_) {
        if (pushed) pushed->done.complete(QVariant());
        co_return;
    }
    if (pushed) {
        pushed->list = std::move(*list);
        // The running count keeps two pushes of one path apart: "/orders/7#1" and "/orders/7#2"
        // are different pages, and closing one does not match the other.
        pushed->key = QStringLiteral("%1#%2").arg(pushed->list.uri.path()).arg(++pushCount_);
        pushed_.push_back(std::move(pushed));
    } else {
        // The base is replaced before the pushes end, so a caller resumed by endPushed already
        // sees the new location.
        base_ = std::move(*list);
        endPushed();
    }
    apply(true);
}

// Drops the widgets but keeps base_ and pushed_. The same pages are built again from them, and
// callers of push go on waiting for theirs.
void GoRouter::forgetPages() {
    // Off their stacks first, so the pages end their work before they go.
    for (const auto& [key, navigator] : navigators_)
        if (navigator) navigator->setPages({}, false);
    // The keeper holds every page stack but the root's, the shells and what they kept.
    delete keeper_;
    // Needed before apply, which parks newly made stacks and shells in it.
    keeper_ = new QWidget(root_);
    keeper_->hide();
    navigators_.clear();
    // The root stack survives and must be listed again; otherwise topContent would miss its pages,
    // and a request for its key would make a second root.
    navigators_[config_.rootNavigatorKey] = root_;
    shells_.clear();
    frames_.clear();
    apply(false);
}

void GoRouter::refresh() {
    engine::detach(reevaluate());
}

QCoro::Task<> GoRouter::reevaluate() {
    if (!base_) co_return;
    const std::weak_ptr<void> alive = alive_;
    // Reads the number without advancing it, so a refresh does not cancel a navigation that is
    // still waiting.
    const int sequence = sequence_;
    const QUrl shown = currentLocation();
    const QVariant extra = pushed_.empty() ? base_->extra : pushed_.back()->list.extra;
    auto resolving = resolve(shown.toString(QUrl::FullyEncoded), extra, sequence);
    std::optional<RouteMatchList> list = co_await std::move(resolving);
    // A navigation that started meanwhile decides instead.
    if (alive.expired() || !list || sequence != sequence_ || currentLocation() != shown) co_return;
    // Unless the redirect leads elsewhere, the pages and pushes stay untouched.
    if (list->uri == shown) co_return;
    // From here on the refresh counts as a navigation and overtakes any that still waits. It also
    // ends the pushed pages, even when the location checked was that of a pushed page.
    ++sequence_;
    base_ = std::move(*list);
    endPushed();
    apply(true);
}

// Matches and asks the redirect in turns until it accepts the location, carrying extra along. An
// empty answer means there is nothing left to apply: either the error page has been shown, or the
// router is gone or a newer navigation has taken over.
QCoro::Task<std::optional<RouteMatchList>> GoRouter::resolve(QString location, QVariant extra, int sequence) {
    const std::weak_ptr<void> alive = alive_;
    QString target = location;
    for (int redirects = 0;; ++redirects) {
        std::optional<RouteMatchList> list = tree_.match(QUrl(target), extra);
        if (!list) {
            if (sequence == sequence_) showError(target, RouterErrorPage::Reason::noRoute);
            co_return std::nullopt;
        }
        if (!config_.redirect) co_return list;
        auto guarding = config_.redirect(context(), list->topState());
        const std::optional<QString> answer = co_await std::move(guarding);
        // The router may have ended while the guards ran.
        if (alive.expired() || sequence != sequence_) co_return std::nullopt;
        if (!answer || sameLocation(*answer, list->uri)) co_return list;
        // With the limit of 5, the answers at counts 0 to 4 are followed and a sixth ends on the
        // error page. That page names the location first asked for, not the last target.
        if (redirects >= config_.redirectLimit) {
            showError(location, RouterErrorPage::Reason::tooManyRedirects);
            co_return std::nullopt;
        }
        target = *answer;
    }
}

void GoRouter::endPushed() {
    std::vector<std::shared_ptr<Pushed>> ended;
    // Emptied before anything completes, because a resumed caller may push again and would
    // otherwise change the list during the loop.
    ended.swap(pushed_);
    for (const auto& pushed : ended) pushed->done.complete(QVariant());
}

void GoRouter::pop(const QVariant& result) {
    if (!pushed_.empty()) {
        std::shared_ptr<Pushed> top = pushed_.back();
        pushed_.pop_back();
        // The page is off its stack before the caller receives the result. The local pointer keeps
        // the entry alive until then.
        apply(true);
        top->done.complete(result);
        return;
    }
    if (!base_) return;
    // The page beneath the top one in the location: its own location.
    std::vector<const RouteMatch*> pages;
    for (const RouteMatch& match : base_->matches)
        if (match.isPageRoute()) pages.push_back(&match);
    if (pages.size() < 2) return;
    // A page's key serves as its location: with the pages "/orders" and "/orders/7" this goes to
    // "/orders". It is a full navigation, so the redirect is asked again, and the result is not
    // passed on.
    go(pages[pages.size() - 2]->state.pageKey);
}

bool GoRouter::canPop() const {
    if (!pushed_.empty()) return true;
    if (!base_) return false;
    int pages = 0;
    // Shells are not counted, so a single page inside a shell has nothing beneath it.
    for (const RouteMatch& match : base_->matches) pages += match.isPageRoute() ? 1 : 0;
    return pages > 1;
}

void GoRouter::popRoute(PageRoute* route, const QVariant& result) {
    // Only the page on top closes; a covered page waits its turn.
    if (!configuration_.empty() && route->page().key() == configuration_.back().state.pageKey) pop(result);
}

void GoRouter::showError(const QString& location, RouterErrorPage::Reason reason) {
    // A refresh still waiting under the old number drops its answer instead of replacing the error
    // page.
    ++sequence_;
    // Without a base, apply does nothing, so a resize or forgetPages leaves the error page
    // standing.
    base_.reset();
    endPushed();
    configuration_.clear();
    RouterState state;
    state.uri = QUrl(location);
    state.pageKey = QStringLiteral("router-error");
    // The page's button holds the router weakly and does nothing once the router is gone.
    QPointer<GoRouter> self(this);
    auto page = std::make_shared<DefaultPage>(
        state,
        [self, location, reason] {
            return new RouterErrorPage(location, reason, [self] {
                if (self) self->go(QStringLiteral("/"));
            });
        },
        DefaultPage::Transition{});
    root_->setPages({page});
    emit navigationFailed(location, RouterErrorPage::describe(reason));
    emit configurationChanged();
}

// Works in passes: places the matches of the location and of the pushed pages on their stacks,
// builds the pages, hands the stacks their complete lists, and fills the shell frames last. The
// passes build on one another and cannot be swapped.
void GoRouter::apply(bool animated) {
    if (!base_) return;
    desktop_ = context().desktop();
    struct Placement {
        QString navigatorKey;
        RouteMatch match;
    };
    std::vector<Placement> placements;
    // The page stacks the location builds, with the branch each lies in.
    std::map<QString, std::pair<const StatefulShellRoute*, int>> branchOf;
    configuration_.clear();
    for (const RouteMatch& match : base_->matches) {
        placements.push_back({match.navigatorKey, match});
        configuration_.push_back(match);
        // Looked up before new entries are added below. An entry means that the location shows
        // this stack; a null route in it means that the stack lies in no branch.
        const auto inherited = branchOf.find(match.navigatorKey);
        if (const auto* stateful = dynamic_cast<const StatefulShellRoute*>(match.route)) {
            const QString& branchKey = stateful->branches.at(match.branch).navigatorKey;
            branchOf[branchKey] = {stateful, match.branch};
        } else if (const auto* shell = dynamic_cast<const ShellRoute*>(match.route);
                   shell && inherited != branchOf.end()) {
            // A plain shell inside a branch passes the branch on: if "orders" is branch 1 of a
            // stateful shell, a stack nested in it is also recorded under branch 1.
            branchOf[shell->navigatorKey] = inherited->second;
        } else if (shell) {
            branchOf[shell->navigatorKey] = {nullptr, -1};
        }
    }
    // A pushed page goes on the stack its route belongs to when the location
    // shows that stack, else on the root stack.
    std::map<const StatefulShellRoute*, int> shownBranch;
    for (const Placement& placement : placements)
        if (const auto* stateful = dynamic_cast<const StatefulShellRoute*>(placement.match.route))
            shownBranch[stateful] = placement.match.branch;
    for (const auto& pushed : pushed_) {
        const RouteMatch* leaf = nullptr;
        // Only the last page of the pushed location is added. Pushing "/orders/7" puts that one
        // page on top, without the pages or shells above it in the route tree.
        for (const RouteMatch& match : pushed->list.matches)
            if (match.isPageRoute()) leaf = &match;
        if (!leaf) continue;
        RouteMatch match = *leaf;
        // The push's own key replaces the location's, so the page stays distinct from one already
        // showing the same location, and popRoute and topContent can find it.
        match.state.pageKey = pushed->key;
        const auto branch = branchOf.find(match.navigatorKey);
        if (branch == branchOf.end()) {
            match.navigatorKey = root_->key();
        } else if (branch->second.first) {
            shownBranch[branch->second.first] = branch->second.second;
        }
        placements.push_back({match.navigatorKey, match});
        configuration_.push_back(match);
    }

    std::map<QString, RouterState> topState;
    // Later placements overwrite earlier ones, which leaves the topmost page of each stack, pushed
    // pages included.
    for (const Placement& placement : placements)
        if (placement.match.isPageRoute()) topState[placement.navigatorKey] = placement.match.state;

    const MyBuildContext context = this->context();
    // Keeps the stacks in order of first appearance, outer before inner; the map of pages would
    // sort them by key.
    std::vector<QString> order;
    std::map<QString, std::vector<RoutePagePtr>> pages;
    std::vector<const RouteMatch*> statefulShells;
    for (const Placement& placement : placements) {
        const RouteMatch& match = placement.match;
        if (std::find(order.begin(), order.end(), placement.navigatorKey) == order.end())
            order.push_back(placement.navigatorKey);
        std::vector<RoutePagePtr>& stack = pages[placement.navigatorKey];
        if (const GoRoute* page = match.pageRoute()) {
            stack.push_back(pageFor(*page, context, match.state));
        } else if (const auto* shell = dynamic_cast<const ShellRoute*>(match.route)) {
            RouterState state = match.state;
            const auto top = topState.find(shell->navigatorKey);
            if (top != topState.end()) {
                // The shell keeps its own page key but takes on the location of the page on top of
                // its stack, so what it draws around that page can follow it.
                state.uri = top->second.uri;
                state.fullPath = top->second.fullPath;
                state.extra = top->second.extra;
            }
            stack.push_back(shell->pageBuilder(context, state, navigator(shell->navigatorKey)));
        } else if (const auto* stateful = dynamic_cast<const StatefulShellRoute*>(match.route)) {
            // Points into placements, which no longer grows at this stage; adding to it later
            // would leave the pointers dangling.
            statefulShells.push_back(&match);
            shellFor(*stateful);
            QPointer<GoRouter> self(this);
            const QString key = stateful->key;
            stack.push_back(std::make_shared<DefaultPage>(
                match.state,
                [self, key]() -> QWidget* {
                    auto* frame = new GoRouterShellFrame();
                    // The frame registers itself when the page's content is built, which is why
                    // the frames are filled after the setPages calls below.
                    if (self) self->frames_[key] = frame;
                    return frame;
                },
                DefaultPage::Transition{}, QStringLiteral("shell")));
        }
    }

    root_->setPages(pages[root_->key()], animated);
    for (const QString& key : order)
        if (key != root_->key()) navigator(key)->setPages(pages[key], animated);

    for (const RouteMatch* match : statefulShells) {
        const auto* stateful = static_cast<const StatefulShellRoute*>(match->route);
        StatefulNavigationShell* shell = shellFor(*stateful);
        // The branch receives the base location, without the pages pushed over it.
        shell->setBranch(match->branch, base_->uri.toString(QUrl::FullyEncoded));
        shell->setCurrentIndex(shownBranch[stateful]);
        GoRouterShellFrame* frame = frames_[stateful->key];
        if (!frame) continue;
        // Without a builder the bare shell is shown. The frame ignores a view it already shows, so
        // a builder that returns the same widget causes no rebuild.
        frame->show(stateful->builder ? stateful->builder(context, match->state, shell) : shell);
    }
    emit configurationChanged();
}

RoutePagePtr GoRouter::pageFor(const GoRoute& route, const MyBuildContext& context,
                               const RouterState& state) const {
    if (route.pageBuilder) return route.pageBuilder(context, state, nullptr, {});
    const GoRoute::ContentBuilder builder = route.builder;
    // The content builder captures copies, so it can run after apply's local context and state are
    // gone. A route without a builder yields a page with null content.
    return std::make_shared<DefaultPage>(
        state,
        [builder, context, state]() -> QWidget* {
            return builder ? builder(context, state, nullptr) : nullptr;
        },
        DefaultPage::Transition{});
}
