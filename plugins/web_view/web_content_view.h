#pragma once

#include <QWebEngineView>

#include "engine/web_content.h"

class GuardedWebPage;

// The web view library's view: Qt WebEngine behind the engine's WebContent
// interface, every navigation of the main frame and every new window asked
// of the handlers first.
class WebContentView : public engine::WebContent {
public:
    explicit WebContentView(QWidget* parent);

    void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    void load(const QUrl& url) override;
    void reload() override;
    QUrl url() const override;

    bool allows(const QUrl& url) const {
        return !handlers_.allowNavigation || handlers_.allowNavigation(url);
    }

private:
    void reportProgress(int percent);

    Handlers handlers_;
    QWebEngineView* view_;
};
