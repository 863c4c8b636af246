/*
 * Loads the camera part once through a static reference; a load that throws is tried again on the
 * next call.
 */
#include "shared/camera/camera_library.h"

#include "utils/program_part.h"

const CameraLibrary& CameraLibrary::instance() {
    static const CameraLibrary& library = ProgramPart::load<CameraLibrary>(fileName, entryName);
    return library;
}
