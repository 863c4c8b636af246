#include "pages/home/scanner/barcode_scanner_page.h"

#include <qcoro/qcorotimer.h>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "engine/async/background_task.h"
#include "engine/async/detach.h"
#include "engine/plugins/file_selector_plugin.h"
#include "extensions/my_string.h"
#include "models/barcode_extension.h"
#include "pages/home/scanner/invite_confirm_dialog.h"
#include "pages/home/scanner/link_paste_box.h"
#include "pages/home/scanner/scanner_error_view.h"
#include "pages/home/scanner/scanner_preview.h"
#include "routing/leave_page.h"
#include "routing/routing_service.h"
#include "services/dynamic_link_service.h"
#include "services/failure_text.h"
#include "services/roles_service.h"
#include "services/service_ui.h"
#include "services/uri_extension.h"
#include "shared/back_button.h"
#include "shared/bar_icon_button.h"
#include "shared/camera/barcode_reader.h"
#include "shared/camera/frame_sources.h"
#include "shared/home/home_builder.h"
#include "shared/icon_text_button.h"
#include "shared/my_image_picker.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_host.h"
#include "utils/app_icons.h"
#include "utils/platform_plugins.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kScannerBarHeight = 56;
constexpr int kScannerControlsWidth = 440;
constexpr int kScannerRoundButton = 52;

// Opened after the scanner has gone, so the page it names comes in over
// the page the scanner was opened from.
QCoro::Task<> openScannedLinkLater(QUrl link) {
    auto pause = QCoro::sleepFor(BarcodeScannerPageState::kOpenDelay);
    co_await std::move(pause);
    auto opening = DynamicLinkService::parseOutsideLink(link);
    co_await std::move(opening);
}

// Joins the stores of an accepted invitation after the scanner has gone, and
// says how it went in the toasts the scanner was under: the back end refuses
// a made-up or spent token, and that must not read as having joined.
QCoro::Task<> joinInvitedStores(QUrl link, QPointer<ToastHost> toasts) {
    std::exception_ptr failure;
    try {
        auto joining = RolesService::acceptInvites(link);
        co_await std::move(joining);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Told to the user; the log keeps the back end's own words.
        qInfo().noquote() << "scanned invitation not accepted:" << FailureText::of(failure);
        CustomBanner::showFailure(toasts, failure);
        co_return;
    }
    CustomBanner::show(toasts, MyString::tr(QStringLiteral("Invitation accepted")),
                       ToastificationType::success);
}

