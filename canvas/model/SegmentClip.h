// Cutting a straight piece to a box, and the boxes of pixels along one.
#pragma once

#include <QPointF>
#include <QRect>
#include <vector>

namespace canvas {

// Cuts the piece from a to b to the box [x0, x1] x [y0, y1] (Liang-Barsky): false when it misses
// the box, else the parameters t0 <= t1 along a->b of the part inside.
bool clipPiece(double ax, double ay, double bx, double by, double x0, double y0, double x1,
               double y1, double &t0, double &t1);

// Adds boxes along the straight piece a..b (in pixels), each a few pixels long and `pad` wider
// all round, cut to the client; empty ones are left out. A line across the view whose pixels
// change damages a strip along itself, not the box around it. The piece is first cut to the
// client widened by the pad. Pieces about as long as the strip is wide keep a slanted line's
// boxes close to it; longer ones would add squares of pixels far from it.
void addBoxesAlong(std::vector<QRect> &boxes, QPointF a, QPointF b, double pad,
                   const QRect &client);

} // namespace canvas
