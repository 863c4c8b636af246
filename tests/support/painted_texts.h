/*
 * Runs painting code through a real QPainter whose engine drops shapes and pixmaps and appends
 * each text item to a list. The painter gets that engine from the device, which also answers its
 * size and resolution queries. Nothing clears the list, so several paintings on one device add up.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSize>
#include <QStringList>
#include <functional>

namespace testing {

// A paint device that keeps the texts drawn on it, in order, and nothing
// else: what a painted card says, read without comparing pixels.
class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(QSize size) : size_(size) {}

    QPaintEngine* paintEngine() const override { return &engine_; }
    const QStringList& texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            // At 96 dots per inch a 12 point font measures 16 pixels.
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            // Qt divides this by the same scale, so the device pixel ratio comes out as 1.
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 0;
            default:
                return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // One drawn string can arrive as several items, for instance when it wraps or mixes fonts,
        // and each becomes its own entry.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }

        QStringList texts;
    };

    QSize size_;
    // Mutable because the const paintEngine() must hand out a non-const pointer to it.
    mutable Engine engine_;
};

// The texts the painting draws on a surface of that size.
inline QStringList paintedTexts(QSize size, const std::function<void(QPainter&)>& paint) {
    TextRecordingDevice device(size);
    QPainter painter(&device);
    paint(painter);
    painter.end();
    return device.texts();
}

}  // namespace testing
