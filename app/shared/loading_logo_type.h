#pragma once

#include <QImage>
#include <QString>

class QMovie;
class QObject;

// Which form of the app's logo to show: the still picture or the animated one.
class LoadingLogoType {
public:
    enum Value { png, gif };

    constexpr LoadingLogoType(Value value) : value_(value) {}
    constexpr Value value() const { return value_; }
    constexpr bool operator==(const LoadingLogoType&) const = default;

    // The logo's asset path: "logo.png" or "logo.gif" in the assets folder.
    QString provider() const {
        return value_ == gif ? QStringLiteral("logo.gif") : QStringLiteral("logo.png");
    }
    // The asset as a file name, for whatever takes an image file.
    QString file() const;
    // Whether the form moves.
    bool animated() const { return value_ == gif; }
    // The first (for a still logo, the only) frame; a null image when the asset cannot be read.
    QImage image() const;
    // The frames, for a widget to play; not started.
    QMovie* movie(QObject* parent) const;

private:
    Value value_;
};
