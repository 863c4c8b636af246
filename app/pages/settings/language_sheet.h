#pragma once

#include <QWidget>

class QToolButton;

// The frame the language page stands in on the desktop: top corners rounded
// by 16, a 2-pixel border in the divider colour around its edge, and the
// page clipped to that shape, and a close button in its top end corner. As
// tall as the page wants.
class LanguageSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kBorder = 2;

    // Takes the page over.
    explicit LanguageSheet(QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return page_; }
    QToolButton* closeButton() const { return close_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeClose();
    void paintClose();

    QWidget* page_;
    QToolButton* close_;
};
