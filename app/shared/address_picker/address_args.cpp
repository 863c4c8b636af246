/*
 * Unpacks the address picker's arguments from a navigation's extra value, trying the bare form
 * before the container's.
 */
#include "shared/address_picker/address_args.h"

#include "routing/page_forms/open_container_page_route_args.h"

std::optional<AddressArgs> AddressArgs::fromVariant(const QVariant& extra) {
    // The type is compared first because value() yields default arguments, not none, for an
    // unrelated type.
    if (extra.metaType() == QMetaType::fromType<AddressArgs>()) return extra.value<AddressArgs>();
    if (const auto container = OpenContainerPageRouteArgs::fromVariant(extra)) {
        const QVariant inner = container->extra().value(QLatin1String(kExtraKey));
        if (inner.metaType() == QMetaType::fromType<AddressArgs>()) return inner.value<AddressArgs>();
    }
    return std::nullopt;
}
