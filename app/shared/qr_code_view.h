#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QWidget>
#include <vector>

// A QR code of a text (UTF-8) on screen: square, filling the widget edge to
// edge without a quiet zone (the caller frames it), its modules drawn as
// joined shapes with curved outer corners in one colour. A picture may sit
// in the middle at one fifth of the side; the modules under it are left out
// and the highest error correction restores them when the code is read.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    // Throws std::runtime_error when the text is empty or too long for a QR code.
    explicit QrCodeView(const QString& data, QWidget* parent = nullptr);

    const QString& data() const { return data_; }
    // Modules per side.
    int modules() const { return modules_; }

    void setColor(const QColor& color);
    QColor color() const { return color_; }
    void setEmbeddedImage(const QImage& image);
    const QImage& embeddedImage() const { return image_; }

    // The modules' outline for a code of that side, in its own coordinates.
    QPainterPath shape(double side) const;
    // Where the picture goes in a code of that side.
    static QRectF imageRect(double side);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dark(int x, int y) const;

    QString data_;
    int modules_ = 0;
    std::vector<bool> dark_;
    QColor color_ = Qt::black;
    QImage image_;
};
