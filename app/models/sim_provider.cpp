/*
 * Gives each reminder channel its stored name, colour and logo, with name and colour taken from
 * one table indexed by the enumeration value. Parsing searches the text for a channel name, and
 * the logo path is built from that name.
 */
#include "models/sim_provider.h"

#include <array>

#include "utils/assets.h"

namespace {

struct Channel {
    const char* name;
    QRgb color;
};

// Rows must follow the enumeration's order. Colours are written as 0xAARRGGBB, though fromRgb
// ignores the alpha byte.
constexpr std::array<Channel, 5> kChannels{{
    {"mobilis", 0xFF3FAE2A},
    {"ooredoo", 0xFFED1C24},
    {"djezzy", 0xFFDD0004},
    {"whatsapp", 0xFF25D366},
    {"phonecall", 0xFF005B96},
}};

}  // namespace

const QList<SIMProvider>& SIMProvider::values() {
    static const QList<SIMProvider> all{mobilis, ooredoo, djezzy, whatsapp, phonecall};
    return all;
}

SIMProvider SIMProvider::fromString(const QString& text) {
    const QString lower = text.toLower();
    // The text must hold the whole name: "Djezzy SIM" finds djezzy, while "djez" falls back to
    // mobilis.
    for (const SIMProvider provider : values())
        if (lower.contains(provider.name())) return provider;
    return mobilis;
}

QString SIMProvider::name() const {
    return QString::fromLatin1(kChannels[value_].name);
}

QColor SIMProvider::color() const {
    return QColor::fromRgb(kChannels[value_].color);
}

QString SIMProvider::imagePath() const {
    return Assets::path("call_providers/" + name() + ".webp");
}

QImage SIMProvider::image() const {
    // Reads the file at each call; the image is null when it cannot be loaded.
    return QImage(imagePath());
}

QDebug operator<<(QDebug debug, SIMProvider provider) {
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "SIMProvider." << provider.name();
    return debug;
}
