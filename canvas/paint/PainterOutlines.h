// Shapes whose one-pixel outline the painter strokes itself (curves and polygons): where the
// client's edge cuts such an outline its pixels differ a little from those of the same outline
// drawn uncut, so a picture moved by a pan keeps them only while no edge cuts the shape.
#pragma once

#include "canvas/model/Shapes.h"
#include "canvas/model/WorldView.h"

#include <QRect>
#include <vector>

namespace canvas {

// Whether the shape's outline is stroked by the painter with a one-pixel pen.
bool strokedByPainter(const TQShape &s);

// Whether an edge of the w x h client cuts the shape's pixels in the view.
bool cutByClientEdge(const TQShape &s, const ViewMapping &m, int w, int h);

// Adds rectangles, within the client, that hold every pixel such an outline may put down in the
// view: strips along its sides, or the box of a small curve.
void addPainterOutline(std::vector<QRect> &d, const TQShape &s, const ViewMapping &m,
                       const QRect &client);

} // namespace canvas
