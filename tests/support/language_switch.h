#pragma once

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "engine/local_settings.h"
#include "utils/assets.h"
#include "utils/local_s.h"

namespace testing {

// Local settings on a temporary file and the source tree's assets, so a test
// can switch the interface language through LocalS as the app does.
class LanguageSwitch {
public:
    LanguageSwitch() {
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(dir_.filePath("settings.ini")));
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
    }

    // "en", "ar" or "fr": the interface locale and the shared translations follow.
    void use(const QString& languageCode) {
        const qsizetype index = LocalS::supportedLocaleCodes().indexOf(languageCode);
        QVERIFY2(index >= 0, qPrintable("unsupported language " + languageCode));
        const QLocale locale = LocalS::supportedLocales()[index];
        LocalS::locale().add(locale);
        LocalS::translationLoader(locale);
        QCOMPARE(LocalS::languageCode(), languageCode);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace testing
