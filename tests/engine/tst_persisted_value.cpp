/*
 * Checks the life of a value kept in settings: it starts as its seed, takes the stored form on a
 * later turn of the event loop, and writes new values back. A test prepares the store, builds a
 * PersistedValue on it, lets drainLoop() run the queued restore, then compares the value, the
 * store or what a StreamRecorder heard. BrokenSettings takes the place of the file where reads and
 * writes have to fail.
 */
#include <QtTest>

#include "engine/async/persisted_value.h"
#include "tests/support/stream_recorder.h"

using engine::IniSettings;
using engine::PersistedValue;
using testing::StreamRecorder;

namespace {

void drainLoop() {
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
}

// Settings whose store cannot be read or written.
class BrokenSettings : public engine::LocalSettings {
public:
    QVariant value(const QString&) const override { throw engine::SettingsError("settings unreadable"); }
    void setValue(const QString&, const QVariant&) override {
        throw engine::SettingsError("settings read-only");
    }
};

}  // namespace

class PersistedValueTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // Lent to each PersistedValue as a raw pointer; those are locals of the tests, so they end
    // before init() replaces it.
    std::unique_ptr<IniSettings> settings_;

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        // The directory is shared by the tests, so a key left by one, such as darkMode, would
        // otherwise be restored in the next.
        QFile::remove(dir_.filePath("settings.ini"));
        settings_ = std::make_unique<IniSettings>(dir_.filePath("settings.ini"));
    }

    void holdsTheSeedThenRestoresOnceOnTheNextTurn() {
        settings_->setValue("ln", "ar");
        PersistedValue<QString> language("ln", "en", engine::detail::DefaultCodec<QString>::make(),
                                         settings_.get());
        // Still the seed although the store holds "ar": the constructor does not apply the stored
        // value itself.
        QCOMPARE(language.value(), QStringLiteral("en"));
        StreamRecorder<QString> recorder(language.stream());
        drainLoop();
        QCOMPARE(language.value(), QStringLiteral("ar"));
        QCOMPARE(recorder.values(), std::vector<QString>({"en", "ar"}));
        QVERIFY(language.isRestored());
    }

    void storedValueEqualToTheSeedChangesNothing() {
        settings_->setValue("darkMode", true);
        PersistedValue<bool> dark("darkMode", true, engine::detail::DefaultCodec<bool>::make(),
                                  settings_.get());
        StreamRecorder<bool> recorder(dark.stream());
        drainLoop();
        // The restored true equals the seed, so listeners get one event and not two.
        QCOMPARE(recorder.values(), std::vector<bool>({true}));
    }

    void everyNewValueIsStored() {
        PersistedValue<bool> dark("darkMode", false, engine::detail::DefaultCodec<bool>::make(),
                                  settings_.get());
        dark.add(true);
        // add() takes effect at once, without a turn of the loop and even before the restore has
        // run.
        QCOMPARE(dark.value(), true);
        // A fresh reader of the same file sees it, in its typed form.
        PersistedValue<bool> again("darkMode", false, engine::detail::DefaultCodec<bool>::make(),
                                   settings_.get());
        drainLoop();
        // The seed was false, so true can only have come from the store.
        QCOMPARE(again.value(), true);
    }

    void aValueSetBeforeRestoringWins() {
        settings_->setValue("storeID", "old");
        PersistedValue<std::optional<QString>> store(
            "storeID", std::nullopt, engine::detail::DefaultCodec<std::optional<QString>>::make(),
            settings_.get());
        // Comes before the queued restore, which must then not put "old" back over "new".
        store.add(QStringLiteral("new"));
        drainLoop();
        QCOMPARE(store.value(), std::optional<QString>("new"));
        store.add(std::nullopt);
        // Adding nullopt leaves no valid value under the key, so a later start would find nothing
        // to restore.
        QVERIFY(!settings_->value("storeID").isValid());
    }

    void unreadableStoredFormIsAnErrorAndKeepsTheSeed() {
        // The bool codec cannot read this text; the error has to name the key, since the text
        // alone would not tell which setting is bad.
        settings_->setValue("autoStart", "maybe");
        PersistedValue<bool> autoStart("autoStart", false, engine::detail::DefaultCodec<bool>::make(),
                                       settings_.get());
        StreamRecorder<bool> recorder(autoStart.stream());
        drainLoop();
        QCOMPARE(autoStart.value(), false);
        QCOMPARE(recorder.errors().size(), std::size_t(1));
        QVERIFY(recorder.errors().front().contains("autoStart"));
    }

    void storageFailuresArriveAsErrors() {
        BrokenSettings broken;
        PersistedValue<int> pageCount("forceGridType", 2, engine::detail::DefaultCodec<int>::make(), &broken);
        StreamRecorder<int> recorder(pageCount.stream());
        drainLoop();
        pageCount.add(4);
        drainLoop();
        // A value that could not be stored is not taken on: 4 gives an error, no event, and the
        // value stays 2.
        QCOMPARE(pageCount.value(), 2);
        QCOMPARE(recorder.values(), std::vector<int>({2}));
        QCOMPARE(recorder.errors(), std::vector<QString>({"settings unreadable", "settings read-only"}));
    }
};

QTEST_GUILESS_MAIN(PersistedValueTest)
#include "tst_persisted_value.moc"
