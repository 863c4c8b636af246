/*
 * Opens the chosen logo asset as a single image or as a movie.
 */
#include "shared/loading_logo_type.h"

#include <QImageReader>
#include <QMovie>

#include "utils/assets.h"

QString LoadingLogoType::file() const {
    return Assets::path(provider());
}

QImage LoadingLogoType::image() const {
    QImageReader reader(file());
    return reader.read();
}

QMovie* LoadingLogoType::movie(QObject* parent) const {
    auto* made = new QMovie(file(), QByteArray(), parent);
    // Keeps decoded frames, so later loops needn't decode them again.
    made->setCacheMode(QMovie::CacheAll);
    return made;
}
