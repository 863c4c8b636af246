#pragma once

#include <QAbstractButton>

#include "routing/page_name.h"

// The round scan button of the home shell: the primary colour shaded
// diagonally, a soft shadow, and the icon of the page it opens. Docked in
// the tab bar it is larger and names the barcode scanner under its icon;
// floating on the desktop it shows the request editor's icon alone.
class ScanButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kFloatingSize = 60;
    // Floating, its margin from the window's edges, and the room a page
    // keeps for it at its foot (a list under its last row) so it covers
    // nothing.
    static constexpr int kFloatingMargin = 16;
    static constexpr int kFloatingRoom = kFloatingSize + 2 * kFloatingMargin;
    static constexpr int kDockedSize = 70;
    static constexpr double kElevation = 8.0;

    explicit ScanButton(QWidget* parent = nullptr);

    void setDocked(bool docked);
    bool docked() const { return docked_; }
    // The page whose icon the face shows.
    PageName facePage() const { return docked_ ? PageName::barcodeScanner : PageName::editRequest; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void paintLabel(QPainter& painter, const QRectF& box) const;
    void translate();
    // The focus ring shows only for focus that came from the keyboard.
    bool keyboardFocus() const { return hasFocus() && keyboardFocus_; }

    bool docked_ = false;
    bool keyboardFocus_ = false;
};
