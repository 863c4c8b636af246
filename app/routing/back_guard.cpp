#include "routing/back_guard.h"

#include <QWidget>

#include "mixin/double_click_exit.h"

BackGuard::BackGuard(QWidget* content, QString pageKey) : QObject(content), pageKey_(std::move(pageKey)) {
    setObjectName(QStringLiteral("backGuard"));
}

BackGuard* BackGuard::attach(QWidget* content, const QString& pageKey) {
    if (!content) return nullptr;
    return new BackGuard(content, pageKey);
}

BackGuard* BackGuard::of(const QWidget* content) {
    return content ? content->findChild<BackGuard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool BackGuard::popRefused() const {
    // The root page stack's context and the time shared by every guarded page.
    return DoubleClickExitBase::appDidPopRoute();
}
