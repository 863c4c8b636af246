#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

namespace engine {

// A browser view made by the web view library. The logic loads that library
// only when a page first shows web content, so start-up never loads the
// browser engine; this header is all the two share.
class WebContent : public QWidget {
public:
    using QWidget::QWidget;

    struct Handlers {
        // Whole percent, 0 to 100, from the first value of each load.
        std::function<void(int percent)> progress;
        std::function<void(const QUrl& url)> urlChanged;
        // Asked before the view leaves for another page (links, redirects,
        // scripts) or a page opens a new window; false keeps the view where
        // it is.
        std::function<bool(const QUrl& url)> allowNavigation;
    };

    virtual void setHandlers(Handlers handlers) = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
};

// The one symbol the library exports: makes a view in the parent.
using WebContentFactory = WebContent* (*)(QWidget* parent);
inline constexpr const char* kWebContentFactorySymbol = "tavokCreateWebContent";

}  // namespace engine
