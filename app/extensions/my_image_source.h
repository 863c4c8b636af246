#pragma once

#include <QString>

class Translator;

// Where the image picker takes a picture from.
enum class ImageSource { camera, gallery };

// Functions on image sources.
class MyImageSource {
public:
    // The source's name ("camera", "gallery") in the translator's language.
    static QString trString(ImageSource source, const Translator& translator);
};
