#pragma once

#include <QString>
#include <QUrl>

// How users reach the people behind the product: the support and contact
// channels the help, about and update pages list, and the web site's address
// as users read it. The addresses live on the product's web domain.
class SupportContacts {
public:
    static QString supportEmail();
    static QString contactEmail();
    // International form, digits only after the "+".
    static QString supportPhone();
    static QString contactPhone();
    static QString whatsappNumber();
    // The web site as shown: "https://" and the host.
    static QString webSite();

    // The links the pages open for them.
    static QUrl mailLink(const QString& address);
    static QUrl phoneLink(const QString& number);
    static QUrl whatsappChat(const QString& number);
};
