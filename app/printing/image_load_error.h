#pragma once

#include <QString>
#include <stdexcept>

// A picture that could not be read from its link.
class ImageLoadError : public std::runtime_error {
public:
    explicit ImageLoadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
