/*
 * Ties a guard to a page's content as its direct child object, so the lookup needs no registry and
 * the guard ends with the content.
 */
#include "routing/back_guard.h"

#include <QWidget>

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
