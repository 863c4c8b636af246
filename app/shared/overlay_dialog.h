#pragma once

#include <QWidget>

class ModalBarrier;
class QFrame;

// A card over the window, above the pages and below the toasts, on a tinted
// barrier; it follows the window's size. A click beside the card or Escape
// dismisses it.
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 460;

    ModalBarrier* barrier() const { return barrier_; }
    QFrame* card() const { return card_; }

protected:
    // barrierLabel names the barrier to assistive tools.
    OverlayDialog(const QString& barrierLabel, QWidget* page);

    // Places the card in the middle, as high as its contents.
    void layoutCard();
    // How wide the card may grow; a dialog with a wide picture allows more.
    virtual int maxCardWidth() const { return kMaxWidth; }
    // A click beside the card, or Escape.
    virtual void dismiss() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ModalBarrier* barrier_;
    QFrame* card_;
};
