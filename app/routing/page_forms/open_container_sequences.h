#pragma once

#include <QColor>

// What the container transform paints besides its outline, as stretches of
// the whole transform: the container keeps the source's colour for the
// first fifth and turns to the open colour by two fifths; the page's content
// is hidden for the first fifth and fully shown from two fifths; the scrim
// behind darkens during the first fifth and then holds.
namespace OpenContainerSequences {

// The black that darkens the screen behind an open container (54 %).
constexpr int kScrimAlpha = 138;

// At t, the animation value as it runs (not curved).
QColor containerColor(const QColor& closed, const QColor& open, double t);
// At t, the animation value as it runs (not curved).
double contentOpacity(double t);
// At u, the curved animation value.
QColor scrimColor(double u);

}  // namespace OpenContainerSequences
