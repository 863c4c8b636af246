#pragma once

#include <QMetaType>
#include <QVariant>
#include <optional>

#include "models/address.h"
#include "utils/app_icons.h"

// What the address picker opens with: the glyph on its pin and the address
// the user had before, if any.
struct AddressArgs {
    AppIcons::Name iconPicker = AppIcons::Name::locationOn;
    std::optional<Address> initialAddress{};

    QVariant toVariant() const { return QVariant::fromValue(*this); }
    // The arguments a navigation's extra value carries: given as they are, or
    // inside the container transform's arguments when the picker grows out
    // of its field. None for anything else.
    static std::optional<AddressArgs> fromVariant(const QVariant& extra);

    // The key under which the container transform's arguments carry them.
    static constexpr const char* kExtraKey = "addressArgs";
};

Q_DECLARE_METATYPE(AddressArgs)
