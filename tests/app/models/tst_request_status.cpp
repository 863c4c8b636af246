/*
 * Checks how a request status and an expiration stage are found, ordered and shown as text. Data
 * functions feed rows to the test function of the same name, while the other tests hold their
 * expected values inline. The one-time setup installs the asset root, the settings store and the
 * English translations, which are process-wide state that the later text comparisons rely on.
 * Stage borders are measured from a fixed reference moment, and only a few tests use the real
 * clock, with margins that absorb the running time.
 */
#include <QtTest>

#include <chrono>
#include "tests/support/debug_text.h"

#include "engine/local_settings.h"
#include "models/expiration_status.h"
#include "models/request_status.h"
#include "utils/assets.h"
#include "utils/local_s.h"

using engine::DateTime;
using namespace std::chrono_literals;
using testing::debugText;

// Qt Test keeps table cells in QVariant, so a type used in addColumn and QFETCH has to be declared
// as a metatype first.
Q_DECLARE_METATYPE(std::optional<RequestStatus>)
Q_DECLARE_METATYPE(std::optional<ExpirationStatus>)
Q_DECLARE_METATYPE(ExpirationStatus)
Q_DECLARE_METATYPE(RequestStatus)

namespace {

// Held in seconds, so count() gives 86400 and the border rows can add or take away a single
// second.
constexpr std::chrono::seconds kDay = 24h;

}  // namespace

// The temporary directory is a member so that the settings file keeps a valid place until the last
// test has run; it is removed with the object.
class RequestStatusTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir_;

