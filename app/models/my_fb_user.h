#pragma once

#include <QList>
#include <QStringList>

#include "models/provider_id.h"

// Functions on the signed-in account, given by the provider-id texts of its
// provider entries.
class MyFBUser {
public:
    // One per entry, in order; ids no ProviderId knows are left out.
    static QList<ProviderId> providers(const QStringList& providerIds);
    static bool has_password_provider(const QStringList& providerIds);
    static bool has_google_com_provider(const QStringList& providerIds);
    static bool has_facebook_com_provider(const QStringList& providerIds);
};
