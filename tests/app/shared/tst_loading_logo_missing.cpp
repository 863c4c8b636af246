#include <QTemporaryDir>
#include <QtTest>

#include "shared/loading_logo.h"
#include "tests/support/await_task.h"
#include "utils/assets.h"

// The logo is read once: an assets folder without it fails both results, and
// they stay failed once the folder is right again.
class LoadingLogoMissingTest : public QObject {
    Q_OBJECT

private slots:
    void aMissingLogoFailsForGood() {
        QTemporaryDir empty;
        Assets::setRoot(empty.path());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::awaitTask(LoadingLogo::logoBytes().future()));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::awaitTask(LoadingLogo::appPDFLogo().future()));

        Assets::setRoot(TAVOK_BUILT_ASSETS);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::awaitTask(LoadingLogo::logoBytes().future()));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testing::awaitTask(LoadingLogo::appPDFLogo().future()));
    }
};

QTEST_MAIN(LoadingLogoMissingTest)
#include "tst_loading_logo_missing.moc"
