/*
 * Builds the sheet as a child covering its host: a barrier, and over it a frame whose scroll area
 * holds the content. progress_ ties the two together: apply() turns it into the barrier's opacity
 * and the frame's height above the bottom edge, whether the value comes from an animation tick,
 * from the constructor or from a new layout. Host resizes and content layout requests arrive
 * through eventFilter() and end in layoutSheet(). Escape and the barrier both lead to dismiss(),
 * which plays the animation backwards and then frees the widget.
 */
#include "shared/modal_sheet.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "routing/page_forms/modal_barrier.h"
#include "routing/page_forms/page_curves.h"
#include "shared/toasts/toast_host.h"
#include "widgets/theme_style_sheet.h"

namespace {

// Black at 54 %, as the app's other sheets and dialogs dim what lies beneath.
const QColor kModalSheetBarrier(0, 0, 0, 138);

// The app's layer that holds the context: where its toasts live, else its window.
QWidget* modalSheetHost(QWidget* context) {
    if (ToastHost* toasts = ToastHost::of(context)) {
        QWidget* layer = toasts->parentWidget();
        // The layer must contain the context, or the sheet would cover some other part of the app;
        // the window is the fallback.
        if (layer && (layer == context || layer->isAncestorOf(context))) return layer;
    }
    return context->window();
}

}  // namespace

ModalSheet* ModalSheet::open(QWidget* context, QWidget* content, const Options& options) {
    if (!context) {
        // The content belongs to the sheet from the call on, so it is freed even when no sheet is
        // made; after a null return the caller must not touch it.
        delete content;
        return nullptr;
    }
    return new ModalSheet(modalSheetHost(context), content, options);
}

ModalSheet::ModalSheet(QWidget* host, QWidget* content, const Options& options)
    : QWidget(host), options_(options), content_(content) {
    setObjectName(QStringLiteral("modalSheet"));
    // Takes the keyboard from the page beneath, so that Escape reaches it.
    setFocusPolicy(Qt::StrongFocus);
    barrier_ = new ModalBarrier(kModalSheetBarrier, true, options.label, this);
    connect(barrier_, &ModalBarrier::dismissed, this, &ModalSheet::dismiss);

    sheet_ = new QFrame(this);
    sheet_->setObjectName(QStringLiteral("modalSheetFrame"));
    ThemeStyleSheet::setStyleProperty(sheet_, ThemeStyleSheet::kRoleProperty, "bottomSheet");
    scroll_ = new QScrollArea(sheet_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet's own colour shows through, up to its curved corners.
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setWidget(content);
    // After setWidget, which turns it on.
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    auto* layout = new QVBoxLayout(sheet_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);

    animation_.setEasingCurve(PageCurves::decelerate());
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toDouble()); });

    host->installEventFilter(this);
    setGeometry(host->rect());
    // progress_ is still 0 here, so the frame ends up just below the bottom edge and show()
    // reveals no flash of the open sheet.
    layoutSheet();
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
    if (options.animated) {
        apply(0.0);
        run(1.0, kEnterDuration);
    } else {
        apply(1.0);
    }
}

int ModalSheet::sheetHeight(int width) const {
    if (!content_) return 0;
    // Content whose height depends on its width is measured at the sheet's width; without a usable
    // answer its size hint counts.
    int wanted = content_->hasHeightForWidth() ? content_->heightForWidth(width) : -1;
    if (wanted <= 0) wanted = content_->sizeHint().height();
    wanted = std::max(wanted, content_->minimumSizeHint().height());
    const int most = options_.scrollControlled ? height() - kTopGap
                                               : static_cast<int>(std::floor(height() * kMaxHeightRatio));
    // With a host 800 high the limit is 450, or 776 when scrollControlled. The inner max keeps the
    // upper bound from going negative in a host shorter than the gap, as std::clamp needs ordered
    // bounds.
    return std::clamp(wanted, 0, std::max(0, most));
}

QRect ModalSheet::sheetRect() const {
    const int width = std::min(this->width(), kMaxWidth);
    const int height = sheetHeight(width);
    return QRect((this->width() - width) / 2, this->height() - height, width, height);
}

void ModalSheet::layoutSheet() {
    barrier_->setGeometry(rect());
    sheet_->setGeometry(sheetRect());
    // sheetRect() is the place when fully in, so the current progress is applied again; otherwise
    // a resize in mid-slide would make the sheet jump open.
    apply(progress_);
}

void ModalSheet::apply(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    barrier_->setOpacity(progress_);
    // Only moved, never resized, while it comes and goes.
    sheet_->move(sheet_->x(), height() - static_cast<int>(std::lround(sheet_->height() * progress_)));
}

void ModalSheet::run(double to, std::chrono::milliseconds duration) {
    // The time is that of the whole way, shortened to the part left to go.
    animation_.stop();
    // Leaving at progress 0.5 takes 200 * 0.5 = 100 ms. The floor of 1 keeps the duration positive
    // when no way is left.
    animation_.setDuration(std::max(1, static_cast<int>(duration.count() * std::abs(to - progress_))));
    animation_.setStartValue(progress_);
    animation_.setEndValue(to);
    animation_.start();
}

void ModalSheet::dismiss() {
    if (leaving_) return;
    leaving_ = true;
    barrier_->setDismissible(false);
    // leaving_ is already set, so a slot that calls dismiss() again returns at once.
    emit dismissed();
    if (!options_.animated) {
        hide();
        deleteLater();
        return;
    }
    // Connected only now, so the end of the entrance cannot delete the sheet; stopping a half-done
    // entrance in run() does not emit finished() either.
    connect(&animation_, &QAbstractAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    run(0.0, kExitDuration);
}

void ModalSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ModalSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutSheet();
    }
    // The content grew or shrank: the sheet follows it.
    if (watched == content_ && event->type() == QEvent::LayoutRequest && !leaving_) layoutSheet();
    return QWidget::eventFilter(watched, event);
}
