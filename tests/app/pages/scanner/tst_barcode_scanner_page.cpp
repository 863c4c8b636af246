#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

#include "engine/async/detach.h"
#include "models/address.h"
#include "models/barcode_extension.h"
#include "models/product_request.h"
#include "pages/home/scanner/barcode_scanner_page.h"
#include "pages/home/scanner/invite_confirm_dialog.h"
#include "pages/home/scanner/link_paste_box.h"
#include "pages/home/scanner/scanner_error_view.h"
#include "pages/home/scanner/scanner_preview.h"
#include "services/auth_service.h"
#include "services/dynamic_link_service.h"
#include "services/roles_service.h"
#include "services/store_service.h"
#include "services/update/new_version.h"
#include "shared/back_button.h"
#include "shared/bar_icon_button.h"
#include "shared/camera/frame_sources.h"
#include "shared/camera/generated_frame_source.h"
#include "shared/icon_text_button.h"
#include "shared/qr_code_view.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"
#include "tests/support/picture_choice.h"
#include "utils/app_settings.h"
#include "utils/platform_plugins.h"

using namespace testing;
using namespace std::chrono_literals;

namespace {

// The app's own QR code of the text on a white sheet with a quiet zone.
QImage qrPicture(const QString& text) {
    QrCodeView code(text);
    code.resize(240, 240);
    QImage picture(320, 320, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    code.render(&painter, QPoint(40, 40), QRegion(), QWidget::DrawChildren);
    return picture;
}

ProductRequest pendingRequest() {
    ProductRequest made;
    made.id = "r1";
    made.productId = "p1";
    made.storeId = "s1";
    made.clientId = "c1";
    made.currency = "DZD";
    made.displayName = "Nadia Kaci";
    made.phoneNumber = "+213770123456";
    made.status = RequestStatus::pending;
    made.price = Price{.value = 3000, .quantity = 1};
    made.purchasePrice = Price{.value = 2000, .quantity = 5};
    made.setQuantity(7);
    made.createdAt = engine::DateTime::utc(2026, 1, 10);
    made.expirationDate = engine::DateTime::utc(2026, 7, 10);
    return made;
}

QVariantMap nadia() {
    Client client;
    client.id = "c1";
    client.storeID = "s1";
    client.firstName = "Nadia";
    client.lastName = "Kaci";
    return client.json().toMap();
}

QVariantMap extinguisher() {
    Product product;
    product.id = "p1";
    product.name = "ABC 6 kg";
    product.storeId = "s1";
    product.currency = "DZD";
    return product.json().toMap();
}

QList<Barcode> captureOf(const QStringList& texts) {
    QList<Barcode> capture;
    for (const QString& text : texts) capture << BarcodeExtension::fromText(text);
    return capture;
}

}  // namespace

// The scanner page in the app's router on a whole temporary back end, with a
// member of every role of "Feu Stop" ("s1"), which holds the request r1;
// the camera is played by generated frames unless a case takes it away.
class BarcodeScannerPageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<StaffPageFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    QTemporaryDir folder_;
    PictureChooser chooser_;
    // The camera of the page shown last, and every state it went through.
    QPointer<GeneratedFrameSource> source_;
    QList<FrameSource::State> sourceStates_;
    bool holdStarts_ = false;

    void playTheCamera() {
        FrameSources::setMaker([this] {
            auto source = std::make_unique<GeneratedFrameSource>();
            source->holdStart(holdStarts_);
            sourceStates_.clear();
            connect(source.get(), &FrameSource::stateChanged, this,
                    [this](FrameSource::State state) { sourceStates_ << state; });
            source_ = source.get();
            return std::unique_ptr<FrameSource>(std::move(source));
        });
    }

    QString pictureFile(const QImage& picture, const QString& name) {
        const QString path = folder_.filePath(name + ".png");
        return picture.save(path) ? path : QString();
    }

    static BarcodeScannerPageState* shownScanner(QWidget* window) {
        for (BarcodeScannerPageState* page : window->findChildren<BarcodeScannerPageState*>())
            if (page->isVisible() && page->mounted()) return page;
        return nullptr;
    }

