#pragma once

#include <QString>
#include <QUrl>

#include "backend/accounts/account_store.h"
#include "backend/accounts/action_codes.h"
#include "backend/accounts/mail_outbox.h"

namespace backend {

// "en", "ar" or "fr" for a requested language ("fr-DZ" counts as "fr"); English otherwise.
QString mailLanguage(const QString& requested);

// The link the app opens for a code, on its own link protocol:
// tavok://auth/action?mode=..&oobCode=..&lang=..&continueUrl=..
QUrl actionLink(ActionKind kind, const QString& code, const MailSettings& settings);

// The mail that carries a code to `to`, in the settings' language.
Mail actionMail(ActionKind kind, const QString& to, const QString& code, const MailSettings& settings);

}  // namespace backend
