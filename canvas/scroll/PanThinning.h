// Point thinning after a pan by whole pixels: which points a full redraw of the new view would
// leave out, decided again where the pan may have changed that, with the pixels of the points
// whose fate changed noted for the partial redraw.
#pragma once

#include "canvas/TarvikCanvas.h"
#include "canvas/paint/PaintCache.h"
#include "canvas/paint/PaintSupport.h"

#include <QRect>
#include <QRegion>
#include <vector>

namespace canvas {

// For a pan that moves every anchor by the pan's own pixels: thinning decides again, as a full
// redraw of `to` would, which points it leaves out, given the points that came into the view or
// left it (`edits`, positions in the drawing, ascending). A point's fate depends only on the last
// point drawn before it: from the first edit on the decisions are made anew, and once the last
// point drawn is again the one the old decisions had, they hold up to the next edit. The points
// whose fate changed, and those that came or went, go to `damage`. False when the decisions
// cannot be followed (too long a walk): the view is drawn whole.
bool rethinPoints(TTarvikCanvas &c, PaintCache &pc, const ViewFrame &from, const ViewFrame &to,
                  int kx, int ky, const std::vector<int> &edits, long long pad, QRegion &damage);

// Keeps the view's listed points after a pan that moved the anchors by its own pixels: the
// points among `edits` (positions in the drawing, ascending) that left the view go from the
// list, those that came into it join it.
void keepListedPoints(TTarvikCanvas &c, PaintCache &pc, const ViewFrame &to,
                      const std::vector<int> &edits);

// For a pan that moves the anchors by fractions of a pixel (along y in a view whose pixels are
// not square: anchors go by the horizontal scale both ways): any point in the view may be kept
// or left out anew, as the distances between anchors change by a pixel here and there. Every
// point of either view is decided again in the drawing order, as a full redraw of `to` decides
// it; those drawn in one view and not the other, or whose pixels do not follow the pan, add
// where they lie to `damage`. The points walked are the view's listed points, those put on top
// since and those that came in (`edits`, positions in the drawing, ascending); when the list no
// longer holds, those the drawing has near the views. False, with nothing changed, when more
// than `most` shapes lie near the views: the view is drawn whole.
bool rethinView(TTarvikCanvas &c, PaintCache &pc, const ViewFrame &from, const ViewFrame &to,
                int kx, int ky, long long pad, long long most, const std::vector<int> &edits,
                std::vector<QRect> &damage);

} // namespace canvas
