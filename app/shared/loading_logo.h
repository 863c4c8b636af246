#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <optional>

#include "engine/async/value_completer.h"
#include "shared/loading_logo_type.h"

class QMovie;

// The app's logo, still or animated, fitted inside the widget (or the width
// and height given) without cropping; it keeps its proportions and sits in
// the middle. Also holds the logo that printed documents and QR codes embed.
class LoadingLogo : public QWidget {
    Q_OBJECT

public:
    explicit LoadingLogo(LoadingLogoType type = LoadingLogoType::png, std::optional<int> width = std::nullopt,
                         std::optional<int> height = std::nullopt, QWidget* parent = nullptr);

    LoadingLogoType type() const { return type_; }
    // The animation of the gif form; none for the still one.
    QMovie* movie() const { return movie_; }
    // The frame shown now.
    QImage currentFrame() const;

    QSize sizeHint() const override;

    // The bytes of the still logo, read once on first use. When the asset
    // cannot be read the result fails, for good.
    static engine::ValueCompleter<QByteArray>& logoBytes();
    // The still logo as an image, decoded once from those bytes; fails, for
    // good, with them or when they are not a picture.
    static engine::ValueCompleter<QImage>& appPDFLogo();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LoadingLogoType type_;
    std::optional<int> width_, height_;
    QImage still_;
    QMovie* movie_ = nullptr;
};
