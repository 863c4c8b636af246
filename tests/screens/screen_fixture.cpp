/*
 * Builds the shared data the screens are rendered on: a temporary back end, the app's services
 * talking to it, and a signed-up owner whose store holds clients, products and requests in
 * different statuses. The constructor fills it in a fixed order, and apart from the seeded store
 * the data goes through the app's own services. Requests name clients and products by list
 * position, so those lists come first. A screen that needs the owner signed out uses
 * signOutUntilGone, and awaitStore then waits for the store to be back.
 */
#include "tests/screens/screen_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <stdexcept>

#include "backend/functions_server.h"
#include "engine/local_settings.h"
#include "models/store.h"
#include "services/app_model_services.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "tests/support/await_task.h"
#include "utils/assets.h"

namespace {

const QString kOwnerEmail = QStringLiteral("amina.haddad@feu-stop.dz");
const QString kPassword = QStringLiteral("a-Passw0rd-1");
// More than a full day, so a moved request was created on an earlier calendar day than its move.
constexpr std::chrono::hours kTakenBeforeMoving{26};

// Counts whole 24-hour steps from this moment, so -20 gives the time 480 hours ago.
engine::DateTime daysFromToday(int days) {
    return engine::DateTime::now().add(std::chrono::hours(24 * days));
}

// Keeps the event loop running while it waits, which the streams need to deliver their values.
// After 10 seconds it throws, with what as the end of the message.
void waitUntil(const std::function<bool()>& holds, const char* what) {
    if (!QTest::qWaitFor(holds, 10000)) throw std::runtime_error(std::string("screen fixture: ") + what);
}

Client client(const QString& id, const QString& firstName, const QString& lastName, const QString& phone,
              int capacity, const engine::DateTime& createdAt) {
    Client made = Client::empty(id);
    made.firstName = firstName;
    made.lastName = lastName;
    made.phoneNumber = phone;
    made.fireExtinguisherCapacity = capacity;
    made.createdAt = createdAt;
    return made;
}

// The stock is the quantity of a single purchase lot: p-abc6 sells at 3000 and has one lot of 40
// bought at 2000.
Product product(const QString& id, const QString& name, int price, int cost, int stock,
                const engine::DateTime& createdAt) {
    Product made = Product::empty(QStringLiteral("DZD"), id);
    made.name = name;
    made.brand = QStringLiteral("Feu Stop");
    made.prices = {Price{.value = price, .quantity = 1, .unit = std::nullopt}};
    made.purchasePrices = {Price{.value = cost, .quantity = stock, .unit = std::nullopt}};
    made.expirationDuration = std::chrono::hours(24 * 365);
    made.isActive = true;
    made.createdAt = createdAt;
    return made;
}

}  // namespace

// The order is a chain of needs: the services take the back end's address, the store is seeded
// with the uid from the sign-up, and the requests use the saved clients and products. If a step
// throws, the destructor does not run, only those of the members already made.
ScreenFixture::ScreenFixture() {
    if (!settingsDir_.isValid()) throw std::runtime_error("screen fixture: no temporary folder");
    engine::LocalSettings::setInstance(
        std::make_shared<engine::IniSettings>(settingsDir_.filePath(QStringLiteral("settings.ini"))));
    Assets::setRoot(TAVOK_BUILT_ASSETS);
    backend_ = std::make_unique<testing::TemporaryBackend>();
    printing_ = std::make_unique<testing::PrintingPluginInPlace>();
    services_ = std::make_unique<testing::AppServicesFixture>(backend_->functions().baseUrl());
    AppModelServices::install();
    signUpOwner();
    openStore();
    addClients();
    addProducts();
    addRequests();
}

ScreenFixture::~ScreenFixture() {
    // The services end before the back end they talk to.
    services_.reset();
    printing_.reset();
    backend_.reset();
}

void ScreenFixture::signUpOwner() {
    testing::awaitTask(AuthService::emailSignUp(kOwnerEmail, QStringLiteral("Amina"),
                                                QStringLiteral("Haddad"), kPassword,
                                                QStringLiteral("+213550123456")));
    // The stream's value is an optional in an optional: the outer one is empty before anything
    // arrives, the inner one when there is no user. Both count as not there yet, and the uid is
    // read only after the wait.
    waitUntil([] { return AuthService::userStream().value().value_or(std::nullopt).has_value(); },
              "the owner's profile did not arrive");
    ownerUid_ = *AuthService::uid();
}

