#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include "shared/toasts/toast_host.h"
#include "tests/screens/screen_scroll.h"
#include "tests/support/layout_audit.h"

// An editor's section as its page shows it, scrolling, in a frame that holds
// the toasts and the dialogs opened over it.
inline QWidget* sectionFrame(const QString& name, QWidget* section) {
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->addWidget(section);
    inner->addStretch();
    column->addWidget(screenScroll(name, content));
    (new ToastHost(frame))->setProperty(LayoutAudit::kExemptProperty, true);
    return frame;
}
