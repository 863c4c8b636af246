#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include "models/expiration_status.h"
#include "models/product_request.h"

class QPainter;

// A pill holding a sign (an emoji) and a text in one colour, tinted with that
// colour and, for expiry badges, outlined with it. Drawn, not a widget, so
// table cells and list rows share it.
struct ActivityBadge {
    QString sign;
    QString text;
    QColor color;
    bool outlined = false;
    int textSize = 12;

    // The status sign and the translated status name in the status colour.
    static ActivityBadge status(RequestStatus status, int textSize = 12);
    // "☠️" and the expiry date in the level's colour.
    static ActivityBadge expiration(const ProductRequest& request, int textSize = 12);
    // The request's expiry level, when it is above stable.
    static std::optional<ExpirationStatus> expiryLevel(const ProductRequest& request);

    QSize sizeHint() const;
    // The side of the sign's square.
    int signSide() const;
    // Centred in the box.
    void paint(QPainter& painter, const QRect& box, Qt::LayoutDirection direction) const;
};
