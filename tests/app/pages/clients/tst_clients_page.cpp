#include <ZXing/ReadBarcode.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "extensions/my_string.h"
#include "pages/home/clients/client_share_sheet.h"
#include "pages/home/clients/clients_page.h"
#include "routing/routing_service.h"
#include "services/resp.h"
#include "shared/modal_sheet.h"
#include "shared/qr_code_view.h"
#include "shared/share_dialog.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"

using namespace testing;
using engine::db::WriteKind;
using namespace std::chrono_literals;

namespace {

// The texts of the QR codes in the widget as drawn; light codes on dark
// are read once inverted, as phone cameras read them.
QStringList qrCodesIn(QWidget* widget, bool lightOnDark) {
    QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    if (lightOnDark) drawn.invertPixels();
    const ZXing::ImageView view(drawn.constBits(), drawn.width(), drawn.height(), ZXing::ImageFormat::Lum,
                                int(drawn.bytesPerLine()));
    QStringList texts;
    for (const ZXing::Result& result :
         ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode)))
        texts << QString::fromStdString(result.text());
    return texts;
}

Client seededClient(const QString& id, const QString& first, const QString& last) {
    return {.id = id,
            .storeID = "s1",
            .firstName = first,
            .lastName = last,
            .phoneNumber = "+213550000" + id.right(3),
            .createdAt = engine::DateTime::utc(2024, 1, 1)};
}

}  // namespace

