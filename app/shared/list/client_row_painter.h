#pragma once

#include <QString>

#include "models/client.h"
#include "shared/list/tile_painter.h"

// One client as a list row, drawn as the client's card: the avatar (or the
// handshake), the bold name on up to two lines with the phone number under
// it, and at the end side the e-mail and the car type; a selected row has
// the two-colour outline. Rows are 75 high with an 8-unit gap below. Mirrored
// right to left; user text drawn as typed.
class ClientRowPainter : public ItemPainter<Client> {
public:
    static constexpr int kCardHeight = 75;
    static constexpr int kRowGap = 8;
    static constexpr int kRowHeight = kCardHeight + kRowGap;

    void paint(QPainter& painter, const QRect& rect, const Client& client,
               const TileState& state) const override;
    int height(int) const override { return kRowHeight; }

    // The texts a list of clients gives its model.
    static QString displayText(const Client& client);
    static QString toolTipText(const Client& client);
    // Whether two versions of a client paint alike (a Client's == compares ids only).
    static bool samePainting(const Client& a, const Client& b);
};