QString ScreenFixture::ownerEmail() const {
    return kOwnerEmail;
}

// The sign-out lasts as long as the holder, which must be destroyed before this fixture because
// the connected function uses it.
void ScreenFixture::signOutUntilGone(QObject* holder) {
    // As the app signs out, so the owner's streams end as they do there.
    testing::awaitTask(AuthService::signOut());
    waitUntil(
        [] {
            // An outer value holding no user means the stream has reported the sign-out; an empty
            // outer value only means it has said nothing yet.
            const auto user = AuthService::userStream().value();
            return !AuthService::isCurrentUserCache() && user && !*user;
        },
        "the owner did not sign out");
    // Runs inside the holder's destruction and does not wait for the store to load; awaitStore
    // does that.
    QObject::connect(holder, &QObject::destroyed, [this] {
        backend_->device().signIn(kOwnerEmail, kPassword);
        StoreService::changeLocalStoreID(QString::fromLatin1(kStoreId));
    });
}

// Unlike waitUntil, this returns quietly after 10 seconds even if the store has not come back.
void ScreenFixture::awaitStore() {
    QElapsedTimer waited;
    waited.start();
    const auto back = [] {
        const auto store = StoreService::store().value().value_or(std::nullopt);
        return store && store->id == QLatin1String(kStoreId);
    };
    while (!back() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A new store is founded on the server; its document and the owner's
// membership are written as the membership operations leave them.
void ScreenFixture::openStore() {
    Store store = Store::empty(QString::fromLatin1(kStoreId), QStringLiteral("DZD"));
    store.name = QStringLiteral("Feu Stop");
    store.email = QStringLiteral("contact@feu-stop.dz");
    store.phone = {QStringLiteral("+213550123456")};
    store.type = QStringLiteral("fire");
    backend_->seedStore(store.id, {{ownerUid_, QStringLiteral("owner")}}, store.json().toMap());
    StoreService::changeLocalStoreID(store.id);
    waitUntil(
        [] {
            // The owner's permission is awaited along with the id, so clients, products and
            // requests are saved only once the role is known.
            const auto current = StoreService::store().value().value_or(std::nullopt);
            return current && current->id == QLatin1String(kStoreId) && current->permission(Role::owner);
        },
        "the owner's store did not arrive");
}

void ScreenFixture::addClients() {
    // The plans in addRequests use positions in this list, so a new client goes at the end.
    clients_ = {
        client("c-nadia", "Nadia", "Kaci", "+213770123456", 6, engine::DateTime::utc(2025, 1, 12)),
        client("c-karim", "Karim", "Benali", "+213550234567", 9, engine::DateTime::utc(2025, 2, 3)),
        client("c-sarah", "Sarah", "Mansouri", "+213661345678", 2, engine::DateTime::utc(2025, 3, 21)),
        client("c-youcef", "Youcef", "Belkacem", "+213540456789", 50, engine::DateTime::utc(2025, 4, 8)),
        client("c-lina", "Lina", "Amrani", "+213790567890", 6, engine::DateTime::utc(2025, 5, 30)),
    };
    for (const Client& made : clients_) testing::awaitTask(StoreService::updateClient(made));
}

void ScreenFixture::addProducts() {
    products_ = {
        product("p-abc6", "ABC 6 kg", 3000, 2000, 40, engine::DateTime::utc(2025, 1, 5)),
        product("p-abc9", "ABC 9 kg", 4200, 3000, 25, engine::DateTime::utc(2025, 1, 6)),
        product("p-co2", "CO2 2 kg", 4500, 3200, 12, engine::DateTime::utc(2025, 2, 14)),
        product("p-abc50", "ABC 50 kg", 28000, 21000, 4, engine::DateTime::utc(2025, 3, 1)),
    };
    for (const Product& made : products_)
        testing::awaitTask(StoreService::updateProduct(made, made.purchasePrices));
}

// Each request is taken as pending and then moved on, as the request page
// moves it, to the status it shows; finished ones expire in different stages.
void ScreenFixture::addRequests() {
    // client and product are positions in clients_ and products_.
    struct Plan {
        const char* id;
        int client;
        int product;
        RequestStatus status;
        int expiresInDays;  // done requests only
    };
    const QList<Plan> plans = {
        {"r-pending", 0, 0, RequestStatus::pending, 0},
        {"r-pending-2", 1, 1, RequestStatus::pending, 0},
        {"r-preparing", 2, 2, RequestStatus::preparing, 0},
        {"r-delivering", 3, 3, RequestStatus::delivering, 0},
        {"r-done-stable", 4, 0, RequestStatus::done, 200},
        {"r-done-warning", 0, 1, RequestStatus::done, 10},
        {"r-done-expired", 1, 0, RequestStatus::done, -20},
        {"r-refused", 2, 1, RequestStatus::refused, 0},
    };
    const std::optional<User> owner = AuthService::userStream().value().value_or(std::nullopt);
    for (const Plan& plan : plans) {
        // A reference, so the stock read back after a finished request is what later plans start
        // from: r-done-expired takes p-abc6 as r-done-stable left it. The request itself gets its
        // own copy.
        Product& stocked = products_[plan.product];
        ProductRequest taken = ProductRequest::fromOtherProperties(owner, clients_[plan.client],
                                                                   std::make_shared<Product>(stocked));
        taken.id = QString::fromLatin1(plan.id);
        // A capacity of 9 still gives 2; only Youcef's 50 gives 1, taken from the 4 in stock of
        // p-abc50.
        taken.setQuantity(clients_[plan.client].fireExtinguisherCapacity.toDouble() > 9 ? 1 : 2);
        StoreService::UpdateReqFlags created;
        created.createdAtNow = true;
        testing::awaitTask(StoreService::updateReq(std::nullopt, taken, created));
        // What the moves below start from: a save writes what changed since.
        const ProductRequest asStored = taken;
        // Taken a day before it moves on, as a store's requests are: the
        // delivery times read in hours, not in the milliseconds this set-up
        // takes. The first move writes it.
        if (plan.status != RequestStatus::pending)
            taken.createdAt = engine::DateTime::now().subtract(kTakenBeforeMoving);

        ProductRequest moved = taken;
        StoreService::UpdateReqFlags stamps;
        // Delivering and done requests pass through preparing first, so they carry an accept date
        // and are saved three times in all. A refused one skips this and is saved twice.
        if (plan.status != RequestStatus::pending && plan.status != RequestStatus::refused) {
            ProductRequest::Changes accepted;
            accepted.status = RequestStatus::preparing;
            accepted.acceptDate = engine::DateTime::now();
            moved = moved.copyWith(accepted);
            stamps.acceptDate = true;
            testing::awaitTask(StoreService::updateReq(asStored, moved, stamps));
        }
        if (plan.status == RequestStatus::pending || plan.status == RequestStatus::preparing) {
            requests_ << moved;
            continue;
        }
        ProductRequest::Changes next;
        next.status = plan.status;
        StoreService::UpdateReqFlags nextStamps;
        if (plan.status == RequestStatus::done) {
            next.expirationDate = daysFromToday(plan.expiresInDays);
            next.doneDate = engine::DateTime::now();
            nextStamps.doneDate = true;
        }
        if (plan.status == RequestStatus::refused) {
            next.refusedDate = engine::DateTime::now();
            nextStamps.refusedDate = true;
        }
        // A refused request has had no move yet, so its earlier creation date is still unsaved.
        // Comparing with moved, which already holds that date, would leave it out of the save.
        const ProductRequest previous = plan.status == RequestStatus::refused ? asStored : moved;
        moved = moved.copyWith(next);
        testing::awaitTask(StoreService::updateReq(previous, moved, nextStamps));
        // Finishing took the quantity off a lot of the product as stored.
        if (plan.status == RequestStatus::done) {
            stocked = *testing::awaitTask(StoreService::getProductById(stocked.id));
            // Only the copy kept in requests_ gets the new stock; nothing is saved here.
            moved = moved.copyWith({.prod = std::make_shared<Product>(stocked)});
        }
        requests_ << moved;
    }
}