// The clients page and what it does for the pages around it, in the app's
// router on a whole temporary back end with a member of every role.
class ClientsPageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<RoutingFixture> fixture_;
    std::unique_ptr<QWidget> window_;

    QWidget* openRouter(const QString& who, const QString& location, int width) {
        if (!fixture_->enter(who, "s1")) return nullptr;
        window_ = showAppRouter(window_, location, width);
        new ToastHost(window_.get());
        return window_.get();
    }
    void seed(const QList<Client>& clients) {
        engine::db::Batch batch;
        for (const Client& c : clients)
            batch.append({WriteKind::Set, "stores/s1/clients/" + c.id, c.json().toMap()});
        fixture_->commitOutside(batch);
    }
    bool stored(const QString& id) { return fixture_->storedDocument("stores/s1/clients/" + id).has_value(); }
    QStringList openToasts() const {
        QStringList titles;
        if (ToastHost* host = window_->findChild<ToastHost*>())
            for (ToastCard* card : host->cards())
                if (auto* title = qobject_cast<QLabel*>(card->title()); title && card->item()->isOpen())
                    titles << title->text();
        return titles;
    }
    ToastCard* toastTitled(const QString& title) const {
        if (ToastHost* host = window_->findChild<ToastHost*>())
            for (ToastCard* card : host->cards())
                if (auto* label = qobject_cast<QLabel*>(card->title());
                    label && label->text() == title && card->item()->isOpen())
                    return card;
        return nullptr;
    }
    // The client the editor's route was given.
    static Client openedClient() {
        for (const RouteMatch& match : RoutingService::router()->currentConfiguration())
            if (match.state.extra.canConvert<Client>()) return match.state.extra.value<Client>();
        return {};
    }
    static QString currentPath() {
        return RoutingService::router() ? RoutingService::router()->currentLocation().path() : QString();
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<RoutingFixture>();
    }
    void cleanup() {
        window_.reset();
        RoutingService::reset();
        Resp::isDark().add(false);
        fixture_->ui.banners.clear();
    }
    void cleanupTestCase() { fixture_.reset(); }

    // Left alone the prompt deletes nothing; "Yes" deletes and says so; a
    // refusal by the service keeps the client, is said in the service's
    // words and answers false, so the caller's page stays.
    void theDeletePromptDeletesOnlyOnYes_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("pressYes");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("left alone") << "manager" << false << false << false;
        QTest::newRow("yes") << "manager" << true << true << true;
        QTest::newRow("yes, refused to an employee") << "employee" << true << false << false;
    }
    void theDeletePromptDeletesOnlyOnYes() {
        QFETCH(QString, who);
        QFETCH(bool, pressYes);
        QFETCH(bool, answer);
        QFETCH(bool, deleted);
        const Client client = seededClient("d001", "Nadia", "Amrani");
        seed({client});
        QWidget* window = openRouter(who, "/home", 1400);
        QVERIFY(window);
        auto asking = ClientsPage::ask2DeleteClient(client, MyBuildContext(window));
        const QString question = "Do you want to delete the client Nadia Amrani?";
        QTRY_VERIFY(toastTitled(question));
        if (pressYes) qobject_cast<QPushButton*>(toastTitled(question)->closeButton())->click();
        QCOMPARE(awaitTask(std::move(asking), 6s), answer);
        QCOMPARE(stored(client.id), !deleted);
        QCOMPARE(openToasts().contains("The client Nadia Amrani is deleted"), deleted);
        const bool refused = pressYes && !deleted;
        QCOMPARE(fixture_->ui.banners.size(), refused ? 1 : 0);
        if (refused) QCOMPARE(fixture_->ui.banners.first().second, "no permission");
    }

    // The share sheet's code reads back as the client's link in both
    // brightnesses, with the handshake in its middle for a client without
    // an avatar.
    void theShareCodeReadsBackAsTheLink_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theShareCodeReadsBackAsTheLink() {
        QFETCH(bool, dark);
        Resp::isDark().add(dark);
        const Client client = seededClient("q001", "Samir", "Fodil");
        QWidget* window = openRouter("carrier", "/home", 1400);
        QVERIFY(window);
        ClientsPageState::showQrShareClient(MyBuildContext(window), client);
        ClientShareSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = window->findChild<ClientShareSheet*>()));
        QCOMPARE(sheet->title()->text(), "Share Link: Samir Fodil");
        QTRY_VERIFY(sheet->centreReady());
        ModalSheet* shown = nullptr;
        for (auto* candidate : window->findChildren<ModalSheet*>())
            if (candidate->content() == sheet) shown = candidate;
        QVERIFY(shown);
        QTRY_COMPARE(shown->progress(), 1.0);
        QCOMPARE(qrCodesIn(shown->sheet(), dark), QStringList{client.link().toString()});

        sheet->shareButton()->click();
        ShareDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<ShareDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), MyString::tr("Invite Link"));
        dialog->closeButton()->click();
    }

    // A new client opens in its editor under a fresh id: pushed on a
    // mobile screen, gone to elsewhere.
    void go2ClientPushesOnMobileOnly_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("mobile") << 500 << true;
        QTest::newRow("tablet") << 900 << false;
        QTest::newRow("desktop") << 1400 << false;
    }
    void go2ClientPushesOnMobileOnly() {
        QFETCH(int, width);
        QFETCH(bool, pushed);
        QWidget* window = openRouter("employee", "/clients", width);
        QVERIFY(window);
        const QString before = currentPath();
        auto going = ClientsPage::go2Client(MyBuildContext(window));
        QTRY_VERIFY(currentPath().startsWith("/clients/") && currentPath() != before);
        const QString id = currentPath().section('/', -1);
        QVERIFY(id.size() >= 16);
        if (!pushed) {
            QTRY_COMPARE(openedClient().id, id);
            QCOMPARE(awaitTask(std::move(going), 1s), std::nullopt);
            return;
        }
        // The pushed editor's result is what the call completes with.
        const Client saved = seededClient(id, "Nour", "Djebbar");
        RoutingService::router()->pop(QVariant::fromValue(saved));
        const std::optional<Client> result = awaitTask(std::move(going), 2s);
        QVERIFY(result);
        QCOMPARE(result->firstName, "Nour");
    }
};

QTEST_MAIN(ClientsPageTest)
#include "tst_clients_page.moc"
