/*
 * Checks how release texts become four numbers, how these are ordered, and how VersionStatus turns
 * a pair of them into an offered or a required update. The parsing tests compare with plain
 * numbers, so they do not lean on VersionParser's own equality; the later tests build on both. The
 * results fit a text cut at its dots, with the third piece cut again at its pluses. The last test
 * tries every pair from a small grid to show that the two answers of a status cannot contradict
 * each other.
 */
#include <QtTest>

#include "services/update/my_package_info.h"
#include "services/update/version_parser.h"
#include "services/update/version_status.h"

namespace {

// Expected values as bare 64-bit numbers, so that a mistake in VersionParser's constructor or
// comparison cannot hide a mistake in its parsing.
struct Numbers {
    qint64 major, minor, patch, build;
};

// A failing QCOMPARE returns from this helper and not from the test that called it. The failure is
// recorded all the same, but the caller's next lines still run.
void compareNumbers(const VersionParser& version, const Numbers& expected) {
    QCOMPARE(version.major(), expected.major);
    QCOMPARE(version.minor(), expected.minor);
    QCOMPARE(version.patch(), expected.patch);
    QCOMPARE(version.build(), expected.build);
}

// VersionStatus only has to hand this link back unchanged; it plays no part in the comparing.
const QUrl kLink("https://tavok.app/en#download");

}  // namespace

// Stands outside the anonymous namespace because the macro specialises a template of Qt at global
// scope.
Q_DECLARE_METATYPE(Numbers)

char* toString(const VersionParser& version) {
    // Shows versions in failure messages as fromString() reads them. QtTest releases the text with
    // delete[], so it is a copy made by qstrdup().
    return qstrdup(qPrintable(version.toString()));
}

