/*
 * Shows a client's link as a QR code and puts a picture in its middle once that is ready. The
 * constructor starts a detached coroutine, which waits for the avatar or the drawn emoji and hands
 * it to the sheet if the sheet still exists.
 */
#include "pages/home/clients/client_share_sheet.h"

#include <QPointer>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "printing/image_provider_extension.h"
#include "services/image_cache.h"
#include "shared/emoji_icon_data.h"
#include "shared/modal_sheet.h"

namespace {

// Takes the client by value: the copy lives in the coroutine's frame and outlasts each wait.
QCoro::Task<QImage> centreImage(Client client) {
    if (client.hasAvatar()) {
        auto loading = ImageProviderExtension::toPDF(*client.avatar, ImageCache::instance());
        QImage avatar = co_await std::move(loading);
        co_return avatar;
    }
    auto drawing = EmojiIconData(QStringLiteral("🤝")).emojiToImage();
    QImage emoji = co_await std::move(drawing);
    co_return emoji;
}

}  // namespace

ClientShareSheet::ClientShareSheet(const Client& client, QWidget* parent)
    : LinkQrSheet(client.link().toString(), QStringLiteral("📢"),
                  MyString::tr("Share Link") + QStringLiteral(": ") + client.displayName(),
                  QStringLiteral("Invite Link"), parent) {
    setObjectName(QStringLiteral("clientShareSheet"));
    // Captures nothing, since captures would die with the lambda at the constructor's end;
    // parameters are kept in the coroutine's frame.
    auto fill = [](QPointer<ClientShareSheet> sheet, Client client) -> QCoro::Task<> {
        QImage image;
        try {
            auto preparing = centreImage(std::move(client));
            image = co_await std::move(preparing);
        } catch (const std::exception&) {
            // An avatar that cannot be loaded leaves the logo in the middle.
        }
        // The sheet may have been closed during the wait, which leaves the QPointer null. After a
        // failed load the image is null and centreReady_ stays false.
        if (!sheet || image.isNull()) co_return;
        sheet->setCentreImage(image);
        sheet->centreReady_ = true;
    };
    engine::detach(fill(this, client));
}

ClientShareSheet* ClientShareSheet::open(QWidget* context, const Client& client) {
    if (!context) return nullptr;
    ModalSheet::Options options;
    // Taller than half the window: the code needs the room.
    options.scrollControlled = true;
    options.label = MyString::tr("Share Link");
    auto* sheet = new ClientShareSheet(client);
    ModalSheet::open(context, sheet, options);
    return sheet;
}
