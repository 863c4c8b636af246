#pragma once

#include <QPointer>

#include "services/service_ui.h"

class ToastHost;

// Shows the services' banners as toasts on the host, errors in their solid
// look, and brings the window to the front through the window manager.
class ToastServiceUi : public ServiceUi {
public:
    explicit ToastServiceUi(ToastHost* host);

    void showBanner(BannerKind kind, const QString& text) override;
    void focusWindow() override;

private:
    QPointer<ToastHost> host_;
};
