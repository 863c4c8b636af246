#pragma once

#include <QString>

#include "models/client.h"
#include "shared/list/tile_painter.h"

// One client as a list row: a round badge with the first letter of the name,
// then the name, the phone number and the address, each on one line cut
// short with an ellipsis. Mirrored right to left; user text drawn as typed.
class ClientRowPainter : public ItemPainter<Client> {
public:
    static constexpr int kRowHeight = 72;

    void paint(QPainter& painter, const QRect& rect, const Client& client,
               const TileState& state) const override;
    int height(int) const override { return kRowHeight; }

    // The texts a list of clients gives its model.
    static QString displayText(const Client& client);
    static QString toolTipText(const Client& client);
    // The letter in the badge: the first of the name, "#" without a name.
    static QString initial(const Client& client);
    // The address line shown, empty without an address.
    static QString addressText(const Client& client);
    // Whether two versions of a client paint alike (a Client's == compares ids only).
    static bool samePainting(const Client& a, const Client& b);
};
