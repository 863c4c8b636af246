#pragma once

#include <QString>

#include "models/client.h"
#include "shared/list/tile_painter.h"

// One client as a compact row of the board filter's client search: a 40-high
// card holding the 40 × 40 avatar (or the handshake) after a 16 gap, then the
// bold name and, under it, the phone number. The selected row has the
// two-colour outline and its name in the primary colour. Rows stand 4 in from
// the list's sides with a 4 gap below. Mirrored right to left; user text
// drawn as typed.
class FilterClientRowPainter : public ItemPainter<Client> {
public:
    static constexpr int kCardHeight = 40;
    static constexpr int kSideMargin = 4;
    static constexpr int kRowGap = 4;
    static constexpr int kRowHeight = kCardHeight + kRowGap;
    static constexpr int kAvatarGap = 16;
    static constexpr int kTextInset = 12;

    void paint(QPainter& painter, const QRect& rect, const Client& client,
               const TileState& state) const override;
    int height(int) const override { return kRowHeight; }

    // Whether two versions of a client paint alike in this row.
    static bool samePainting(const Client& a, const Client& b);
};
