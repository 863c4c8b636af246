/*
 * Joins fixed names to the data folder: "/opt/x" gives "/opt/x/libapp.so". Nothing here checks
 * that the paths exist.
 */
#include "engine/engine_project.h"

namespace engine {

EngineProject::EngineProject(const QString& dataFolder)
    : assetsPath_(dataFolder + '/' + kAssetsFolderName),
      icuDataPath_(dataFolder + '/' + kIcuDataFileName),
      logicLibraryPath_(dataFolder + '/' + kLogicLibraryName) {}

}  // namespace engine
