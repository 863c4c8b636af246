/*
 * Builds the list of clients that several screens share. It copies the fixture's clients, enriches
 * the first one and appends samples that vary in script, length and missing fields. The first
 * client's avatar is drawn in memory, encoded as PNG and stored in the image cache under the same
 * link the client carries.
 */
#include "tests/screens/client_samples.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "services/image_cache.h"
#include "tests/screens/screen_fixture.h"

namespace {

// A portrait-like picture under a web link, kept in the image cache so it shows without a server.
QString seededAvatar() {
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(QColor(0x4F, 0x8A, 0x8B));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF9, 0xD5, 0xA7));
    painter.drawEllipse(QPointF(60, 48), 26, 26);
    // This ellipse reaches from y 86 to 174, so the 120 pixel image cuts it off into shoulders
    // below the head, which spans 22 to 74.
    painter.drawEllipse(QPointF(60, 130), 48, 44);
    // Painting has to end before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The .invalid domain is reserved and never resolves, so the picture can come only from the
    // cache entry.
    const QString link = QStringLiteral("http://pictures.invalid/client-avatar.png");
    ImageCache::instance().insert(link, png);
    return link;
}

Client sample(const QString& id, const QString& firstName, const QString& lastName, const QString& phone,
              const QString& email = {}, const QString& car = {}, const QString& avatar = {}) {
    // Empty avatar, e-mail and car arguments become a default Text instead of one holding an empty
    // string. That lets a caller pass "" for the e-mail and still give a car.
    return Client{.id = id,
                  .firstName = firstName,
                  .lastName = lastName,
                  .phoneNumber = phone,
                  .avatar = avatar.isEmpty() ? Client::Text() : Client::Text(avatar),
                  .email = email.isEmpty() ? Client::Text() : Client::Text(email),
                  .carType = car.isEmpty() ? Client::Text() : Client::Text(car)};
}

}  // namespace

QList<Client> screenClients(const ScreenFixture& fixture) {
    const QString avatar = seededAvatar();
    QList<Client> clients = fixture.clients();
    // The fixture must hold at least one client, since first() needs a non-empty list. The change
    // stays in this local list.
    clients.first() = clients.first().copyWith({.avatar = avatar,
                                                .carType = QStringLiteral("Renault Kangoo"),
                                                .email = QStringLiteral("nadia.kaci@gmail.com")});
    clients << sample("s-yacine", "ياسين", "بن علي", "+213661345678", "yacine@feu-stop.dz", "هيونداي أكسنت")
            << sample("s-long", "Abdelkader-Mohamed-Amine", "Benabderrahmane de la Grande Poste d'Alger",
                      "+213550111222", "abdelkader.benabderrahmane.grande-poste@entreprise-nationale.dz",
                      "Peugeot Partner Tepee Outdoor 1.6 HDi")
            << sample("s-fatima", "فاطمة الزهراء", "بن عبد الرحمن المنصوري القسنطيني", "+213540222333", "",
                      "شاحنة إطفاء متوسطة الحجم", "avatar.png")
            << sample("s-markup", "<b>Sarl</b>", "Extincteurs & Co", "+213790333444",
                      "<i>contact</i>@sarl.dz", "<u>Master</u>")
            << sample("s-none", "", "", "");
    return clients;
}
