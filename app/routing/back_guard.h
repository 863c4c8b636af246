#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Attached to the content of a top-level page (a location of at most one
// segment, or a detail page named by a path parameter): the router's back
// request there is refused, and the double-back exit decides instead.
class BackGuard : public QObject {
    Q_OBJECT
public:
    // Guards the content of the page with the key; the content owns the guard.
    static BackGuard* attach(QWidget* content, const QString& pageKey);
    // The guard attached to the content; null for an unguarded page.
    static BackGuard* of(const QWidget* content);

    const QString& pageKey() const { return pageKey_; }

    // A back request reached the guarded page: true when the double-back
    // exit took it (the countdown, or the app closing), false when a page
    // lies beneath and the router goes back to it.
    // Written with the two-step exit (shared/double_click_exit.cpp).
    bool popRefused() const;

private:
    BackGuard(QWidget* content, QString pageKey);

    QString pageKey_;
};
