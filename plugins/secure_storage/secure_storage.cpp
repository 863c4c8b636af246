#include "plugins/secure_storage/secure_storage.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <memory>

Q_LOGGING_CATEGORY(secureStorageLog, "tavok.secure_storage")

namespace plugins {

namespace {

// A key-store job of ours for one key; we delete it, not the job itself.
template <class Job>
std::unique_ptr<Job> jobFor(const QString& service, const QString& key) {
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

QCoro::Task<QKeychain::Error> finish(QKeychain::Job& job) {
    auto finished = qCoro(&job, &QKeychain::Job::finished);
    job.start();
    co_await finished;
    co_return job.error();
}

// Errors that mean "there is no usable key store here", as opposed to an answer.
bool keyStoreMissing(QKeychain::Error error) {
    return error != QKeychain::NoError && error != QKeychain::EntryNotFound;
}

}  // namespace

SecureStorage::SecureStorage(QString service, QString fallbackFile, bool useKeyStore)
    : state_(std::make_shared<State>(
          State{std::move(service), OwnerOnlyFile(std::move(fallbackFile)), useKeyStore})) {}

QString SecureStorage::defaultFallbackFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/private/secure_storage.json");
}

bool SecureStorage::keyStoreWanted() {
    return qEnvironmentVariable("TAVOK_SECURE_STORAGE") != QLatin1String("file");
}

QCoro::Task<std::optional<QString>> SecureStorage::read(QString key) {
    const auto state = state_;
    if (state->useKeyStore) {
        const auto job = jobFor<QKeychain::ReadPasswordJob>(state->service, key);
        auto done = finish(*job);
        const QKeychain::Error error = co_await done;
        if (error == QKeychain::NoError) co_return job->textData();
        if (keyStoreMissing(error)) {
            qCInfo(secureStorageLog) << "No key store; using the private file:" << job->errorString();
            state->useKeyStore = false;
        }
    }
    // Also after "not found": a secret may have been kept while the key store was away.
    co_return state->fallback.read(key);
}

QCoro::Task<> SecureStorage::write(QString key, QString value) {
    const auto state = state_;
    if (state->useKeyStore) {
        const auto job = jobFor<QKeychain::WritePasswordJob>(state->service, key);
        job->setTextData(value);
        auto done = finish(*job);
        const QKeychain::Error error = co_await done;
        if (error == QKeychain::NoError) {
            // One place holds the secret: an older copy in the file would outlive a later removal.
            state->fallback.remove(key);
            co_return;
        }
        qCInfo(secureStorageLog) << "The key store refused the secret; using the private file";
        state->useKeyStore = false;
    }
    state->fallback.write(key, value);
}

QCoro::Task<> SecureStorage::remove(QString key) {
    const auto state = state_;
    if (state->useKeyStore) {
        const auto job = jobFor<QKeychain::DeletePasswordJob>(state->service, key);
        auto done = finish(*job);
        const QKeychain::Error error = co_await done;
        if (keyStoreMissing(error)) state->useKeyStore = false;
    }
    state->fallback.remove(key);
}

}  // namespace plugins
