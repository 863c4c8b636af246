/*
 * Loads an asset whole into memory; setRoot() must run first, since paths start from that folder.
 */
#include "utils/assets.h"

#include <QFile>

QByteArray Assets::read(const QString& relative) {
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Unable to load asset: %1 (%2)").arg(relative, file.errorString()).toStdString());
    return file.readAll();
}
