#pragma once

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "routing/navigator.h"
#include "routing/page_forms/default_page.h"
#include "routing/route_page.h"

// A content widget that asks for a given size.
class HintedContent : public QWidget {
public:
    explicit HintedContent(QSize hint) : hint_(hint) {}
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

inline RoutePage::ContentBuilder hintedContent(QSize hint) {
    return [hint] { return new HintedContent(hint); };
}

inline RouterState pageState(const QString& key, const QString& fullPath, QVariant extra = {}) {
    RouterState state;
    state.uri = QUrl(fullPath);
    state.name = key;
    state.fullPath = fullPath;
    state.pageKey = key;
    state.extra = std::move(extra);
    return state;
}

inline RoutePagePtr plainPage(const QString& key, RoutePage::ContentBuilder content = hintedContent({})) {
    return std::make_shared<DefaultPage>(pageState(key, QLatin1Char('/') + key), std::move(content),
                                         DefaultPage::Transition());
}

// A shown window holding one page stack, whose owner closes a route by
// taking its page off, as the router does, and records every request.
struct PageStack {
    QWidget window;
    Navigator* navigator = new Navigator(QStringLiteral("root"));
    std::vector<RoutePagePtr> pages;
    std::vector<std::pair<QPointer<PageRoute>, QVariant>> closeRequests;

    explicit PageStack(QSize size = {800, 600}) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator);
        navigator->onPopPage = [this](PageRoute* route, const QVariant& result) {
            closeRequests.emplace_back(route, result);
            const QString key = route->page().key();
            std::erase_if(pages, [&key](const RoutePagePtr& page) { return page->key() == key; });
            navigator->setPages(pages);
        };
        window.resize(size);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qFatal("the test window never showed");
    }

    // Puts the page on top and returns its route; animated, once it stands.
    template <typename Route = PageRoute>
    Route* push(RoutePagePtr page, bool animated = false) {
        pages.push_back(std::move(page));
        navigator->setPages(pages, animated);
        PageRoute* route = navigator->top();
        if (animated) {
            QSignalSpy finished(route, &PageRoute::transitionFinished);
            if (!finished.wait(5000)) qFatal("the page never finished coming in");
        }
        return dynamic_cast<Route*>(route);
    }

    // Waits until the route has gone out and been deleted.
    static bool waitUntilGone(const QPointer<PageRoute>& route) {
        return QTest::qWaitFor([&route] { return route.isNull(); }, 5000);
    }
};
