#include "tests/screens/scanner_screen.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "models/store.h"
#include "pages/home/scanner/barcode_scanner_page.h"
#include "pages/home/scanner/invite_confirm_dialog.h"
#include "pages/home/scanner/link_paste_box.h"
#include "pages/home/scanner/scanner_error_view.h"
#include "pages/home/scanner/scanner_preview.h"
#include "services/update/new_version.h"
#include "shared/camera/camera_capture_dialog.h"
#include "shared/camera/frame_sources.h"
#include "shared/camera/generated_frame_source.h"
#include "shared/icon_text_button.h"
#include "shared/qr_code_view.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/layout_audit.h"
#include "tests/support/temporary_backend.h"

namespace {

// A camera's view of a label with a QR code on a counter: a soft gradient,
// the white label a little off the middle. The code holds plain text, so the
// page reads it and stays.
QImage scannerSampleFrame() {
    QImage frame(1280, 720, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient ground(0, 0, 1280, 720);
    ground.setColorAt(0, QColor(0x5D, 0x4A, 0x3A));
    ground.setColorAt(1, QColor(0x2B, 0x22, 0x1C));
    painter.fillRect(frame.rect(), ground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xC6, 0x28, 0x28));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(140, 120, 220, 520), 60, 60);
    painter.setBrush(QColor(0xF5, 0xF5, 0xF0));
    painter.drawRoundedRect(QRectF(500, 200, 300, 320), 16, 16);
    QrCodeView code(QStringLiteral("Extincteur ABC 6 kg - lot 2026-03"));
    code.resize(240, 240);
    code.render(&painter, QPoint(530, 240), QRegion(), QWidget::DrawChildren);
    return frame;
}

// The scanner as the router makes it, over generated frames or, without a
// maker, over the computer's missing camera. The maker goes with the page's
// making, so no later screen believes a camera is there.
QWidget* scannerPage(bool camera) {
    if (camera)
        FrameSources::setMaker([] {
            auto source = std::make_unique<GeneratedFrameSource>();
            source->loop({scannerSampleFrame()}, std::chrono::milliseconds(200));
            return std::unique_ptr<FrameSource>(std::move(source));
        });
    auto* page = new BarcodeScannerPage(QStringLiteral("barcodeScanner"));
    FrameSources::setMaker({});
    return page;
}

bool scannerFailed(QWidget* screen) {
    auto* page = qobject_cast<BarcodeScannerPageState*>(screen);
    return page && page->errorView()->isVisible();
}

bool scannerShowsFrames(QWidget* screen) {
    auto* page = qobject_cast<BarcodeScannerPageState*>(screen);
    return page && page->scannerController().isRunning() && !page->preview()->frame().isNull();
}

bool inviteAsked(QWidget* screen) {
    auto* page = qobject_cast<BarcodeScannerPageState*>(screen);
    if (!scannerShowsFrames(screen)) return false;
    // The dialog covers the page's window, beside the page.
    auto* dialog = page->window()->findChild<InviteConfirmDialog*>();
    if (!dialog) dialog = InviteConfirmDialog::open(page, 2);
    return dialog->isVisible();
}

// A store the owner has no part in, and a link inviting the owner there with
// a token the back end never issued: accepting it is refused.
QString refusedInvitation(ScreenFixture& fixture) {
    const QString storeId = QStringLiteral("Xq3TzP8kLm2VbN7cRw5E");
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        const Store store{.id = storeId,
                          .name = QStringLiteral("El Bahia Sécurité"),
                          .currency = QStringLiteral("DZD"),
                          .email = QStringLiteral("contact@el-bahia.dz")};
        fixture.backend().seedStore(storeId, {}, store.json().toMap());
    }
    QUrl link(QStringLiteral("https://play.google.com/store/apps/details"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), NewVersion::packageName());
    const QString invitation = QStringLiteral(R"({"%1":"employee"})").arg(storeId);
    query.addQueryItem(QStringLiteral("invite"), QString::fromLatin1(QUrl::toPercentEncoding(invitation)));
    query.addQueryItem(QStringLiteral("inviteToken"),
                       QStringLiteral("k9Vf2LrQ8xTz4NcW7bYp1HsJ6mDg3AeUo5KiRl0tZqE"));
    link.setQuery(query);
    return link.toString(QUrl::FullyEncoded);
}

// The scanner of a computer without a camera in a frame that holds the
// toasts, the link to paste kept on the frame.
QWidget* scannerWithInvitation(ScreenFixture& fixture) {
    auto* frame = new QWidget;
    frame->setProperty("pastedLink", refusedInvitation(fixture));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scannerPage(false));
    (new ToastHost(frame))->setProperty(LayoutAudit::kExemptProperty, true);
    return frame;
}

// The invitation pasted and accepted, the back end's refusal come in as a
// toast. Without a router the scanner stays, its camera stopped, where the
// app would close it.
bool invitationRefused(QWidget* screen) {
    auto* page = screen->findChild<BarcodeScannerPageState*>();
    if (!page) return false;
    if (!page->followed()) {
        if (!scannerFailed(page)) return false;
        page->pasteBox()->field()->setText(screen->property("pastedLink").toString());
        page->pasteBox()->openButton()->click();
    }
    if (InviteConfirmDialog* dialog = page->inviteDialog(); dialog && dialog->isVisible())
        dialog->acceptButton()->click();
    auto* host = screen->findChild<ToastHost*>();
    if (!host || host->cards().isEmpty()) return false;
    for (const ToastCard* card : host->cards()) {
        const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(card->graphicsEffect());
        if (!fade || fade->opacity() < 1.0) return false;
    }
    return true;
}

// A plain page under the capture dialog, the dialog opened once it shows.
QWidget* capturePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("capturePage"));
    page->setAutoFillBackground(true);
    return page;
}

// The capture dialog whose camera could not start, with the device's reason.
bool captureFailed(QWidget* screen) {
    auto* dialog = screen->window()->findChild<CameraCaptureDialog*>();
    if (!dialog) {
        auto source = std::make_unique<GeneratedFrameSource>();
        source->holdStart(true);
        GeneratedFrameSource* held = source.get();
        dialog = CameraCaptureDialog::open(screen, std::move(source));
        held->failStart(QStringLiteral("Device or resource busy"));
    }
    return dialog->isVisible() && dialog->message()->isVisible();
}

bool captureShowsFrames(QWidget* screen) {
    auto* dialog = screen->window()->findChild<CameraCaptureDialog*>();
    if (!dialog) {
        auto source = std::make_unique<GeneratedFrameSource>();
        source->loop({scannerSampleFrame()}, std::chrono::milliseconds(200));
        dialog = CameraCaptureDialog::open(screen, std::move(source));
    }
    return dialog->isVisible() && !dialog->preview()->frame().isNull();
}

}  // namespace

ScreenEntry barcodeScannerScreen() {
    ScreenEntry entry{QStringLiteral("barcode-scanner"), [](ScreenFixture&) { return scannerPage(false); },
                      scannerFailed};
    entry.states = {
        {QStringLiteral("scanning"), [](ScreenFixture&) { return scannerPage(true); }, scannerShowsFrames},
        {QStringLiteral("invite"), [](ScreenFixture&) { return scannerPage(true); }, inviteAsked},
        {QStringLiteral("invite-refused"), scannerWithInvitation, invitationRefused},
        {QStringLiteral("capture"), [](ScreenFixture&) { return capturePage(); }, captureShowsFrames},
        {QStringLiteral("capture-failed"), [](ScreenFixture&) { return capturePage(); }, captureFailed},
    };
    return entry;
}
