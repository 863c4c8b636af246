#pragma once

#include <QWidget>

// A tile that is one button as a whole: a click on it, or Return, Enter or
// Space while it has the focus, taps it. It takes the focus by tab and by
// click, shows the pointing hand and knows when the pointer is over it, for
// its own painting.
class TappableTile : public QWidget {
    Q_OBJECT
public:
    explicit TappableTile(QWidget* parent = nullptr);

    bool hovered() const { return hovered_; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};
