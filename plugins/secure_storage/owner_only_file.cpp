/*
 * Keeps string values by key in one JSON object, in a file that only its owner may read or write.
 * Each call loads the whole file, and write and remove save all of it again, so nothing is cached
 * between calls. Failures to read, parse or store are thrown as std::runtime_error with the path.
 */
#include "plugins/secure_storage/owner_only_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <stdexcept>

namespace plugins {

namespace {

constexpr auto ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr auto ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

[[noreturn]] void fail(const QString& what, const QString& path) {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, path).toStdString());
}

}  // namespace

OwnerOnlyFile::OwnerOnlyFile(QString path) : path_(std::move(path)) {}

std::optional<QString> OwnerOnlyFile::read(const QString& key) const {
    const QJsonValue value = load().value(key);
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

void OwnerOnlyFile::write(const QString& key, const QString& value) {
    QJsonObject values = load();
    values.insert(key, value);
    save(values);
}

void OwnerOnlyFile::remove(const QString& key) {
    QJsonObject values = load();
    // Leaves early, so neither the file nor its folder is created for a key that is not there.
    if (!values.contains(key)) return;
    values.remove(key);
    save(values);
}

QJsonObject OwnerOnlyFile::load() const {
    QFile file(path_);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("The secure storage file cannot be read"), path_);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Damaged content throws rather than counting as empty, or the next write would replace it
    // all.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(QStringLiteral("The secure storage file is damaged"), path_);
    return document.object();
}

void OwnerOnlyFile::save(const QJsonObject& values) {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnlyFolder))
        fail(QStringLiteral("The secure storage folder cannot be made private"), folder);
    // QSaveFile writes to a temporary file and renames it on commit, so a failure on the way
    // leaves the old file in place.
    QSaveFile file(path_);
    // The permissions are set before any secret is written into the file.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnlyFile))
        fail(QStringLiteral("The secure storage file cannot be written"), path_);
    file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
    // commit also fails if the write above failed, so that result needs no check of its own.
    if (!file.commit()) fail(QStringLiteral("The secure storage file cannot be written"), path_);
}

}  // namespace plugins
