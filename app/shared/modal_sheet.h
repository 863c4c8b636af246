#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

class ModalBarrier;
class QFrame;
class QScrollArea;

// A sheet rising from the bottom over the whole app, on a dimmed barrier,
// for choices that belong to no page of their own. At most 640 wide and
// centred, with curved top corners; 9/16 of the height at most, or nearly
// the whole height when it may grow. Content taller than that scrolls.
// A click on the barrier or Escape closes it; it deletes itself once gone.
class ModalSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;
    static constexpr double kMaxHeightRatio = 0.5625;
    // Kept clear above a sheet that may grow, so the barrier still shows.
    static constexpr int kTopGap = 24;
    static constexpr std::chrono::milliseconds kEnterDuration{250};
    static constexpr std::chrono::milliseconds kExitDuration{200};

    struct Options {
        // May grow past 9/16 of the height.
        bool scrollControlled = false;
        bool animated = true;
        // Names the barrier to assistive tools.
        QString label;
    };

    // Opens the sheet with the content over the app that holds the context:
    // beside the app's toast layer when there is one, so toasts stay on top,
    // else over the context's window. Null without a context.
    static ModalSheet* open(QWidget* context, QWidget* content, const Options& options);

    // Covers the host and takes the content over.
    ModalSheet(QWidget* host, QWidget* content, const Options& options);

    QWidget* content() const { return content_; }
    QFrame* sheet() const { return sheet_; }
    ModalBarrier* barrier() const { return barrier_; }
    // Where the sheet stands once fully in.
    QRect sheetRect() const;
    // The part of the sheet in sight: 0 to 1.
    double progress() const { return progress_; }
    bool leaving() const { return leaving_; }

    // Slides the sheet out, then deletes it. Only the first call counts.
    void dismiss();

signals:
    // As the sheet starts to leave, whatever closed it.
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int sheetHeight(int width) const;
    void layoutSheet();
    void apply(double progress);
    void run(double to, std::chrono::milliseconds duration);

    Options options_;
    ModalBarrier* barrier_;
    QFrame* sheet_;
    QScrollArea* scroll_;
    QPointer<QWidget> content_;
    QVariantAnimation animation_;
    double progress_ = 0.0;
    bool leaving_ = false;
};
