#include <QLabel>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/roles/role_badge.h"
#include "pages/roles/role_picker_sheet.h"
#include "pages/roles/view_profile.h"
#include "routing/go_router.h"
#include "routing/page_name.h"
#include "shared/avatars/circle_tap_area.h"
#include "shared/avatars/user_avatar.h"
#include "shared/image_viewer.h"
#include "shared/one_line_label.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/support/interface_language.h"
#include "tests/support/language_switch.h"

using namespace testing;

namespace {

// A person as the roles page hands them over, with what a case leaves out.
User person(const QString& uid) {
    User user{.uid = uid};
    user.firstName = "Yacine";
    user.lastName = "Haddad";
    user.email = "yacine@feu-stop.dz";
    user.phoneNumber = "+213661234567";
    user.address =
        Address{.geopoint = {36.7, 3.1}, .place_id = 4, .display_name = QString("Rue Didouche, Alger")};
    user.occupation = "Technicien";
    user.dateOfBirth = engine::DateTime::local(1990, 4, 3);
    user.createdAt = engine::DateTime::local(2024, 11, 20);
    return user;
}

}  // namespace

// The profile of a person of "Feu Stop" as the roles page opens it, in the
// app's router on a whole temporary back end.
class ViewProfileTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    std::unique_ptr<StaffPageFixture> fixture_;
    std::unique_ptr<QWidget> window_;

    // The profile of the person opened from the roles page, for the member.
    ViewProfileState* open(const std::optional<User>& shown, const QString& who = "manager",
                           int width = 1400) {
        if (!fixture_->enter(who, "s1")) return nullptr;
        if (!shown) {
            // Reached by its location alone.
            window_ = showAppRouter(window_, "/roles/someone", width);
        } else {
            window_ = showAppRouter(window_, "/roles", width);
            // Pushed over the roles page, as the page itself pushes it.
            const bool atRoles = QTest::qWaitFor(
                [&] {
                    auto* roles = window_->findChild<QWidget*>("RolesPage");
                    return currentPath() == "/roles" && roles && roles->isVisible();
                },
                10000);
            if (!atRoles) return nullptr;
            PageName::NavigationOptions options;
            options.extra = QVariant::fromValue(*shown);
            options.pathParameters.insert("employeeId", shown->uid);
            engine::detach(PageName(PageName::viewProfile).pushNamed(options));
        }
        new ToastHost(window_.get());
        ViewProfileState* page = nullptr;
        const bool shownNow = QTest::qWaitFor(
            [&] {
                page = window_->findChild<ViewProfileState*>();
                return page && page->isVisible();
            },
            10000);
        return shownNow ? page : nullptr;
    }