// "*.png *.jpg …": every picture format this build reads.
BarIconButton* scannerRoundButton(const char* name, QWidget* parent) {
    auto* button = new BarIconButton(kScannerRoundButton, 26, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The round buttons over the camera: a light glass ring, or solid white while on.
QString scannerRoundSheet(bool solid) {
    return solid ? QStringLiteral("QToolButton { border: none; border-radius: 26px; background: white; }")
                 : QStringLiteral(
                       "QToolButton { border: 1.5px solid rgba(255, 255, 255, 150); border-radius: "
                       "26px; background: rgba(0, 0, 0, 90); }"
                       "QToolButton:disabled { border-color: rgba(255, 255, 255, 60); }");
}

}  // namespace

BarcodeScannerPageState::BarcodeScannerPageState(QWidget* parent)
    : BarcodeScannerPageStateBase(parent),
      scannerController_(std::make_unique<ScannerController>(FrameSources::make())),
      preview_(new ScannerPreview(this)),
      chrome_(new QWidget(this)) {
    setObjectName(QStringLiteral("BarcodeScannerPage"));
    preview_->setSource(scannerController_->source());
    chrome_->setObjectName(QStringLiteral("scannerChrome"));

    errorView_ = new ScannerErrorView(chrome_);
    errorView_->hide();
    connect(errorView_, &ScannerErrorView::retryRequested, this, [this] { run(start()); });
    pasteBox_ = new LinkPasteBox(chrome_);
    pasteBox_->hide();
    connect(pasteBox_, &LinkPasteBox::submitted, this, [this](const QString& text) { openPastedLink(text); });

    auto* column = new QVBoxLayout(chrome_);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    column->addStretch(1);
    column->addWidget(errorView_);
    column->addStretch(1);
    column->addWidget(makeControls(), 0, Qt::AlignHCenter);

    connect(scannerController_.get(), &ScannerController::stateChanged, this, [this] { setState(); });
    connect(scannerController_->source(), &FrameSource::torchChanged, this, [this] { setState(); });
    connect(scannerController_.get(), &ScannerController::detected, this,
            [this](const QList<Barcode>& capture) { onBarcodeScanned(capture); });
    translate();
    paintIcons();
}

BarcodeScannerPageState::~BarcodeScannerPageState() {
    scannerController_->dispose();
}

QWidget* BarcodeScannerPageState::makeAppBar() {
    auto* bar = new QWidget(chrome_);
    bar->setObjectName(QStringLiteral("scannerAppBar"));
    bar->setFixedHeight(kScannerBarHeight);
    back_ = new BackButton(bar);
    back_->setIconColor(Qt::white);
    title_ = new QLabel(bar);
    title_->setObjectName(QStringLiteral("scannerTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
    newRequest_ = new BarIconButton(44, 26, bar);
    newRequest_->setObjectName(QStringLiteral("scannerNewRequest"));
    connect(newRequest_, &BarIconButton::clicked, this, [this] { newRequest(); });

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(back_);
    row->addWidget(title_, 1);
    row->addWidget(newRequest_);
    return bar;
}

QWidget* BarcodeScannerPageState::makeControls() {
    controlsColumn_ = new QWidget(chrome_);
    controlsColumn_->setObjectName(QStringLiteral("scannerControls"));
    gallery_ = new IconTextButton(controlsColumn_);
    gallery_->setObjectName(QStringLiteral("scannerGallery"));
    gallery_->setCursor(Qt::PointingHandCursor);
    connect(gallery_, &IconTextButton::clicked, this, [this] { run(uploadFromGallery()); });
    switchCamera_ = scannerRoundButton("scannerSwitchCamera", controlsColumn_);
    connect(switchCamera_, &BarIconButton::clicked, this,
            [this] { scannerController_->source()->switchCamera(); });
    torch_ = scannerRoundButton("scannerTorch", controlsColumn_);
    connect(torch_, &BarIconButton::clicked, this, [this] {
        FrameSource* source = scannerController_->source();
        source->setTorch(!source->torchOn());
    });

    auto* roundButtons = new QHBoxLayout;
    roundButtons->setSpacing(24);
    roundButtons->addStretch(1);
    roundButtons->addWidget(switchCamera_);
    roundButtons->addWidget(torch_);
    roundButtons->addStretch(1);
    auto* column = new QVBoxLayout(controlsColumn_);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(16);
    column->addWidget(pasteBox_);
    column->addWidget(gallery_);
    column->addLayout(roundButtons);
    return controlsColumn_;
}

void BarcodeScannerPageState::firstFrame() {
    run(start());
}

QCoro::Task<> BarcodeScannerPageState::start() {
    auto starting = whileMounted(scannerController_->start());
    co_await std::move(starting);
    setState();
}

void BarcodeScannerPageState::dispose() {
    scannerController_->dispose();
    if (inviteDialog_) inviteDialog_->close(false);
    BarcodeScannerPageStateBase::dispose();
}

void BarcodeScannerPageState::onBarcodeScanned(const std::optional<QList<Barcode>>& capture) {
    handleCapture(capture);
}

BarcodeScannerPageState::ScanOutcome BarcodeScannerPageState::handleCapture(
    const std::optional<QList<Barcode>>& capture) {
    if (followed_ || !capture) return ScanOutcome::ignored;
    if (capture->isEmpty()) return ScanOutcome::noCode;
    // Only the first code counts: a link further on is not the one the user aimed at.
    const std::optional<QUrl> link = BarcodeExtension::uri(capture->first());
    if (!link) return ScanOutcome::noLink;
    if (!DynamicLinkService::isOwnLink(*link)) return ScanOutcome::foreignLink;
    const auto invitations = UriExtension::storeInvite(*link);
    const bool inviting = invitations && !invitations->isEmpty();
    // As with links that reach the app from outside: the listing link only
    // carries invitations, the account mails' links name no page here.
    if (!inviting && !DynamicLinkService::isPageLink(*link)) return ScanOutcome::leadsNowhere;

    followed_ = true;
    scannerController_->stop();
    setState();
    if (inviting)
        run(confirmAndFollow(*link, int(invitations->size())));
    else
        follow(*link, false);
    return ScanOutcome::followed;
}

QCoro::Task<> BarcodeScannerPageState::confirmAndFollow(QUrl link, int storeCount) {
    inviteDialog_ = InviteConfirmDialog::open(this, storeCount);
    auto asking = whileMounted(inviteDialog_->answer());
    const bool accepted = co_await std::move(asking);
    // Declined: nothing is joined or opened, and the scanner goes as the user
    // would close it, rather than asking again at the same code in view.
    if (!accepted) {
        leavePage(this);
        co_return;
    }
    follow(link, true);
}

void BarcodeScannerPageState::follow(const QUrl& link, bool join) {
    // Found now: the page and its route are gone by the time joining ends.
    const QPointer<ToastHost> toasts(ToastHost::of(this));
    leavePage(this);
    // Neither is awaited: they run on after the page has gone.
    if (join) engine::detach(joinInvitedStores(link, toasts));
    if (DynamicLinkService::isPageLink(link)) engine::detach(openScannedLinkLater(link));
}

void BarcodeScannerPageState::newRequest() {
    const MyBuildContext root = RoutingService::currentContext().value_or(MyBuildContext(this));
    // Closed first, so going back from the editor does not come back here.
    leavePage(this);
    engine::detach(HomeBuilder::newRequest(root));
}

QCoro::Task<> BarcodeScannerPageState::uploadFromGallery() {
    engine::FileSelectorPlugin* chooser = PlatformPlugins::fileSelector();
    if (!chooser) {
        qWarning("BarcodeScannerPage: no file chooser");
        co_return;
    }
    auto choosing = whileMounted(
        chooser->chooseFileToOpen(MyString::tr(QStringLiteral("Upload from gallery")),
                                  MyImagePicker::pictureFilters(), MyImagePicker::picturesFolder()));
    const std::optional<QString> file = co_await std::move(choosing);
    if (!file) co_return;
    // Read off the interface thread: a large photo takes a while.
    auto reading =
        whileMounted(engine::backgroundTask([path = *file] { return BarcodeReader::read(QImage(path)); }));
    const QList<Barcode> codes = co_await std::move(reading);
    sayOutcome(handleCapture(codes));
}

BarcodeScannerPageState::ScanOutcome BarcodeScannerPageState::openPastedLink(const QString& text) {
    const ScanOutcome outcome = handleCapture(QList<Barcode>{BarcodeExtension::fromText(text)});
    if (outcome == ScanOutcome::followed || outcome == ScanOutcome::ignored)
        pasteBox_->setError({});
    else
        pasteBox_->setError(MyString::tr(QStringLiteral("This is not a link of the app")));
    return outcome;
}

void BarcodeScannerPageState::sayOutcome(ScanOutcome outcome) {
    if (outcome == ScanOutcome::followed || outcome == ScanOutcome::ignored) return;
    const QString text = outcome == ScanOutcome::noCode
                             ? MyString::tr(QStringLiteral("No code was found in the picture"))
                             : MyString::tr(QStringLiteral("This is not a link of the app"));
    ServiceUi::instance().showBanner(ServiceUi::BannerKind::error, text);
}

ScannerErrorView* BarcodeScannerPageState::errorBuilder(const MyBuildContext&, const QString& detail) {
    errorView_->setDetail(detail);
    return errorView_;
}

void BarcodeScannerPageState::build() {
    const bool failed = scannerController_->failed();
    preview_->setVisible(!failed);
    errorView_->setVisible(failed);
    if (failed) errorBuilder(MyBuildContext(this), scannerController_->errorDetail());
    // A computer without a camera still takes a link, pasted or in a picture.
    pasteBox_->setVisible(failed);
    FrameSource* source = scannerController_->source();
    switchCamera_->setVisible(!failed);
    torch_->setVisible(!failed);
    switchCamera_->setEnabled(scannerController_->isRunning() && source->canSwitchCamera());
    torch_->setEnabled(scannerController_->isRunning() && source->hasTorch());
    paintIcons();
}

void BarcodeScannerPageState::didChangeDependencies() {
    BarcodeScannerPageStateBase::didChangeDependencies();
    translate();
    paintIcons();
}

void BarcodeScannerPageState::paintIcons() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    newRequest_->setIcon(AppIcons::icon(AppIcons::addRequest, Qt::white, 26));
    gallery_->setIcon(AppIcons::icon(AppIcons::Name::photo, colors.onPrimary, 20));
    switchCamera_->setIcon(AppIcons::icon(AppIcons::Name::cameraswitch, Qt::white, 26));
    const bool lit = scannerController_->source()->torchOn();
    torch_->setIcon(AppIcons::icon(AppIcons::Name::bolt, lit ? QColor(Qt::black) : QColor(Qt::white), 26));
    switchCamera_->setStyleSheet(scannerRoundSheet(false));
    torch_->setStyleSheet(scannerRoundSheet(lit));
}

void BarcodeScannerPageState::translate() {
    title_->setText(MyString::tr(QStringLiteral("Scan Barcode")));
    newRequest_->setToolTip(MyString::tr(QStringLiteral("New Request")));
    gallery_->setText(MyString::tr(QStringLiteral("Upload from gallery")));
    switchCamera_->setToolTip(MyString::tr(QStringLiteral("Switch camera")));
    torch_->setToolTip(MyString::tr(QStringLiteral("Torch")));
    for (BarIconButton* button : {newRequest_, switchCamera_, torch_})
        button->setAccessibleName(button->toolTip());
}

void BarcodeScannerPageState::changeEvent(QEvent* event) {
    BarcodeScannerPageStateBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::LayoutDirectionChange) paintIcons();
}

void BarcodeScannerPageState::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

void BarcodeScannerPageState::resizeEvent(QResizeEvent* event) {
    BarcodeScannerPageStateBase::resizeEvent(event);
    preview_->setGeometry(rect());
    chrome_->setGeometry(rect());
    controlsColumn_->setFixedWidth(std::min(width(), kScannerControlsWidth));
}

BarcodeScannerPage::BarcodeScannerPage(const QString& pageKey, QWidget* parent)
    : BarcodeScannerPageState(parent), pageKey_(pageKey) {}
