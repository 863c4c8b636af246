#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <vector>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class ToastCard;
class ToastServiceUi;

// The layer the toasts live on: it covers its parent, stays above its
// siblings and stacks the toasts in the top end corner (top right left to
// right, top left right to left) below the window's own title bar, the
// newest on top. Clicks outside the
// toasts reach whatever lies beneath. Toasts slide in from the end edge and
// fade, and leave the same way.
class ToastHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToastWidth = 400;
    static constexpr int kMargin = 16;
    static constexpr int kSpacing = 10;
    static constexpr std::chrono::milliseconds kAnimation{600};
    static constexpr std::chrono::milliseconds kReflow{200};

    explicit ToastHost(QWidget* parent);
    ~ToastHost() override;

    // The app's host over its root view, which also shows the services'
    // banners while it lives. Installing on the same root again returns it.
    static ToastHost* install(QWidget* root);
    static ToastHost* installed();
    // The host nearest to the widget (on it or on one of its ancestors),
    // else the installed one; null when there is none.
    static ToastHost* of(const QWidget* context);

    // Takes the card over and lets it come in.
    void add(ToastCard* card);
    // From top to bottom, leaving ones included.
    QList<ToastCard*> cards() const;
    // 400, or less where the window is narrower.
    int toastWidth() const;
    // Where the first toast stands: a margin below the window's title bar, or below the top edge.
    int top() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Entry {
        QPointer<ToastCard> card;
        QGraphicsOpacityEffect* fade = nullptr;
        QVariantAnimation* motion = nullptr;
        QVariantAnimation* reflow = nullptr;
        // 1 in place, 0 out of sight past the end edge.
        qreal shown = 0;
        int y = 0;
        int targetY = 0;
        bool placed = false;
    };

    Entry* entryOf(const ToastCard* card);
    void leave(ToastCard* card);
    void remove(ToastCard* card);
    void relayout();
    void position(Entry& entry);
    void updateMask();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unique_ptr<ToastServiceUi> serviceUi_;
    static inline QPointer<ToastHost> installed_;
};
