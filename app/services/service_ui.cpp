/*
 * Keeps one pointer to the current ServiceUi, starting at a built-in object that prints banners,
 * so callers need no null check.
 */
#include "services/service_ui.h"

#include <QDebug>

namespace {

class DebugOutputUi : public ServiceUi {
public:
    void showBanner(BannerKind kind, const QString& text) override {
        qInfo().noquote() << "[banner" << int(kind) << "]" << text;
    }
    void focusWindow() override {}
};

DebugOutputUi debugOutputUi;
// An installed object must stay alive until another one, or nullptr, replaces it.
ServiceUi* installedServiceUi = &debugOutputUi;

}  // namespace

ServiceUi& ServiceUi::instance() {
    return *installedServiceUi;
}

void ServiceUi::setInstance(ServiceUi* ui) {
    installedServiceUi = ui ? ui : &debugOutputUi;
}
