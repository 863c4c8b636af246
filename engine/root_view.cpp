/*
 * Keeps one content widget filling the whole view.
 */
#include "engine/root_view.h"

#include <QVBoxLayout>

namespace engine {

RootView::RootView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void RootView::setContent(QWidget* content) {
    if (content_ == content) return;
    // Deletion waits for the event loop, so content may replace itself from its own handler.
    if (content_) content_->deleteLater();
    content_ = content;
    if (content_) layout()->addWidget(content_);
}

}  // namespace engine
