#pragma once

#include "models/client.h"
#include "shared/link_qr_sheet.h"

// The client's share sheet: "📢 Share Link: " and the client's name, the
// QR code of the client's link with the client's avatar in its middle, or
// "🤝" without one (the app's logo while it is made ready), and "Share the
// link" offering it as an "Invite Link".
class ClientShareSheet : public LinkQrSheet {
    Q_OBJECT
public:
    // Throws std::runtime_error when the link does not fit in a QR code.
    explicit ClientShareSheet(const Client& client, QWidget* parent = nullptr);

    // Opens the sheet over the app that holds the context.
    static ClientShareSheet* open(QWidget* context, const Client& client);

    // True once the avatar or the emoji is in the code's middle.
    bool centreReady() const { return centreReady_; }

private:
    bool centreReady_ = false;
};
