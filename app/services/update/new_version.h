#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>

// The app's page in the app store, which invitation links are built on.
class NewVersion {
public:
    // The store's details page with "id" holding the app's package name.
    static QCoro::Task<QUrl> googlePlayStoreLink();
};
