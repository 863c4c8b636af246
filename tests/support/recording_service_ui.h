#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "services/service_ui.h"

namespace testing {

// Keeps what the services showed, and installs itself while it lives.
class RecordingServiceUi : public ServiceUi {
public:
    RecordingServiceUi() { ServiceUi::setInstance(this); }
    ~RecordingServiceUi() override { ServiceUi::setInstance(nullptr); }

    void showBanner(BannerKind kind, const QString& text) override { banners << qMakePair(kind, text); }
    void focusWindow() override { ++focusCount; }

    QList<QPair<BannerKind, QString>> banners;
    int focusCount = 0;
};

}  // namespace testing
