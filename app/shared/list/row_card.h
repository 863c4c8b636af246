#pragma once

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "shared/list/tile_state.h"

// What the painted entity rows have in common: the rounded card with its soft
// shadow and its tint under the pointer, the picture in a rounded box, text
// lines in their own direction, and the outline of the selected row.
namespace RowCard {

constexpr qreal kRadius = 16;
// One turn of a turning outline.
constexpr int kOutlineTurnMs = 5000;

// How strongly the primary colour tints the card for the pointer and a flash.
qreal tint(const TileState& state);
// The card's shadow under its lower edge, then the card, tinted.
void paintCard(QPainter& painter, const QRectF& card, const TileState& state);
// The two-colour outline of a selected row, split at the state's turn, or the focus ring.
void paintOutline(QPainter& painter, const QRectF& card, const TileState& state);
// The turn of an outline that goes round once every kOutlineTurnMs on a clock in milliseconds.
qreal outlineTurnAt(qint64 ms);

// The picture at the link covering the rounded box on the page's colour: a
// broken-picture icon when it failed, and until it has come (or without a
// link) what placeholder paints.
void paintPicture(QPainter& painter, const QRect& box, const QString& link,
                  const std::function<void(QPainter&, const QRect&)>& placeholder);

// The emoji centred in a picture of the side, in the app's colour emoji
// font (a row's text font may find a plain glyph of it first), drawn once
// for each size, colour and screen: a colour emoji is decoded from its
// font's picture on every draw, which a long list cannot afford row after row.
const QPixmap& emojiPicture(const QString& emoji, int pixelSize, QSize side, const QColor& colour,
                            qreal ratio);

Qt::LayoutDirection directionOf(const QString& text);
// The text broken into at most that many lines of the width, the last one
// cut with an ellipsis when the text goes on.
QStringList lines(const QString& text, const QFont& font, int width, int maxLines);
// One line in its own direction, against the given side of the box.
void paintLine(QPainter& painter, const QRect& box, const QString& text, Qt::Alignment side,
               Qt::LayoutDirection direction);

}  // namespace RowCard
