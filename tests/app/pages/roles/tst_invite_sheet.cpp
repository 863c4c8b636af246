#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

#include "engine/async/first_where.h"
#include "engine/log_redaction.h"
#include "extensions/my_string.h"
#include "host/single_instance.h"
#include "mixin/my_build_context.h"
#include "pages/roles/invite_qr_sheet.h"
#include "pages/roles/invite_sheet.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/deep_links/deep_links_plugin_impl.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "routing/navigator.h"
#include "routing/page_forms/modal_barrier.h"
#include "services/dynamic_link_service.h"
#include "services/resp.h"
#include "services/roles_service.h"
#include "services/update/new_version.h"
#include "services/uri_extension.h"
#include "shared/modal_sheet.h"
#include "shared/qr_code_view.h"
#include "shared/share_dialog.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "tests/app/routing/app_router_window.h"
#include "tests/app/routing/routing_fixture.h"
#include "tests/backend/writes.h"
#include "tests/support/desktop_share.h"
#include "tests/support/icon_text_buttons.h"
#include "tests/support/interface_language.h"
#include "utils/platform_plugins.h"
#include "widgets/theme_service.h"

using namespace testing;

namespace {

// Every message of the run as the log receives it, secrets already redacted.
QStringList& loggedLines() {
    static QStringList lines;
    return lines;
}
QtMessageHandler testOutput = nullptr;
void keepLoggedLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    loggedLines() << message;
    if (testOutput) testOutput(type, context, message);
}

// The texts of the QR codes in the widget as drawn; dark codes on light are
// read as they are, light on dark once inverted, as phone cameras read them.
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

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

QStringList roleNames(const QList<Role>& roles) {
    QStringList names;
    for (const Role role : roles) names << role.name();
    return names;
}

}  // namespace

// The invitation sheets over the app's router, for members of every role of
// "Feu Stop" on a whole temporary back end; the links they make handed to a
// running program as a later start of it hands them over.
class InviteSheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir runtimeDir;
    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<plugins::DeepLinksPluginImpl> links;
    std::unique_ptr<host::SingleInstance> running;
    std::optional<testing::DesktopShare> share;

    QString uid(const QString& name) const { return fixture->uids.value(name); }

    // An account of its own, with the profile the sign-in service leaves.
    void addAccount(const QString& name) {
        const QString email = name + "@feu-stop.dz";
        const QString id = fixture->backend->device().signUp(email);
        fixture->emails.insert(name, email);
        fixture->uids.insert(name, id);
        fixture->commitOutside(
            {merge("users/" + id, {{"uid", id}, {"stores", QVariantMap()}, {"invites", QVariantMap()}}),
             merge("users/" + id, {{"active", true}, {"requestDelete", false}})});
    }

    // The account's place in the store, read from both sides.
    QString membership(const QString& storeId, const QString& name) {
        const QVariantMap store = fixture->storedDocument("stores/" + storeId).value_or(QVariantMap());
        const QVariantMap user = fixture->storedDocument("users/" + uid(name)).value_or(QVariantMap());
        const QVariant member = store.value("employees").toMap().value(uid(name));
        const QVariant invited = store.value("invites").toMap().value(uid(name));
        if (member != user.value("stores").toMap().value(storeId) ||
            invited != user.value("invites").toMap().value(storeId))
            return "sides disagree";
        if (member.isValid()) return "member " + member.toString();
        if (invited.isValid()) return "invited " + invited.toString();
        return "none";
    }

    // The member in the app's router, "Feu Stop" chosen, with the app's toasts.
    bool openApp(const QString& who, int width = 1400) {
        if (!fixture->enter(who, "s1")) return false;
        window = showAppRouter(window, "/roles", width);
        ToastHost::install(window.get());
        return QTest::qWaitFor([] { return RoutingService::router()->currentLocation().isValid(); }, 5000);
    }

    // A plain shown window with the app's toasts, for a member without a store.
    void openWindow() {
        window.reset();
        RoutingService::reset();
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        window->show();
        ToastHost::install(window.get());
    }

    // Where the roles page hands the sheet its context.
    QWidget* context() const { return RoutingService::router()->rootNavigator(); }

    template <class Content>
    Content* shown() const {
        for (auto* sheet : window->findChildren<ModalSheet*>())
            if (auto* content = qobject_cast<Content*>(sheet->content()); content && !sheet->leaving())
                return content;
        return nullptr;
    }

    ModalSheet* sheetOf(QWidget* content) const {
        for (auto* sheet : window->findChildren<ModalSheet*>())
            if (sheet->content() == content) return sheet;
        return nullptr;
    }

    QPushButton* rowOf(InviteSheet* sheet, Role role) const {
        const qsizetype at = sheet->roles().indexOf(role);
        return at < 0 ? nullptr : sheet->rows().at(at);
    }

    // "success: Link copied to clipboard": the toasts on the window, top first.
    QStringList toasts() const {
        QStringList shown;
        ToastHost* host = ToastHost::of(window.get());
        if (!host) return shown;
        for (ToastCard* card : host->cards()) {
            const auto* title = qobject_cast<const QLabel*>(card->title());
            static const char* kinds[] = {"success", "info", "warning", "error"};
            shown << QString::fromLatin1(kinds[int(card->look().kind)]) + ": " + (title ? title->text() : "");
        }
        return shown;
    }

    // The running program's links: the deep-links plugin beside the back
    // end's bridges, fed by hand-overs, and the app handling what arrives.
    bool handleLinks() {
        links = std::make_unique<plugins::DeepLinksPluginImpl>(std::nullopt);
        Device& device = fixture->backend->device();
        PlatformPlugins::install(
            {links.get(), nullptr, &device.database(), nullptr, &device.signIn(), nullptr, &device.files()});
        running = std::make_unique<host::SingleInstance>(runtimeDir.filePath("tavok-links"));
        connect(running.get(), &host::SingleInstance::handOverReceived, running.get(),
                [plugin = links.get()](const QString& link) { plugin->handOver(link); });
        if (!running->listen()) return false;
        awaitTask(DynamicLinkService::handleDynamicLink());
        return true;
    }

    // A later start of the program with the link; true once the running one received it.
    bool handOver(const QString& link) {
        QSignalSpy received(running.get(), &host::SingleInstance::handOverReceived);
        host::SingleInstance later(runtimeDir.filePath("tavok-links"));
        return later.handOver(link) && QTest::qWaitFor([&] { return received.size() == 1; }, 5000);
    }

    // A link as the owner's invite sheet makes it for "Feu Stop".
    QUrl ownersLink(Role role) {
        if (!fixture->enter("owner", "s1")) return {};
        return awaitTask(DynamicLinkService::generateStoreInvite(role, Store{.id = "s1"}));
    }

    static QString refusedLinkText() {
        return MyString::tr("This invitation link is not valid or has already been used");
    }

