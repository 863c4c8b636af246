#pragma once

#include <QString>
#include <QStringList>

namespace engine {

// How the engine is started: where its assets and the compiled logic live, and
// what the logic's entry receives.
class EngineProject {
public:
    // Folder names inside the data folder.
    static constexpr const char* kAssetsFolderName = "assets";
    static constexpr const char* kIcuDataFileName = "icudtl.dat";
    static constexpr const char* kLogicLibraryName = "libapp.so";

    explicit EngineProject(const QString& dataFolder);

    QString assetsPath() const { return assetsPath_; }
    QString icuDataPath() const { return icuDataPath_; }
    QString logicLibraryPath() const { return logicLibraryPath_; }
    // Empty: the logic's default entry.
    QString entrypoint() const { return {}; }
    QStringList entrypointArguments() const { return arguments_; }
    void setEntrypointArguments(const QStringList& arguments) { arguments_ = arguments; }

private:
    QString assetsPath_;
    QString icuDataPath_;
    QString logicLibraryPath_;
    QStringList arguments_;
};

}  // namespace engine
