#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>
#include <optional>

// The links that open the app.
class DynamicLinkService {
public:
    // The link the program was started with; absent without one.
    static QCoro::Task<std::optional<QUrl>> getInitialLink();
    // Where sign-up reads store invitations from: the start link, else the
    // app-store listing link (which carries none).
    static QCoro::Task<QUrl> getReferrerLink();
};