private slots:
    void initTestCase() {
        QVERIFY(runtimeDir.isValid());
        testOutput = qInstallMessageHandler(keepLoggedLine);
        // As the program runs: secrets are redacted before any log gets them.
        engine::installLogRedaction();
        fixture = std::make_unique<RoutingFixture>();
        for (const QString name : {"opener", "first", "stranger"}) addAccount(name);
    }
    void cleanupTestCase() {
        cleanup();
        fixture.reset();
        qInstallMessageHandler(testOutput);
    }
    void init() { share.emplace(); }
    void cleanup() {
        window.reset();
        RoutingService::reset();
        AppServices::current().laterLinks().cancel();
        fixture->backend->device().install();
        running.reset();
        links.reset();
        QGuiApplication::clipboard()->clear();
        share.reset();
    }

    // Roles up to the inviter's own, never owner; someone below manager is told no.
    void theSheetOffersRolesUpToTheInvitersOwn_data() {
        QTest::addColumn<QString>("inviter");
        QTest::addColumn<QStringList>("offered");
        const QStringList all{"carrier", "employee", "manager", "admin"};
        QTest::newRow("owner") << "owner" << all;
        QTest::newRow("admin") << "admin" << all;
        QTest::newRow("manager") << "manager" << QStringList{"carrier", "employee", "manager"};
        QTest::newRow("employee") << "employee" << QStringList();
    }
    void theSheetOffersRolesUpToTheInvitersOwn() {
        QFETCH(QString, inviter);
        QFETCH(QStringList, offered);
        QVERIFY(openApp(inviter));
        showInviteSheet(context());
        InviteSheet* sheet = shown<InviteSheet>();
        if (offered.isEmpty()) {
            QVERIFY(!sheet);
            QCOMPARE(toasts(), QStringList{"error: " + MyString::tr("No permission to invite employees")});
            return;
        }
        QVERIFY(sheet);
        QCOMPARE(sheet->title()->text(), MyString::tr("Invite Employee"));
        QCOMPARE(roleNames(sheet->roles()), offered);
        // Each row names its role as the staff screens do.
        QStringList rowTexts, expected;
        for (QPushButton* row : sheet->rows()) rowTexts << row->text();
        for (const QString& name : offered) expected << name.left(1).toUpper() + name.mid(1);
        QCOMPARE(rowTexts, expected);
    }

    // The whole way: the owner picks manager; the link is copied, said so,
    // drawn as a QR code that reads back as the link, and shared as it is;
    // handed to a running program signed in as someone else, it records the
    // invitation, which they accept to become manager. The token never
    // reaches the log.
    void anOwnerInvitesAManagerWhoJoinsThroughTheLink() {
        loggedLines().clear();
        QVERIFY(openApp("owner"));
        showInviteSheet(context());
        InviteSheet* sheet = shown<InviteSheet>();
        QVERIFY(sheet);
        QTest::mouseClick(rowOf(sheet, Role::manager), Qt::LeftButton);

        QTRY_VERIFY(shown<InviteQrSheet>());
        QVERIFY(!shown<InviteSheet>());
        InviteQrSheet* qr = shown<InviteQrSheet>();
        const QString link = clipboardText();
        QCOMPARE(qr->link(), link);
        QCOMPARE(qr->title()->text(), MyString::tr("Invite Link") + ": (Manager)");
        QCOMPARE(toasts(), QStringList{"success: " + MyString::tr("Link copied to clipboard")});
        // The listing link, its own "id" kept, with one store and one role and the token.
        const QUrl url(link);
        QVERIFY(DynamicLinkService::isListingLink(url));
        QCOMPARE(QUrlQuery(url).queryItemValue("id"), NewVersion::packageName());
        QCOMPARE(UriExtension::storeInvite(url), (QMap<QString, Role>{{"s1", Role::manager}}));
        const QString token = UriExtension::storeInviteToken(url);
        QVERIFY(token.size() >= 16);

        ModalSheet* qrSheet = sheetOf(qr);
        QTRY_COMPARE(qrSheet->progress(), 1.0);
        QCOMPARE(qrCodesIn(qrSheet->sheet(), false), QStringList{link});

        QTest::mouseClick(qr->shareButton(), Qt::LeftButton);
        ShareDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<ShareDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), MyString::tr("Invite Link"));
        QCOMPARE(dialog->findChild<QLabel*>("shareSubtitle")->text(), link);
        QGuiApplication::clipboard()->clear();
        dialog->copyButton()->click();
        QCOMPARE(clipboardText(), link);
        dialog->closeButton()->click();
        window.reset();
        RoutingService::reset();

        QVERIFY(fixture->signIn("opener"));
        QVERIFY(handleLinks());
        QVERIFY(handOver(link));
        QTRY_COMPARE(membership("s1", "opener"), QStringLiteral("invited manager"));

        // The store picker reads the store it is invited to, and accepts.
        auto reading = engine::firstWhere<std::optional<Store>>(
            StoreService::getStoreStream("s1"), [](const std::optional<Store>& s) { return s.has_value(); },
            std::chrono::seconds(5));
        const std::optional<Store> store = awaitTask(std::move(reading));
        awaitTask(RolesService::acceptInvite(*store, Role::manager));
        QCOMPARE(membership("s1", "opener"), QStringLiteral("member manager"));

        for (const QString& line : loggedLines()) QVERIFY2(!line.contains(token), qPrintable(line));
    }

    // The code reads back as the link in both brightnesses; narrower than
    // 360, the box takes the whole width.
    void theQrCodeReadsBackAsTheLink_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("boxSide");
        QTest::newRow("light, wide") << false << 1400 << 360;
        QTest::newRow("light, narrower than the box") << false << 320 << 320;
        QTest::newRow("dark, wide") << true << 1400 << 360;
    }
    void theQrCodeReadsBackAsTheLink() {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(int, boxSide);
        const QUrl link = ownersLink(Role::carrier);
        QVERIFY(link.isValid());
        Resp::isDark().add(dark);
        ThemeService::apply(*qApp, ThemeService::generateTheme(width > 600));
        QVERIFY(openApp("owner", width));

        showInviteQrShare(context(), link.toString(QUrl::FullyEncoded), Role::carrier);
        InviteQrSheet* qr = shown<InviteQrSheet>();
        QVERIFY(qr);
        ModalSheet* sheet = sheetOf(qr);
        QTRY_COMPARE(sheet->progress(), 1.0);
        QCOMPARE(qr->codeFrame()->size(), QSize(boxSide, boxSide));
        const int inset = InviteQrSheet::kCodeInset;
        QCOMPARE(qr->code()->geometry(),
                 qr->codeFrame()->contentsRect().marginsRemoved(QMargins(inset, inset, inset, inset)));
        QVERIFY(!qr->code()->embeddedImage().isNull());
        const QStringList read = qrCodesIn(sheet->sheet(), dark);

        Resp::isDark().add(false);
        ThemeService::apply(*qApp, ThemeService::generateTheme(true));
        QCOMPARE(read, QStringList{link.toString(QUrl::FullyEncoded)});
    }

    // The share button keeps its icon beside its label, first in reading
    // order, in Arabic as in English.
    void qrSheetIconsSitBesideTheirLabels_data() { addLanguageRows({"ar", "en"}); }
    void qrSheetIconsSitBesideTheirLabels() {
        QFETCH(QString, language);
        const QUrl link = ownersLink(Role::carrier);
        QVERIFY(link.isValid());
        useInterfaceLanguage(language);
        QVERIFY(openApp("owner", 1400));
        showInviteQrShare(context(), link.toString(QUrl::FullyEncoded), Role::carrier);
        InviteQrSheet* qr = shown<InviteQrSheet>();
        QVERIFY(qr);
        QTRY_COMPARE(sheetOf(qr)->progress(), 1.0);
        const Qt::LayoutDirection direction = directionOf(language);
        QTRY_COMPARE(qr->layoutDirection(), direction);
        const QStringList faults = iconTextButtonFaults(qr, direction);
        useInterfaceLanguage("en");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Closed without a choice: no link, nothing copied, nothing said.
    void closingTheSheetMakesNoLink_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("a click beside the sheet") << false;
    }
    void closingTheSheetMakesNoLink() {
        QFETCH(bool, byEscape);
        QVERIFY(openApp("admin"));
        showInviteSheet(context());
        InviteSheet* sheet = shown<InviteSheet>();
        QVERIFY(sheet);
        ModalSheet* modal = sheetOf(sheet);
        QTRY_COMPARE(modal->progress(), 1.0);
        const QPointer<ModalSheet> alive(modal);
        if (byEscape)
            QTest::keyClick(rowOf(sheet, Role::admin), Qt::Key_Escape);
        else
            QTest::mouseClick(modal->barrier(), Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(10, 10));
        QTRY_VERIFY(!alive);
        QTest::qWait(300);
        QVERIFY(!shown<InviteQrSheet>());
        QCOMPARE(clipboardText(), QString());
        QCOMPARE(toasts(), QStringList());
    }

    // The store was left while the sheet stood open: no link can be made
    // for it, the banner says why, and nothing is copied or shown.
    void aLinkThatCannotBeMadeShowsWhy() {
        QVERIFY(openApp("manager"));
        showInviteSheet(context());
        InviteSheet* sheet = shown<InviteSheet>();
        QVERIFY(sheet);
        StoreService::changeLocalStoreID("");
        QTRY_VERIFY(!StoreService::store().value().value_or(std::nullopt));

        QTest::mouseClick(rowOf(sheet, Role::manager), Qt::LeftButton);
        QTRY_COMPARE(toasts(), QStringList{"error: " + MyString::tr("No store selected")});
        QTest::qWait(300);
        QVERIFY(!shown<InviteQrSheet>());
        QCOMPARE(clipboardText(), QString());
    }

    // Links that name the store and a role without a token it issued for
    // them, or whose token another account already spent, grant nothing and
    // the person who opened them is told so.
    void craftedOrReusedLinksGrantNothingAndSaySo_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("no token") << "none";
        QTest::newRow("made-up token") << "made-up";
        QTest::newRow("token of an employee invitation") << "employee";
        QTest::newRow("token another account spent") << "spent";
    }
    void craftedOrReusedLinksGrantNothingAndSaySo() {
        QFETCH(QString, token);
        QUrl link = ownersLink(token == "spent" ? Role::admin : Role::employee);
        QVERIFY(link.isValid());
        if (token == "spent") {
            QVERIFY(fixture->signIn("first"));
            awaitTask(RolesService::handleFirstInviteLink(link));
            QCOMPARE(membership("s1", "first"), QStringLiteral("invited admin"));
        } else {
            // The owner's invitation, rewritten to make its opener an admin.
            QUrlQuery query(link);
            const QString issued = UriExtension::storeInviteToken(link);
            query.removeAllQueryItems("invite");
            query.removeAllQueryItems("inviteToken");
            query.addQueryItem("invite", QUrl::toPercentEncoding(R"({"s1":"admin"})"));
            if (token == "made-up")
                query.addQueryItem("inviteToken", "bm90LWEtcmVhbC10b2tlbi1hdC1hbGwtMTIzNDU2Nzg");
            if (token == "employee") query.addQueryItem("inviteToken", issued);
            link.setQuery(query);
        }
        const QVariantMap storeBefore = *fixture->storedDocument("stores/s1");
        QVERIFY(fixture->signIn("stranger"));
        openWindow();
        QVERIFY(handleLinks());

        QVERIFY(handOver(link.toString(QUrl::FullyEncoded)));
        QTRY_COMPARE(toasts(), QStringList{"error: " + refusedLinkText()});
        QCOMPARE(membership("s1", "stranger"), QStringLiteral("none"));
        QCOMPARE(*fixture->storedDocument("stores/s1"), storeBefore);
    }
};

QTEST_MAIN(InviteSheetTest)
#include "tst_invite_sheet.moc"