private slots:
    // Qt Test calls this once before the first test function.
    void initTestCase() {
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_.filePath("settings.ini")));
        // The expected texts below are English, so the first supported locale has to stay English
        // or the comparisons of translated text fail.
        const QLocale english = LocalS::supportedLocales()[0];
        LocalS::locale().add(english);
        LocalS::translationLoader(english);
    }

    // The text is looked for inside each stored name, ignoring case, and the first name in table
    // order wins. "e" occurs in several names but gives pending, while "ar" is not in pending and
    // so reaches preparing.
    void requestStatusFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<RequestStatus>>("match");
        QTest::newRow("upper case") << "DONE" << std::optional<RequestStatus>(RequestStatus::done);
        QTest::newRow("stored name") << "delivering"
                                     << std::optional<RequestStatus>(RequestStatus::delivering);
        QTest::newRow("part of a name") << "fus" << std::optional<RequestStatus>(RequestStatus::refused);
        QTest::newRow("first name containing it")
            << "e" << std::optional<RequestStatus>(RequestStatus::pending);
        QTest::newRow("part in a later name")
            << "ar" << std::optional<RequestStatus>(RequestStatus::preparing);
        // An empty text is contained in every name, so it matches the first one instead of
        // counting as unknown.
        QTest::newRow("empty") << "" << std::optional<RequestStatus>(RequestStatus::pending);
        QTest::newRow("unknown") << "xyz" << std::optional<RequestStatus>();
        // The search goes one way only: "done!" contains a name, but no name contains "done!".
        QTest::newRow("longer than a name") << "done!" << std::optional<RequestStatus>();
    }
    void requestStatusFromText() {
        QFETCH(QString, text);
        QFETCH(std::optional<RequestStatus>, match);
        QCOMPARE(RequestStatus::fromStringOrNull(text), match);
        // The non-optional form falls back to pending, so "xyz" gives no match above and pending
        // here.
        QCOMPARE(RequestStatus::fromString(text), match.value_or(RequestStatus::pending));
    }

    void requestStatusTable() {
        QStringList names, keys;
        for (const RequestStatus status : RequestStatus::values()) {
            names << status.name();
            keys << status.dateKey();
        }
        // The order matters as well as the names, because partial matches resolve to the earliest
        // entry.
        QCOMPARE(names, QStringList({"pending", "preparing", "delivering", "done", "refused"}));
        // Preparing and delivering share one date key, so a key does not identify a single status.
        QCOMPARE(keys, QStringList({"createdAt", "acceptDate", "acceptDate", "doneDate", "refusedDate"}));
        QCOMPARE(RequestStatus(RequestStatus::done).icon(), QStringLiteral("✅"));
        QCOMPARE(RequestStatus(RequestStatus::preparing).tr(), QStringLiteral("Accepted on"));
        QCOMPARE(debugText(RequestStatus(RequestStatus::done)), QStringLiteral("RequestStatus.done"));
    }

    // Each border belongs to the longer-lasting stage: 3 days, or 259200 seconds, is critical and
    // 259199 is expired. Expired therefore covers dates still ahead, up to just under 3 days.
    void expiryStageBorders_data() {
        QTest::addColumn<qint64>("secondsAhead");
        QTest::addColumn<ExpirationStatus>("stage");
        const qint64 day = kDay.count();
        QTest::newRow("past by one second") << qint64(-1) << ExpirationStatus(ExpirationStatus::expired);
        QTest::newRow("exactly now") << qint64(0) << ExpirationStatus(ExpirationStatus::expired);
        QTest::newRow("in 2 days") << 2 * day << ExpirationStatus(ExpirationStatus::expired);
        QTest::newRow("a second before 3 days") << 3 * day - 1 << ExpirationStatus(ExpirationStatus::expired);
        QTest::newRow("exactly 3 days") << 3 * day << ExpirationStatus(ExpirationStatus::critical);
        QTest::newRow("a second before 7 days")
            << 7 * day - 1 << ExpirationStatus(ExpirationStatus::critical);
        QTest::newRow("exactly 7 days") << 7 * day << ExpirationStatus(ExpirationStatus::warning);
        QTest::newRow("a second before 14 days")
            << 14 * day - 1 << ExpirationStatus(ExpirationStatus::warning);
        QTest::newRow("exactly 14 days") << 14 * day << ExpirationStatus(ExpirationStatus::upcoming);
        QTest::newRow("29 days") << 29 * day << ExpirationStatus(ExpirationStatus::upcoming);
        QTest::newRow("a second before 30 days")
            << 30 * day - 1 << ExpirationStatus(ExpirationStatus::upcoming);
        QTest::newRow("exactly 30 days") << 30 * day << ExpirationStatus(ExpirationStatus::stable);
        QTest::newRow("a year") << 365 * day << ExpirationStatus(ExpirationStatus::stable);
    }
    void expiryStageBorders() {
        QFETCH(qint64, secondsAhead);
        QFETCH(ExpirationStatus, stage);
        // A fixed reference keeps the one-second borders exact. Its time is not midnight, so a
        // second before 3 days is still three calendar days away, and the expired result shows
        // that elapsed time counts.
        const DateTime reference = DateTime::local(2025, 3, 5, 14, 7, 9);
        const DateTime expiry = reference.add(std::chrono::seconds(secondsAhead));
        QCOMPARE(ExpirationStatus::status(expiry, reference), stage);
    }

    void expiryStageAgainstNowByDefault() {
        // 31 days rather than 30, because time passes between this now() and the one taken inside
        // status(), and an exact border could slip to upcoming.
        QCOMPARE(ExpirationStatus::status(DateTime::now().add(31 * kDay)), ExpirationStatus::stable);
        QCOMPARE(ExpirationStatus::status(DateTime::now().subtract(1s)), ExpirationStatus::expired);
    }

    void expiryStageNextAndLooks() {
        // The chain runs towards expiry and ends at expired, which has no next stage.
        QCOMPARE(ExpirationStatus(ExpirationStatus::stable).next(),
                 std::optional<ExpirationStatus>(ExpirationStatus::upcoming));
        QCOMPARE(ExpirationStatus(ExpirationStatus::critical).next(),
                 std::optional<ExpirationStatus>(ExpirationStatus::expired));
        QCOMPARE(ExpirationStatus(ExpirationStatus::expired).next(), std::optional<ExpirationStatus>());

        const ExpirationStatus expired = ExpirationStatus::expired;
        QCOMPARE(expired.color(), QColor("#F44336"));
        QCOMPARE(expired.icon(), QStringLiteral("☠️"));
        QCOMPARE(expired.tr(), QStringLiteral("Expired"));
        QCOMPARE(ExpirationStatus(ExpirationStatus::upcoming).toolTip(),
                 QStringLiteral("It will expire within 30 days"));
        QCOMPARE(debugText(expired), QStringLiteral("ExpirationStatus.expired"));
    }

    void remainingDaysInWords() {
        QCOMPARE(ExpirationStatus::formatedRemainingDays(DateTime::now().subtract(1h)),
                 QStringLiteral("It has expired ☠️"));
        // Two units, each shorter than what is left; the seconds spent by the
        // test stay well under the hour of margin.
        const QString left =
            ExpirationStatus::formatedRemainingDays(DateTime::now().add(10 * kDay + 5h + 30min));
        // Ten days split into 7 + 3, and the remaining 5 h 30 min would be a third unit, so it is
        // left out.
        QCOMPARE(left, QStringLiteral("1 week, 3 days left until expiration"));
    }
};

// The application object is created before the test object and outlives it. The result of qExec
// becomes the exit code, so a failed test makes the process fail.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    RequestStatusTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_request_status.moc"
