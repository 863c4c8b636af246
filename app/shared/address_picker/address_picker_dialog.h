#pragma once

#include <QMargins>
#include <QSize>
#include <QWidget>

class AddressPicker;

// The address picker as the router's dialog page shows it. On a desktop-size
// window it is a rounded dialog, c = min(W, H) - 50 (kept within 50…500)
// setting its margins: max(50, W - 2c) / 2 on the left and right and
// max(50, H - 2c) / 2 above and below, in the area W × H the dialog page
// covers. On a smaller window the picker fills that area.
class AddressPickerDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 20;

    explicit AddressPickerDialog(AddressPicker* picker, QWidget* parent = nullptr);

    AddressPicker* picker() const { return picker_; }

    static int side(const QSize& area);
    // Left and right each get the horizontal margin, top and bottom the vertical one.
    static QMarginsF margins(const QSize& area);
    static QSize dialogSize(const QSize& area, bool desktop);

    // The dialog page centres the picker at this size.
    QSize sizeHint() const override;
    // The size is the window's to set, never the height the texts inside would like.
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize area() const;
    bool desktop() const;

    AddressPicker* picker_;
};
