/*
 * Builds the contact texts and the links made from them. Mail addresses and the site follow
 * AppSettings::webDomain(), while the phone numbers are fixed here.
 */
#include "utils/support_contacts.h"

#include "utils/app_settings.h"

QString SupportContacts::supportEmail() {
    return QStringLiteral("support@") + AppSettings::webDomain();
}

QString SupportContacts::contactEmail() {
    return QStringLiteral("contact@") + AppSettings::webDomain();
}

QString SupportContacts::supportPhone() {
    return QStringLiteral("+213770123456");
}

QString SupportContacts::contactPhone() {
    return QStringLiteral("+213770123457");
}

QString SupportContacts::whatsappNumber() {
    return QStringLiteral("+213770123456");
}

QString SupportContacts::webSite() {
    return QStringLiteral("https://") + AppSettings::webDomain();
}

// The address is appended as it is, so it must already be fit for a link.
QUrl SupportContacts::mailLink(const QString& address) {
    return QUrl(QStringLiteral("mailto:") + address);
}

QUrl SupportContacts::phoneLink(const QString& number) {
    return QUrl(QStringLiteral("tel:") + number);
}

QUrl SupportContacts::whatsappChat(const QString& number) {
    // The chat link takes the number without its "+".
    QString digits = number;
    // Removes each "+", wherever it stands, and nothing else: "+12 3" becomes "12 3", so pass a
    // number without spaces.
    digits.remove(QLatin1Char('+'));
    return QUrl(QStringLiteral("https://wa.me/") + digits);
}
