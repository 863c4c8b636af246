#pragma once

#include <QDebug>
#include <QList>
#include <QString>
#include <map>
#include <optional>

class PageName;
class Translator;

// The ladder of rights a person holds in a store. Values compare by their
// place: a higher place means more rights. Stored by name.
class Role {
public:
    enum Value { client, carrier, employee, manager, admin, owner };

    constexpr Role(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // Every role in ladder order.
    static const QList<Role>& values();
    // The role whose stored name equals the text ignoring case; absent when none does.
    static std::optional<Role> fromString(const QString& text);

    // "client", "carrier", ... as stored in documents and links.
    QString name() const;
    QString icon() const;
    // Manager rights: manager and above.
    bool hasManager() const { return value_ > employee; }
    // The translated name in title case, as the staff screens label roles.
    QString formatedString(const Translator& translator) const;
    // The pages the role may not open; defined with the page names (routing/role_pages.cpp).
    QList<PageName> restrictedPages() const;

private:
    Value value_;
};

// "Role.owner"
QDebug operator<<(QDebug debug, Role role);

// The role a map of id to role gives the id; absent when it names none.
std::optional<Role> roleIn(const std::map<QString, Role>& roles, const QString& id);
