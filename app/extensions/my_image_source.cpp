/*
 * Maps an image source to a translation key, with gallery for anything but camera, and translates
 * it.
 */
#include "extensions/my_image_source.h"

#include "utils/translator.h"

QString MyImageSource::trString(ImageSource source, const Translator& translator) {
    return translator.translate(source == ImageSource::camera ? QStringLiteral("camera")
                                                              : QStringLiteral("gallery"));
}
