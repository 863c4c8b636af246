/*
 * Ages a mail code and a store invitation past their limits with a clock the test controls, closes
 * the stores, then opens them again on the same folder and looks at what is left. The first
 * opening creates the data and the second one purges it, so both have to share the folder and the
 * clock. The error code tells a code that is merely too old from one whose record is gone.
 */
#include <QtTest>

#include "tests/backend/account_testing.h"
#include "tests/support/quick_password_cost.h"

#include "backend/backend_stores.h"
#include "backend/document_store.h"
#include "backend/store_invitations.h"

using backend::BackendSetup;
using backend::BackendStores;

// Expired mail codes and store invitations are removed when the back end
// opens (and daily after); live ones stay usable.
class ExpiredPurgeTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The clock lambda reads this member at each call, so raising it also ages what an open store
    // already holds.
    qint64 now_ = 1'000'000;

    std::unique_ptr<BackendStores> open() {
        return std::make_unique<BackendStores>(BackendSetup{dir_.filePath("documents.sqlite"), dir_.path(),
                                                            [this] { return now_; },
                                                            testing::quickPasswordCost()});
    }
    // Expects exactly one waiting mail. With none or several it returns a null string, which the
    // isEmpty check in the test turns into a failure.
    QString mailedCode() {
        const auto mails = accountTesting::takeMails(dir_.path());
        return mails.size() == 1 ? mails.first().query("oobCode") : QString();
    }
    // Commits the document directly, so the test chooses the expiry itself.
    static void invite(BackendStores& stores, const QString& token, qint64 expires) {
        stores.documents().commit(
            {{engine::db::WriteKind::Set,
              backend::StoreInvitations::documentPathOf(token),
              {{"storeId", "s1"}, {"role", "employee"}, {"inviter", "u1"}, {"expires", expires}}}});
    }

private slots:
    void openingRemovesWhatExpiredAndKeepsWhatLives() {
        QString expiredCode, liveCode;
        {
            auto stores = open();
            const QString uid = stores->accounts().signUp("amel@feu-stop.dz", "secret1").uid;
            stores->accounts().sendEmailVerification(uid, {});
            expiredCode = mailedCode();
            invite(*stores, "expired", now_ + 60);
            invite(*stores, "live", now_ + 7200);

            // Steps exactly one lifetime, so the boundary itself already counts as expired. The
            // 7200 of the live invitation has to be larger than this step.
            now_ += backend::AccountStore::actionCodeLifetime;
            stores->accounts().sendEmailVerification(uid, {});
            liveCode = mailedCode();
            QVERIFY(!expiredCode.isEmpty() && !liveCode.isEmpty());
            // Before the purge an expired code is still known, as expired.
            QCOMPARE(accountTesting::errorCode([&] { stores->accounts().applyActionCode(expiredCode); }),
                     QString("expired-action-code"));
        }

        // The inner scope has destroyed the first stores, so this opening finds their data at the
        // later time.
        auto stores = open();
        QCOMPARE(accountTesting::errorCode([&] { stores->accounts().applyActionCode(expiredCode); }),
                 QString("invalid-action-code"));
        QVERIFY(!stores->documents().get(backend::StoreInvitations::documentPathOf("expired")));
        QVERIFY(backend::StoreInvitations(stores->documents()).find("live", now_));
        QCOMPARE(accountTesting::errorCode([&] { stores->accounts().applyActionCode(liveCode); }), QString());
    }
};

QTEST_GUILESS_MAIN(ExpiredPurgeTest)
#include "tst_expired_purge.moc"
