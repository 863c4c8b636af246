/*
 * Maps roles to their stored names, icons and display labels, and finds roles by text or by id.
 * The name and icon tables are indexed by the enumeration value, while parsing compares the
 * lower-cased text with each listed role's name. Labels translate the name first and then
 * normalise its case.
 */
#include "models/role.h"

#include "utils/translator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString& separators() {
    static const QString chars = u" ./_\\-"_s;
    return chars;
}

// Words split at the separators (dropped) and, unless the whole text is upper
// case, before every capital A to Z; each word capitalised, joined by a blank.
QString titleCase(const QString& text) {
    // Without this test "ADMIN" would be split before each capital and become "A D M I N".
    const bool allUpper = text == text.toUpper();
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (separators().contains(c)) {
            // std::exchange hands over the finished word and empties it for the next. The check
            // stops leading or repeated separators from adding empty words.
            if (!word.isEmpty()) words << std::exchange(word, {});
            continue;
        }
        // Unlike a separator, the capital is kept and opens the next word: "storeOwner" gives
        // "Store Owner".
        if (!allUpper && c >= u'A' && c <= u'Z' && !word.isEmpty()) words << std::exchange(word, {});
        word += c;
    }
    if (!word.isEmpty()) words << word;
    for (QString& w : words) w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(u' ');
}

}  // namespace

const QList<Role>& Role::values() {
    static const QList<Role> all = {client, carrier, employee, manager, admin, owner};
    return all;
}

std::optional<Role> Role::fromString(const QString& text) {
    const QString wanted = text.toLower();
    for (const Role role : values())
        if (role.name() == wanted) return role;
    return std::nullopt;
}

// Indexed by place on the ladder.
QString Role::name() const {
    // The enumeration's order also decides rights, as hasManager compares values, so a new role
    // must fit both the ladder and these tables.
    static const QString names[] = {u"client"_s,  u"carrier"_s, u"employee"_s,
                                    u"manager"_s, u"admin"_s,   u"owner"_s};
    return names[value_];
}

QString Role::icon() const {
    static const QString icons[] = {u"🤝"_s, u"🚚"_s, u"👔"_s, u"💼"_s, u"🛡️"_s, u"👑"_s};
    return icons[value_];
}

QString Role::formatedString(const Translator& translator) const {
    return titleCase(translator.translate(name()));
}

QDebug operator<<(QDebug debug, Role role) {
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "Role." << role.name();
    return debug;
}

std::optional<Role> roleIn(const std::map<QString, Role>& roles, const QString& id) {
    // operator[] would not compile here: the map is const and Role has no default constructor.
    const auto found = roles.find(id);
    if (found == roles.end()) return std::nullopt;
    return found->second;
}
