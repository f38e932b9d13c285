// Where a pan changes the painter's outline of a shape that a client edge cuts: the shape is
// drawn aside in the view before and in the view now, and the two pictures compared. Only the
// few pixels the cut lays otherwise are then drawn anew, not the whole outline.
#pragma once

#include "canvas/TarvikCanvas.h"
#include "canvas/model/Shapes.h"
#include "canvas/model/WorldView.h"

#include <QImage>
#include <QRect>
#include <vector>

namespace canvas {

class OutlineChanges {
public:
  // For each shape, adds to `changed` rows of pixels within the client that hold every pixel,
  // among those addPainterOutline gives for the view `to`, where the shape drawn in `from` and
  // moved by (kx, ky) differs from the shape drawn in `to`: the pixels the pan may change in
  // the shape's own picture. Both views have the same client and scales.
  void add(const TTarvikCanvas &c, const std::vector<TQShape *> &shapes, const ViewFrame &from,
           const ViewFrame &to, int kx, int ky, std::vector<QRect> &changed);

private:
  // The pictures the shapes are drawn on: transparent, cleared where each is drawn.
  QImage was_, now_;
};

} // namespace canvas