    // The scanner pushed over the location for the member (the chosen store
    // none for an empty id), once its first build is on screen.
    BarcodeScannerPageState* openScanner(const QString& who, const QString& storeId, const QString& location,
                                         PageName under) {
        if (!fixture_->enter(who, storeId)) return nullptr;
        window_ = showAppRouter(window_, location, 1400);
        new ToastHost(window_.get());
        if (!QTest::qWaitFor([&] { return RoutingService::currentPage() == under; }, 10000)) return nullptr;
        PlatformPlugins::Set plugins = PlatformPlugins::installed();
        plugins.fileSelector = &chooser_;
        PlatformPlugins::install(plugins);
        engine::detach(PageName(PageName::barcodeScanner).pushNamed());
        BarcodeScannerPageState* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                page = shownScanner(window_.get());
                return page && page->buildCount() > 0;
            },
            5000);
        return shown ? page : nullptr;
    }
    BarcodeScannerPageState* openForOwner() {
        return openScanner("owner", "s1", "/orders", PageName::orders);
    }

    static bool running(BarcodeScannerPageState* page) { return page->scannerController().isRunning(); }
    static bool scannerGone() { return RoutingService::currentPage() != PageName::barcodeScanner; }

    QString requestLink() { return pendingRequest().qrUrl(); }

    // "invitee" with no invitation recorded anywhere.
    void forgetTheInvitation() {
        fixture_->commitOutside(
            {update("stores/s1", {{"invites", QVariantMap()}}),
             update("users/" + fixture_->uids.value("invitee"),
                    {{"invites", QVariantMap()},
                     {"address", Address{.geopoint = {36.7, 3.1}, .place_id = 4}.json().toMap()}})});
    }

    // The invitation link a manager of s1 hands out, and "invitee" with no
    // invitation recorded anywhere, signed out.
    QString employeeInvitation() {
        forgetTheInvitation();
        if (!fixture_->enter("manager", "s1")) return {};
        const QUrl link =
            awaitTask(DynamicLinkService::generateStoreInvite(Role::employee, Store{.id = "s1"}));
        return link.toString(QUrl::FullyEncoded);
    }
    BarcodeScannerPageState* openForInvitee() {
        StoreService::changeLocalStoreID({});
        return openScanner("invitee", "", "/pickStore", PageName::pickStore);
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<StaffPageFixture>();
        fixture_->commitOutside({set("stores/s1/requests/r1", pendingRequest().json().toMap()),
                                 set("stores/s1/clients/c1", nadia()),
                                 set("stores/s1/products/p1", extinguisher())});
    }
    void cleanupTestCase() {
        window_.reset();
        RoutingService::reset();
        FrameSources::setMaker({});
        fixture_.reset();
    }
    void init() {
        holdStarts_ = false;
        playTheCamera();
        chooser_.answer.reset();
        chooser_.asked = 0;
        fixture_->ui.banners.clear();
    }
    void cleanup() {
        for (auto* dialog :
             window_ ? window_->findChildren<InviteConfirmDialog*>() : QList<InviteConfirmDialog*>())
            dialog->close(false);
        window_.reset();
        RoutingService::reset();
        fixture_->resetStaff();
    }

    // ---- Following a link -------------------------------------------------

    // The QR code of a request's page, read from a picked picture, closes
    // the scanner and opens that request, with its store.
    void aPickedRequestCodeOpensTheRequest() {
        BarcodeScannerPageState* page = openForOwner();
        QVERIFY(page);
        QTRY_VERIFY(running(page));
        chooser_.answer = pictureFile(qrPicture(requestLink()), "request");
        page->galleryButton()->click();
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::order));
        QCOMPARE(currentPath(), "/orders/r1");
        QCOMPARE(QUrlQuery(RoutingService::router()->currentLocation()).queryItemValue("store"), "s1");
        QCOMPARE(chooser_.asked, 1);
        QVERIFY(!shownScanner(window_.get()));
        QVERIFY(fixture_->ui.banners.isEmpty());
    }

    // The same code seen by the camera: the frame is read and followed.
    void aFilmedRequestCodeOpensTheRequest() {
        BarcodeScannerPageState* page = openForOwner();
        QVERIFY(page);
        QTRY_VERIFY(running(page));
        source_->loop({qrPicture(requestLink())}, 40ms);
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::order));
        QCOMPARE(currentPath(), "/orders/r1");
    }

    // Detections that carry no link of the app change nothing: the page
    // stays open and keeps scanning.
    void detectionsWithoutAnAppLinkDoNothing_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QStringList>("texts");
        const QString request = pendingRequest().qrUrl();
        const QString domain = AppSettings::webDomain();
        const QString listing = awaitTask(NewVersion::googlePlayStoreLink()).toString();
        QTest::newRow("no capture") << false << QStringList();
        QTest::newRow("no code") << true << QStringList();
        QTest::newRow("plain text") << true << QStringList{"Extincteur ABC 6 kg"};
        QTest::newRow("plain text, then a link") << true << QStringList{"Extincteur ABC 6 kg", request};
        QTest::newRow("a foreign host") << true << QStringList{"https://example.com/orders/r1?store=s1"};
        QTest::newRow("a look-alike host")
            << true << QStringList{"https://" + domain + ".example.com/orders/r1"};
        QTest::newRow("the listing without invitation") << true << QStringList{listing};
    }
    void detectionsWithoutAnAppLinkDoNothing() {
        QFETCH(bool, present);
        QFETCH(QStringList, texts);
        BarcodeScannerPageState* page = openForOwner();
        QVERIFY(page);
        QTRY_VERIFY(running(page));
        page->onBarcodeScanned(present ? std::optional(captureOf(texts)) : std::nullopt);
        // Past the pause after which a followed link would open.
        QTest::qWait(int(BarcodeScannerPageState::kOpenDelay.count()) + 200);
        QCOMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::barcodeScanner));
        QVERIFY(!page->followed());
        QVERIFY(running(page));
        QVERIFY(!page->inviteDialog());
    }

    // A picked picture that holds no code, or no link of the app, says so
    // and leaves the scanner open.
    void pickedPicturesWithoutAnAppLinkSaySo_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("said");
        QTest::newRow("no code") << ""
                                 << "No code was found in the picture";
        QTest::newRow("plain text") << "Extincteur ABC 6 kg"
                                    << "This is not a link of the app";
        QTest::newRow("a foreign link") << "https://example.com/orders/r1"
                                        << "This is not a link of the app";
    }
    void pickedPicturesWithoutAnAppLinkSaySo() {
        QFETCH(QString, content);
        QFETCH(QString, said);
        BarcodeScannerPageState* page = openForOwner();
        QVERIFY(page);
        QImage blank(320, 320, QImage::Format_RGB32);
        blank.fill(Qt::white);
        chooser_.answer = pictureFile(content.isEmpty() ? blank : qrPicture(content), "picked");
        page->galleryButton()->click();
        QTRY_COMPARE(fixture_->ui.banners.size(), 1);
        QCOMPARE(fixture_->ui.banners.first().first, ServiceUi::BannerKind::error);
        QCOMPARE(fixture_->ui.banners.first().second, said);
        QCOMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::barcodeScanner));
        QVERIFY(!page->followed());
    }

    // ---- Invitations --------------------------------------------------------

    // An invitation asks before it joins, pasted or in a picture alike:
    // declined, nothing is joined and the scanner closes; accepted, the
    // back end's token makes the invitee a member.
    void anInvitationAsksBeforeJoining_data() {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<bool>("accept");
        for (const bool pasted : {false, true})
            for (const bool accept : {false, true})
                QTest::newRow(qPrintable(QString(pasted ? "pasted, " : "picked, ") +
                                         (accept ? "accepted" : "declined")))
                    << pasted << accept;
    }
    void anInvitationAsksBeforeJoining() {
        QFETCH(bool, pasted);
        QFETCH(bool, accept);
        const QString link = employeeInvitation();
        QVERIFY(!link.isEmpty());
        BarcodeScannerPageState* page = openForInvitee();
        QVERIFY(page);
        if (pasted) {
            page->pasteBox()->field()->setText(link);
            page->pasteBox()->openButton()->click();
        } else {
            chooser_.answer = pictureFile(qrPicture(link), "invitation");
            page->galleryButton()->click();
        }
        QTRY_VERIFY(page->inviteDialog() && page->inviteDialog()->isVisible());
        QCOMPARE(page->inviteDialog()->title()->text(), "Accept Invite");
        QVERIFY(!running(page));
        QCOMPARE(fixture_->storedMembership("invitee"), "none");

        (accept ? page->inviteDialog()->acceptButton() : page->inviteDialog()->cancelButton())->click();
        QTRY_VERIFY(scannerGone());
        if (accept) {
            QTRY_COMPARE(fixture_->storedMembership("invitee"), "member employee");
            QTRY_VERIFY(toastTitled(window_.get(), "Invitation accepted"));
            QCOMPARE(toastTitled(window_.get(), "Invitation accepted")->item()->kind(),
                     ToastificationType::success);
        } else {
            QTest::qWait(int(BarcodeScannerPageState::kOpenDelay.count()) + 200);
            QCOMPARE(fixture_->storedMembership("invitee"), "none");
        }
    }

    // An invitation the back end refuses once accepted says so with the
    // service's text over the window the scanner was in, and joins nothing:
    // a made-up token, one an earlier join has spent, and one whose inviter
    // is no longer a manager.
    void aRefusedInvitationSaysSoAndJoinsNothing_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("made-up") << "made-up";
        QTest::newRow("spent") << "spent";
        QTest::newRow("inviter demoted") << "inviter demoted";
    }
    void aRefusedInvitationSaysSoAndJoinsNothing() {
        QFETCH(QString, token);
        QUrl link(employeeInvitation());
        QVERIFY(!link.isEmpty());
        if (token == "made-up") {
            QUrlQuery query(link);
            query.removeAllQueryItems("inviteToken");
            query.addQueryItem("inviteToken", "bm90LWEtcmVhbC10b2tlbi1hdC1hbGwtMTIzNDU2Nzg");
            link.setQuery(query);
        } else if (token == "spent") {
            QVERIFY(fixture_->enter("invitee", ""));
            awaitTask(RolesService::acceptInvites(link));
            QCOMPARE(fixture_->storedMembership("invitee"), "member employee");
            fixture_->resetStaff();
            forgetTheInvitation();
            // Out of the store again as the services see it, or scanning would skip the store.
            QTRY_VERIFY(AuthService::userStream().value().value_or(std::nullopt) &&
                        !AuthService::userStream().value().value_or(std::nullopt)->hasStoreRole("s1"));
        } else {
            const QString manager = fixture_->uids.value("manager");
            fixture_->commitOutside({update("stores/s1", {{"employees." + manager, "employee"}}),
                                     update("users/" + manager, {{"stores.s1", "employee"}})});
        }
        BarcodeScannerPageState* page = openForInvitee();
        QVERIFY(page);
        const QString invitee = "users/" + fixture_->uids.value("invitee");
        const auto storeBefore = fixture_->storedDocument("stores/s1");
        const auto inviteeBefore = fixture_->storedDocument(invitee);
        page->pasteBox()->field()->setText(link.toString(QUrl::FullyEncoded));
        page->pasteBox()->openButton()->click();
        QTRY_VERIFY(page->inviteDialog() && page->inviteDialog()->isVisible());
        page->inviteDialog()->acceptButton()->click();
        QTRY_VERIFY(scannerGone());

        const QString said = "You do not have permission to do this";
        QTRY_VERIFY(toastTitled(window_.get(), said));
        QCOMPARE(toastTitled(window_.get(), said)->item()->kind(), ToastificationType::error);
        QVERIFY(!toastTitled(window_.get(), "Invitation accepted"));
        QCOMPARE(fixture_->storedMembership("invitee"), "none");
        QCOMPARE(fixture_->storedDocument("stores/s1"), storeBefore);
        QCOMPARE(fixture_->storedDocument(invitee), inviteeBefore);
    }

    // The first link is handled once: the camera stops at it, and the same
    // code seen again, by the camera or handed in, asks no second time.
    void theFirstLinkIsHandledOnce() {
        const QString link = employeeInvitation();
        QVERIFY(!link.isEmpty());
        BarcodeScannerPageState* page = openForInvitee();
        QVERIFY(page);
        QTRY_VERIFY(running(page));
        source_->loop({qrPicture(link)}, 20ms);
        QTRY_VERIFY(page->inviteDialog());
        QVERIFY(page->followed());
        QCOMPARE(source_->state(), FrameSource::State::stopped);
        const auto outcome = page->handleCapture(captureOf({link}));
        QCOMPARE(outcome, BarcodeScannerPageState::ScanOutcome::ignored);
        source_->push(qrPicture(link));
        QTest::qWait(300);
        QCOMPARE(window_->findChildren<InviteConfirmDialog*>().size(), 1);
        QCOMPARE(source_->starts(), 1);
    }

    // ---- The camera -----------------------------------------------------------

    // Without a camera the page says it could not start it, and still takes
    // a pasted link or a picture; a pasted link of the app opens.
    void withoutACameraTheErrorViewTakesALink() {
        FrameSources::setMaker({});
        BarcodeScannerPageState* page = openForOwner();
        QVERIFY(page);
        QTRY_VERIFY(page->errorView()->isVisible());
        QCOMPARE(page->errorView()->titleLabel()->text(), "Could not start the camera");
        QCOMPARE(page->errorView()->detailLabel()->text(), "No camera was found on this computer");
        QVERIFY(page->errorView()->retryButton()->isVisible());
        QVERIFY(!page->preview()->isVisible());
        QVERIFY(page->pasteBox()->isVisible());
        QVERIFY(page->galleryButton()->isVisible());
        QVERIFY(!page->switchCameraButton()->isVisible());
        QVERIFY(!page->torchButton()->isVisible());

        page->pasteBox()->field()->setText("not a link");
        page->pasteBox()->openButton()->click();
        QVERIFY(page->pasteBox()->errorLabel()->isVisible());
        QCOMPARE(page->pasteBox()->errorLabel()->text(), "This is not a link of the app");

        page->pasteBox()->field()->setText(requestLink());
        QTest::keyClick(page->pasteBox()->field(), Qt::Key_Return);
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::order));
        QCOMPARE(currentPath(), "/orders/r1");
    }

    // Retry while the camera opens or runs starts nothing; after a failure
    // it starts again. The camera's own reason shows, or a general one.
    void retryStartsOnlyAStoppedCamera() {
        holdStarts_ = true;
        BarcodeScannerPageState* page = openForOwner();
        QVERIFY(page);
        QTRY_COMPARE(source_->starts(), 1);
        QVERIFY(page->scannerController().isStarting());
        engine::detach(page->start());
        QCoreApplication::processEvents();
        QCOMPARE(source_->starts(), 1);

        source_->finishStart();
        QTRY_VERIFY(running(page));
        awaitTask(page->start());
        QCOMPARE(source_->starts(), 1);

        for (const QString& reason : {QString("The camera is in use"), QString()}) {
            source_->stop();
            engine::detach(page->start());
            QTRY_VERIFY(page->scannerController().isStarting());
            source_->failStart(reason);
            QTRY_VERIFY(page->errorView()->isVisible());
            QCOMPARE(page->errorView()->detailLabel()->text(),
                     reason.isEmpty() ? "An unknown error occurred" : reason);
            const int before = source_->starts();
            page->errorView()->retryButton()->click();
            QTRY_COMPARE(source_->starts(), before + 1);
            source_->finishStart();
            QTRY_VERIFY(!page->errorView()->isVisible());
            QVERIFY(page->preview()->isVisible());
        }
    }

    // The round buttons reach the camera: the torch lights and goes out,
    // the next camera is turned to.
    void theCameraButtonsReachTheCamera() {
        BarcodeScannerPageState* page = openForOwner();
        QVERIFY(page);
        QTRY_VERIFY(running(page) && page->torchButton()->isEnabled());
        QVERIFY(page->switchCameraButton()->isEnabled());
        page->torchButton()->click();
        QVERIFY(source_->torchOn());
        page->torchButton()->click();
        QVERIFY(!source_->torchOn());
        page->switchCameraButton()->click();
        QCOMPARE(source_->switches(), 1);
    }

    // Leaving by the back arrow releases the camera.
    void leavingReleasesTheCamera() {
        BarcodeScannerPageState* page = openForOwner();
        QVERIFY(page);
        QTRY_VERIFY(running(page));
        page->backButton()->click();
        QTRY_VERIFY(scannerGone());
        QTRY_VERIFY(!sourceStates_.isEmpty() && sourceStates_.last() == FrameSource::State::stopped);
        QTRY_VERIFY(!source_ || source_->state() == FrameSource::State::stopped);
    }

    // The app bar's action closes the scanner, then opens the editor of a
    // new request: the scanner is no longer beneath it.
    void theBarActionOpensANewRequestInsteadOfTheScanner() {
        BarcodeScannerPageState* page = openForOwner();
        QVERIFY(page);
        QCOMPARE(page->titleLabel()->text(), "Scan Barcode");
        QTRY_VERIFY(running(page));
        page->newRequestButton()->click();
        QTRY_COMPARE(RoutingService::currentPage(), std::optional<PageName>(PageName::editRequest));
        int scanners = 0;
        for (const RouteMatch& match : RoutingService::currentConfig())
            scanners += PageName::fromString(match.path()) == PageName::barcodeScanner ? 1 : 0;
        QCOMPARE(scanners, 0);
        QTRY_VERIFY(!sourceStates_.isEmpty() && sourceStates_.last() == FrameSource::State::stopped);
    }
};

QTEST_MAIN(BarcodeScannerPageTest)
#include "tst_barcode_scanner_page.moc"
