/*
 * Answers with the path set beforehand, else with Qt's own.
 */
#include "utils/program_file.h"

#include <QCoreApplication>

QString ProgramFile::path() {
    return override_ ? *override_ : QCoreApplication::applicationFilePath();
}