// Reading and comparing release numbers, and what a pair of them asks of the user.
class VersionParserTest : public QObject {
    Q_OBJECT

private slots:
    void parsesEveryFormOfText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Numbers>("expected");
        QTest::newRow("full") << "1.2.3+45" << Numbers{1, 2, 3, 45};
        // Without a plus, what stands before the first plus and after the last one is the same
        // piece, "3", so it becomes both patch and build.
        QTest::newRow("no build: the patch is both") << "1.2.3" << Numbers{1, 2, 3, 3};
        // There is no third piece to take either number from, so the patch and the build are both
        // 0.
        QTest::newRow("two parts") << "1.2" << Numbers{1, 2, 0, 0};
        QTest::newRow("one part") << "7" << Numbers{7, 0, 0, 0};
        QTest::newRow("empty") << "" << Numbers{0, 0, 0, 0};
        QTest::newRow("a plus alone") << "+" << Numbers{0, 0, 0, 0};
        // The "+4" belongs to the fourth piece, which is dropped as a whole. The third piece is
        // then a bare "3", and the build is 3 rather than 4.
        QTest::newRow("fourth part ignored") << "1.2.3.9+4" << Numbers{1, 2, 3, 3};
        // The third piece is "3+4+5": the patch comes from before the first plus, the build from
        // after the last, and the 4 between them is lost.
        QTest::newRow("build after the last plus") << "1.2.3+4+5" << Numbers{1, 2, 3, 5};
        // Characters that are not digits are removed and the rest is joined: "3-beta2" leaves 3
        // and 2, which read as 32. Such a release counts as newer than 1.2.4.
        QTest::newRow("every digit joined") << "1.2.3-beta2+7" << Numbers{1, 2, 32, 7};
        QTest::newRow("release") << "2.0.1+3" << Numbers{2, 0, 1, 3};
        QTest::newRow("leading zeros") << "01.002.0003+0" << Numbers{1, 2, 3, 0};
        // "v-1" gives 1, without its sign, and "x2" gives 2. Nothing stands between the last dot
        // and the plus, so the patch is 0.
        QTest::newRow("signs and letters skipped") << "v-1.x2.+3" << Numbers{1, 2, 0, 3};
        // This is 2^63 - 1, the top of qint64, and it must be read without loss.
        QTest::newRow("largest 64-bit number")
            << "9223372036854775807.1.1+1" << Numbers{9223372036854775807, 1, 1, 1};
        // 2^63 no longer fits. That number alone becomes 0, while the three others keep their
        // values.
        QTest::newRow("one past 64 bits is 0") << "9223372036854775808.1.1+1" << Numbers{0, 1, 1, 1};
        QTest::newRow("far past 64 bits is 0")
            << "1.2.3+123456789012345678901234567890" << Numbers{1, 2, 3, 0};
        // The value decides and not the length: this text has far more digits than the largest
        // qint64 but is just 42.
        QTest::newRow("zeros before the digits never overflow")
            << "0000000000000000000000000000042.1.0+0" << Numbers{42, 1, 0, 0};
        // The first piece holds an Arabic-Indic one, which Unicode counts as a digit. Only 0 to 9
        // are taken here, so nothing is left of that piece and the major number is 0.
        QTest::newRow("other scripts' digits are skipped") << "١.2.3+4" << Numbers{0, 2, 3, 4};
    }
    void parsesEveryFormOfText() {
        QFETCH(QString, text);
        QFETCH(Numbers, expected);
        compareNumbers(VersionParser::fromString(text), expected);
        // The free function is a second way in and must agree with fromString() on every row
        // above.
        QCOMPARE(parseVersion(text), VersionParser::fromString(text));
    }

    void writesItsTextAndReadsItBack() {
        // Four different values, so that two numbers swapped on the way out or back in would be
        // noticed.
        const VersionParser version(1, 20, 300, 4000);
        QCOMPARE(version.toString(), "1.20.300+4000");
        QCOMPARE(VersionParser::fromString(version.toString()), version);
        // The build is written even when it is 0. Left out, the text would be read back with the
        // patch as its build.
        QCOMPARE(VersionParser().toString(), "0.0.0+0");
    }

    void comparesNumberByNumber_data() {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("higher");
        QTest::newRow("build") << "1.2.3+4"
                               << "1.2.3+5";
        // The first number that differs settles the order: 3 against 4 in the patch decides, and
        // build 99 is not looked at.
        QTest::newRow("patch beats build") << "1.2.3+99"
                                           << "1.2.4+0";
        QTest::newRow("minor beats patch") << "1.2.9+99"
                                           << "1.3.0+0";
        QTest::newRow("major beats minor") << "1.99.99+99"
                                           << "2.0.0+0";
        // As text, "1.10.0" sorts before "1.9.0", because the character 1 comes before 9.
        QTest::newRow("numbers, not texts") << "1.9.0+0"
                                            << "1.10.0+0";
    }
    void comparesNumberByNumber() {
        QFETCH(QString, lower);
        QFETCH(QString, higher);
        const VersionParser low = VersionParser::fromString(lower);
        const VersionParser high = VersionParser::fromString(higher);
        QVERIFY(low < high);
        QVERIFY(low.isLower(high));
        // The reverse order is checked as well, since a comparison that answers true for every
        // pair would pass the two lines above.
        QVERIFY(!(high < low));
        QVERIFY(low != high);
    }

    void equalVersionsAreNotLowerEitherWay() {
        const VersionParser a = VersionParser::fromString("1.2.3+4");
        const VersionParser b(1, 2, 3, 4);
        QCOMPARE(a, b);
        QVERIFY(!(a < b));
        QVERIFY(!(b < a));
        // Equal versions must hash alike under the same seed; otherwise a QSet could hold both.
        QCOMPARE(qHash(a, 7), qHash(b, 7));
        QSet<VersionParser> set{a, b, VersionParser(1, 2, 3, 5)};
        // a and b fall together, and the third differs in its build alone, so two entries remain.
        QCOMPARE(set.size(), 2);
    }

    void toMinorDropsPatchAndBuild() {
        const VersionParser version(3, 4, 5, 6);
        QCOMPARE(version.toMinor(), VersionParser(3, 4, 0, 0));
        // toMinor() returns a new version; the one it is called on keeps its patch and build.
        QCOMPARE(version, VersionParser(3, 4, 5, 6));
    }

    void theInstalledVersionJoinsVersionAndBuildNumber_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("buildNumber");
        QTest::addColumn<Numbers>("expected");
        QTest::newRow("both") << "1.0.0"
                              << "10" << Numbers{1, 0, 0, 10};
        // An empty build number gives build 0 and not the patch: the expected numbers are those of
        // "1.2.3+", where nothing follows the plus, and not those of "1.2.3", whose build would be
        // 3.
        QTest::newRow("no build number") << "1.2.3"
                                         << "" << Numbers{1, 2, 3, 0};
        QTest::newRow("neither") << ""
                                 << "" << Numbers{0, 0, 0, 0};
    }
    void theInstalledVersionJoinsVersionAndBuildNumber() {
        QFETCH(QString, version);
        QFETCH(QString, buildNumber);
        QFETCH(Numbers, expected);
        compareNumbers(MyPackageInfo(version, buildNumber).parseVersion(), expected);
    }

    // Any step forward makes an update possible, but only one in the major or minor number makes
    // it required. From 1.2.3+4, release 1.2.4+0 is merely offered, while 1.3.0+0 is demanded.
    void aStatusTellsOfferedFromRequired_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("canUpdate");
        QTest::addColumn<bool>("mustUpdate");
        QTest::newRow("same") << "1.2.3+4"
                              << "1.2.3+4" << false << false;
        QTest::newRow("newer build") << "1.2.3+4"
                                     << "1.2.3+5" << true << false;
        QTest::newRow("newer patch") << "1.2.3+4"
                                     << "1.2.4+0" << true << false;
        QTest::newRow("newer minor") << "1.2.9+99"
                                     << "1.3.0+0" << true << true;
        QTest::newRow("newer major") << "1.9.9+9"
                                     << "2.0.0+0" << true << true;
        // An installed release ahead of the published one, as before a roll-out, asks nothing of
        // the user.
        QTest::newRow("installed is newer") << "2.0.0+1"
                                            << "1.9.9+9" << false << false;
        // Build 50 against build 1 has no weight, because the minor numbers already differ.
        QTest::newRow("installed newer in build, behind in minor") << "1.2.0+50"
                                                                   << "1.3.0+1" << true << true;
        // An empty text reads as 0.0.0+0, which is behind the installed release, so a missing
        // setting locks nobody out.
        QTest::newRow("nothing published") << "1.0.0+10"
                                           << "" << false << false;
        // An unreadable installed version counts as 0.0.0+0. Against 0.1.0 the minor number is
        // behind, so the update is required; in the next row just the patch is behind, so it is
        // only offered.
        QTest::newRow("unreadable installed, published 0.1") << "+"
                                                             << "0.1.0+0" << true << true;
        QTest::newRow("unreadable installed, published 0.0.1") << "+"
                                                               << "0.0.1+0" << true << false;
        QTest::newRow("both unreadable") << ""
                                         << "+" << false << false;
    }
    void aStatusTellsOfferedFromRequired() {
        QFETCH(QString, installed);
        QFETCH(QString, published);
        QFETCH(bool, canUpdate);
        QFETCH(bool, mustUpdate);
        const VersionStatus status(parseVersion(installed), parseVersion(published), kLink);
        QCOMPARE(status.canUpdate(), canUpdate);
        QCOMPARE(status.mustUpdate(), mustUpdate);
        QCOMPARE(status.appStoreLink(), kLink);
    }

    // Every pair drawn from a grid of releases: an update that is required is
    // always one that is offered.
    void aRequiredUpdateIsAlwaysOffered() {
        // The grid holds 3 x 3 x 2 x 2 = 36 releases, which makes 1296 ordered pairs, among them
        // each release with itself.
        QList<VersionParser> grid;
        for (qint64 major : {0, 1, 2})
            for (qint64 minor : {0, 1, 2})
                for (qint64 patch : {0, 1})
                    for (qint64 build : {0, 1}) grid << VersionParser(major, minor, patch, build);
        int required = 0;
        int offeredOnly = 0;
        for (const VersionParser& installed : grid) {
            for (const VersionParser& published : grid) {
                const VersionStatus status(installed, published, kLink);
                if (status.mustUpdate()) {
                    QVERIFY2(status.canUpdate(),
                             qPrintable(installed.toString() + " / " + published.toString()));
                    // Of the 9 major and minor combinations, 36 ordered pairs go forward, each
                    // with 4 x 4 choices of patch and build: 576 required updates.
                    ++required;
                } else if (status.canUpdate()) {
                    // Within one major and minor number, 6 of the pairs of its 4 releases go
                    // forward, so 9 x 6 = 54 updates are offered without being required.
                    ++offeredOnly;
                }
            }
        }
        // The grid holds both kinds, so the check above has met each.
        QVERIFY(required > 0);
        // Without these counts, a status that never required or never offered anything would pass
        // the loop unnoticed.
        QVERIFY(offeredOnly > 0);
    }
};

QTEST_GUILESS_MAIN(VersionParserTest)
#include "tst_version_parser.moc"
