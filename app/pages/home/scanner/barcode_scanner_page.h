#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <optional>

#include "models/barcode.h"
#include "pages/home/scanner/invite_confirm_dialog.h"
#include "pages/home/scanner/scanner_controller.h"
#include "shared/page_state_bases.h"

class BackButton;
class BarIconButton;
class IconTextButton;
class LinkPasteBox;
class QLabel;
class ScannerErrorView;
class ScannerPreview;

// The camera page that reads codes and follows the first link of the app it
// finds: a request or another page opens, a store invitation is accepted once
// the user agrees, and a toast says whether the back end took it. Codes of
// plain text and links of other sites are passed over and the page keeps
// scanning. A picture from the gallery is read like a camera frame; where the
// camera cannot start (a computer without one) the page says so and takes a
// pasted link instead.
class BarcodeScannerPageState : public BarcodeScannerPageStateBase {
    Q_OBJECT
public:
    // How long after the page closes the link is opened.
    static constexpr std::chrono::milliseconds kOpenDelay{300};

    // What became of a detection.
    enum class ScanOutcome {
        ignored,       // no capture, or a link was already followed
        noCode,        // the capture holds no code
        noLink,        // its first code carries no link
        foreignLink,   // the link is not the app's own
        leadsNowhere,  // an own link that names no page and carries no invitation
        followed,      // the page closes and the link is followed (after the user agrees, for an invitation)
    };

    explicit BarcodeScannerPageState(QWidget* parent = nullptr);
    ~BarcodeScannerPageState() override;

    ScannerController& scannerController() const { return *scannerController_; }

    // One detection, from the camera, a picked picture or a pasted link.
    void onBarcodeScanned(const std::optional<QList<Barcode>>& capture);
    ScanOutcome handleCapture(const std::optional<QList<Barcode>>& capture);
    // The app bar's action: the scanner closes and the editor of a new request opens.
    void newRequest();
    // Starts the camera unless it is open or opening.
    QCoro::Task<> start();
    // Picks a picture and reads its codes as one detection.
    QCoro::Task<> uploadFromGallery();
    // A link pasted by hand, read as a scanned code.
    ScanOutcome openPastedLink(const QString& text);

    // The first link has been taken: every later detection does nothing.
    bool followed() const { return followed_; }

    ScannerPreview* preview() const { return preview_; }
    ScannerErrorView* errorView() const { return errorView_; }
    LinkPasteBox* pasteBox() const { return pasteBox_; }
    QLabel* titleLabel() const { return title_; }
    BackButton* backButton() const { return back_; }
    BarIconButton* newRequestButton() const { return newRequest_; }
    IconTextButton* galleryButton() const { return gallery_; }
    BarIconButton* switchCameraButton() const { return switchCamera_; }
    BarIconButton* torchButton() const { return torch_; }
    // The question shown before an invitation is accepted; null when none is.
    InviteConfirmDialog* inviteDialog() const { return inviteDialog_; }

protected:
    void firstFrame() override;
    void dispose() override;
    void build() override;
    void didChangeDependencies() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The view shown in place of the camera when it fails.
    ScannerErrorView* errorBuilder(const MyBuildContext& context, const QString& detail);

private:
    QWidget* makeAppBar();
    QWidget* makeControls();
    void translate();
    void paintIcons();
    void follow(const QUrl& link, bool join);
    QCoro::Task<> confirmAndFollow(QUrl link, int storeCount);
    void sayOutcome(ScanOutcome outcome);

    std::unique_ptr<ScannerController> scannerController_;
    bool followed_ = false;

    ScannerPreview* preview_;
    QWidget* chrome_;
    QWidget* controlsColumn_ = nullptr;
    BackButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    BarIconButton* newRequest_ = nullptr;
    ScannerErrorView* errorView_ = nullptr;
    LinkPasteBox* pasteBox_ = nullptr;
    IconTextButton* gallery_ = nullptr;
    BarIconButton* switchCamera_ = nullptr;
    BarIconButton* torch_ = nullptr;
    QPointer<InviteConfirmDialog> inviteDialog_;
};

// The page of the scanner's route.
class BarcodeScannerPage : public BarcodeScannerPageState {
    Q_OBJECT
public:
    explicit BarcodeScannerPage(const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }

private:
    QString pageKey_;
};
