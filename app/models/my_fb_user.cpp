/*
 * Turns provider-id texts into known providers and answers whether a given one is among them. The
 * checks all go through providers(), so unknown ids never match and an empty list answers false.
 */
#include "models/my_fb_user.h"

QList<ProviderId> MyFBUser::providers(const QStringList& providerIds) {
    QList<ProviderId> known;
    for (const QString& id : providerIds)
        if (const auto provider = ProviderId::fromString(id)) known.append(*provider);
    return known;
}

bool MyFBUser::has_password_provider(const QStringList& providerIds) {
    return providers(providerIds).contains(ProviderId::password);
}

bool MyFBUser::has_google_com_provider(const QStringList& providerIds) {
    return providers(providerIds).contains(ProviderId::google_com);
}

bool MyFBUser::has_facebook_com_provider(const QStringList& providerIds) {
    return providers(providerIds).contains(ProviderId::facebook_com);
}
