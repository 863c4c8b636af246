#pragma once

#include <QWidget>

// The frame the language page stands in on the desktop: top corners rounded
// by 16, a 2-pixel border in the divider colour around its edge, and the
// page clipped to that shape. As tall as the page wants.
class LanguageSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kBorder = 2;

    // Takes the page over.
    explicit LanguageSheet(QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return page_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* page_;
};
