#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace plugins {

// The link the program was started with: the first argument that is not a
// switch and reads as an address with a scheme ("tavok://orders/42").
std::optional<QString> startLink(const QStringList& arguments);

}  // namespace plugins
