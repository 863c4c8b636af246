#pragma once

#include <QWidget>

#include "engine/date_time.h"
#include "models/expiration_status.h"
#include "models/sim_provider.h"

class AvatarCircle;
class QLabel;

// One reminder a request's client was sent: the channel's badge and name, the
// day it went out, and at the end the badge of the stage the request's
// expiry stood at on that day.
class SmsRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBadge = 40;

    SmsRow(const engine::DateTime& sentAt, SIMProvider provider, const engine::DateTime& expirationDate,
           QWidget* parent = nullptr);

    SIMProvider provider() const { return provider_; }
    ExpirationStatus stage() const { return stage_; }
    QLabel* providerName() const { return name_; }
    QLabel* sentDate() const { return date_; }
    AvatarCircle* stageBadge() const { return stageBadge_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void translate();
    void applyLook();

    engine::DateTime sentAt_;
    SIMProvider provider_;
    ExpirationStatus stage_;
    QLabel* name_;
    QLabel* date_;
    AvatarCircle* stageBadge_;
};
