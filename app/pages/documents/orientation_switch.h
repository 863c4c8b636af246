#pragma once

#include <QWidget>

#include "pages/documents/preview_formats.h"

class QToolButton;

// Portrait or landscape, as two segments 85 wide together. A segment can
// be chosen only when the current format turned to it is accepted.
class OrientationSwitch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 85;

    OrientationSwitch(PreviewFormats formats, MyPdfPageFormat current, QWidget* parent = nullptr);

    void setCurrent(const MyPdfPageFormat& format);
    QToolButton* portraitButton() const { return portrait_; }
    QToolButton* landscapeButton() const { return landscape_; }

signals:
    // The current format turned to the chosen orientation.
    void formatChosen(const MyPdfPageFormat& format);

protected:
    void changeEvent(QEvent* event) override;

private:
    void choose(bool landscape);
    void refresh();
    void applyTheme();

    PreviewFormats formats_;
    MyPdfPageFormat current_;
    QToolButton* portrait_;
    QToolButton* landscape_;
};
