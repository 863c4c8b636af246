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
ServiceUi* installed = &debugOutputUi;

}  // namespace

ServiceUi& ServiceUi::instance() {
    return *installed;
}

void ServiceUi::setInstance(ServiceUi* ui) {
    installed = ui ? ui : &debugOutputUi;
}
