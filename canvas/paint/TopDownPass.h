// Drawing a region's shapes from the topmost down: where many shapes cross a region of thin
// pieces (strips along lines across the view), each pixel is written once, by the shape on top,
// and the shapes below find it closed; what no shape covers takes the background last.
#pragma once

#include <vector>

class TQShape;
class TTarvikCanvas;
class QRegion;

namespace platform {
class GdiCanvas;
}

namespace canvas {

struct PaintCache;
struct ViewFrame;

// Draws the background, and the listed shapes at positions from..to-1 of the drawing order
// (ascending), into the region of g, from the topmost down, as drawListedShapes decides them
// (`noted` as ListedShapeRule takes it).
// False when a shape could not be drawn that way: the region is then to be drawn anew whole.
bool drawListedShapesTopDown(TTarvikCanvas &c, PaintCache &pc, platform::GdiCanvas &g,
                             const std::vector<int> &positions, int from, int to,
                             const QRegion &region, const ViewFrame *noted = nullptr);

} // namespace canvas
