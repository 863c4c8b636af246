#include "shared/overlay_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <algorithm>

#include "routing/page_forms/modal_barrier.h"
#include "shared/toasts/toast_host.h"
#include "widgets/theme_style_sheet.h"

namespace {

// The widget the dialog covers: the one that holds the toasts, so they stay
// above it, else the page's window.
QWidget* overlayHost(QWidget* page) {
    if (ToastHost* host = ToastHost::of(page);
        host && host->parentWidget() && host->parentWidget()->window() == page->window())
        return host->parentWidget();
    return page->window();
}

}  // namespace

OverlayDialog::OverlayDialog(const QString& barrierLabel, QWidget* page)
    : QWidget(overlayHost(page)),
      barrier_(new ModalBarrier(QColor(0, 0, 0, 128), true, barrierLabel, this)),
      card_(new QFrame(this)) {
    setGeometry(parentWidget()->rect());
    parentWidget()->installEventFilter(this);
    connect(barrier_, &ModalBarrier::dismissed, this, [this] { dismiss(); });
    // Contents that grow (a rule's message shown) make the card grow with them.
    card_->installEventFilter(this);
    card_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    if (watched == card_ && event->type() == QEvent::LayoutRequest) layoutCard();
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCard();
}

void OverlayDialog::layoutCard() {
    barrier_->setGeometry(rect());
    if (!card_->layout()) return;
    // The style sheet sets the texts' fonts and the frame: measured with them.
    card_->ensurePolished();
    const int width = std::min(maxCardWidth(), this->width() - 2 * 24);
    // The layout has the card less its frame.
    const int frame = card_->frameWidth();
    const int fitted = card_->layout()->heightForWidth(width - 2 * frame);
    const int height = fitted > 0 ? fitted + 2 * frame : card_->sizeHint().height();
    card_->setGeometry((this->width() - width) / 2, std::max(0, (this->height() - height) / 2), width,
                       height);
}

void OverlayDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}