private slots:
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<StaffPageFixture>();
    }
    void cleanup() {
        // Every page pushed is closed and gone, so the pushes that opened them end.
        if (GoRouter* router = RoutingService::router()) {
            for (int i = 0; i < 5 && router->canPop(); ++i) {
                router->pop();
                QTest::qWait(50);
            }
            QTRY_VERIFY(!window_->findChild<ViewProfileState*>() && !window_->findChild<ImageViewer*>());
        }
        window_.reset();
        RoutingService::reset();
    }
    void cleanupTestCase() { fixture_.reset(); }

    void withoutAPerson() {
        ViewProfileState* page = open(std::nullopt);
        QVERIFY(page);
        QCOMPARE(page->title()->text(), QString("User Profile"));
        QVERIFY(page->notFound()->isVisible());
        QCOMPARE(page->notFound()->text(), QString("User not found"));
        QVERIFY(!page->card());
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        QTRY_COMPARE(currentPath(), QString("/roles"));
    }

    void sections_data() {
        QTest::addColumn<User>("shown");
        QTest::addColumn<QStringList>("contact");   // the contact rows; empty: no section
        QTest::addColumn<QStringList>("personal");  // the personal rows
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("status");

        const QString id = "p-1";
        QTest::newRow("everything") << person(id) << QStringList({"Email", "Phone Number", "Address"})
                                    << QStringList(
                                           {"Occupation", "Date of Birth", "Joined on", "Account Status"})
                                    << "Rue Didouche, Alger"
                                    << "Active";
        User bare{.uid = id};
        bare.firstName = "Sami";
        bare.active = false;
        QTest::newRow("nothing but the status")
            << bare << QStringList() << QStringList{"Account Status"} << QString() << "Inactive";
        User nameless = person(id);
        nameless.address->display_name.reset();
        nameless.email.reset();
        nameless.occupation = "";
        QTest::newRow("address without a name, empty occupation")
            << nameless << QStringList({"Phone Number", "Address"})
            << QStringList({"Date of Birth", "Joined on", "Account Status"}) << QString() << "Active";
        User emptyPhone{.uid = id};
        emptyPhone.phoneNumber = "";
        QTest::newRow("an empty phone number still counts")
            << emptyPhone << QStringList{"Phone Number"} << QStringList{"Account Status"} << QString()
            << "Active";
    }
    // The rows each section shows for what the person has.
    void sections() {
        QFETCH(User, shown);
        QFETCH(QStringList, contact);
        QFETCH(QStringList, personal);
        QFETCH(QString, address);
        QFETCH(QString, status);
        ViewProfileState* page = open(shown);
        QVERIFY(page);
        QCOMPARE(page->title()->text(), shown.displayName());
        QCOMPARE(page->contactSection()->isVisible(), !contact.isEmpty());
        for (const QString key : {"Email", "Phone Number", "Address"})
            QCOMPARE(page->infoTile(key) != nullptr, contact.contains(key));
        for (const QString key : {"Occupation", "Date of Birth", "Joined on", "Account Status"})
            QCOMPARE(page->infoTile(key) != nullptr, personal.contains(key));
        if (contact.contains("Address")) QCOMPARE(page->infoValue("Address"), address);
        QCOMPARE(page->infoValue("Account Status"), status);
        if (personal.contains("Date of Birth")) {
            QCOMPARE(page->infoValue("Date of Birth"), QString("03-04-1990"));
            QCOMPARE(page->infoValue("Joined on"), QString("20-11-2024"));
        }
        QTRY_COMPARE(page->avatarFrame()->width(), 128);
    }

    // The e-mail and the phone number are set apart to read left to right:
    // in Arabic "+213..." keeps its plus sign before the digits.
    void contactValuesReadLeftToRight_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void contactValuesReadLeftToRight() {
        QFETCH(QString, language);
        testing::useInterfaceLanguage(language);
        const User shown = person("p-4");
        ViewProfileState* page = open(shown);
        QVERIFY(page);
        // The stored text exactly, so copying it takes no invisible marks along.
        QCOMPARE(page->infoValue("Email"), *shown.email);
        QCOMPARE(page->infoValue("Phone Number"), *shown.phoneNumber);
        for (const QString key : {"Email", "Phone Number"}) {
            auto* value = page->infoTile(key)->findChild<QLabel*>("infoTileValue");
            QVERIFY(value);
            QCOMPARE(value->layoutDirection(), Qt::LeftToRight);
            // Still at the start of the reading side, as the caption above it: right in Arabic.
            auto* caption = page->infoTile(key)->findChild<QLabel*>("infoTileLabel");
            QVERIFY(caption);
            if (language == "ar")
                QCOMPARE(value->geometry().right(), caption->geometry().right());
            else
                QCOMPARE(value->geometry().left(), caption->geometry().left());
        }
        testing::useInterfaceLanguage("en");
    }

    // Without a picture the avatar does nothing; with one it opens the viewer.
    void avatarOpensThePicture() {
        ViewProfileState* page = open(person("p-2"));
        QVERIFY(page);
        QTRY_COMPARE(page->avatarFrame()->width(), 128);
        QTest::mouseClick(page->avatar(), Qt::LeftButton);
        QTest::qWait(200);
        QCOMPARE(currentPath(), QString("/roles/p-2"));

        User pictured = person("p-3");
        pictured.avatar = "http://127.0.0.1:9/avatar.png";
        page = open(pictured);
        QVERIFY(page);
        QTRY_COMPARE(page->avatarFrame()->width(), 128);
        QTest::mouseClick(page->avatar()->tapArea(), Qt::LeftButton);
        QTRY_COMPARE(currentPath(), QString("/imageViewer"));
    }

    // The badge shows the role in the current store and, for managers and
    // above, opens the role picker; the profile's Arabic reads right to left.
    void roleBadge_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("language");
        QTest::newRow("manager") << "manager"
                                 << "en";
        QTest::newRow("owner in Arabic") << "owner"
                                         << "ar";
    }
    void roleBadge() {
        QFETCH(QString, who);
        QFETCH(QString, language);
        language_.use(language);
        const QString carrier = fixture_->uids.value("carrier");
        User shown = person(carrier);
        ViewProfileState* page = open(shown, who);
        QVERIFY(page);
        QCOMPARE(page->badge()->shownRole(), std::optional<Role>(Role::carrier));
        QVERIFY(page->badge()->opensPicker());
        QTest::mouseClick(page->badge(), Qt::LeftButton);
        RolePickerSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = window_->findChild<RolePickerSheet*>()));
        QCOMPARE(sheet->user().uid, carrier);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!window_->findChild<RolePickerSheet*>());
        language_.use("en");
    }
};

QTEST_MAIN(ViewProfileTest)
#include "tst_view_profile.moc"
