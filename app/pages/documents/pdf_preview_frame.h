#pragma once

#include <QMargins>
#include <QSizeF>
#include <QWidget>

class MyBuildContext;

// The desktop's dialog around a document preview: the page clipped to a
// rectangle with rounded corners, 20 from the window's top and bottom and,
// on each side, half of what the window leaves beyond twice the side unit,
// so the dialog is at most 740 wide. Narrower windows show the page alone.
class PdfPreviewFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 20;
    static constexpr int kVerticalInset = 20;

    explicit PdfPreviewFrame(QWidget* page, QWidget* parent = nullptr);

    // The smaller side of the window less 50, within 50 to 370.
    static double sideUnit(QSizeF screen);
    // The space the dialog leaves around it in a window of that size.
    static QMargins inset(QSizeF screen);
    // The page in a frame on a desktop-size window, else the page itself.
    static QWidget* wrap(QWidget* page, const MyBuildContext& context);

    QWidget* page() const { return page_; }
    // The window less the inset.
    QSize sizeHint() const override;
    // The dialog takes the size hint whole, never a height for its width.
    bool hasHeightForWidth() const override { return false; }

private:
    QWidget* page_;
};
