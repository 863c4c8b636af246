#pragma once

#include <QAbstractButton>
#include <QTimer>

// The round button that floats above every page while feedback reports are
// switched on. A single press asks for a report; a double press or a long
// press asks to put the button away. The single press waits out the double
// press interval, so a double press never also starts a report.
class FloatingFeedbackButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 56;
    // From the end edge and from the bottom edge.
    static constexpr int kMargin = 50;
    static constexpr int kLongPressMs = 500;

    explicit FloatingFeedbackButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSize, kSize}; }
    // Where the button stands in an area of the given direction.
    static QRect placement(const QRect& area, Qt::LayoutDirection direction);

signals:
    void reportRequested();
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QTimer singlePress_;
    QTimer longPress_;
    bool dismissed_ = false;
};
