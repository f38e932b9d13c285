/*
 * Each run builds a key of everything the passes below the cursor read. When only the mouse moved
 * and the key matches the kept picture, it copies that picture back and restores the graph fields
 * those passes set; otherwise it draws them and keeps the result. The cursor pass then always
 * draws on top. The canvas's pen, brush and font carry over into the next run, and the block
 * summary is updated per changed span or rebuilt when the revision moves.
 */
#include "editor/ProfileRedraw.h"

#include <cstring>
#include <tuple>

namespace {

auto tie(const platform::GdiPen &p) { return std::tie(p.Color, p.Width, p.Style, p.Mode); }
auto tie(const platform::GdiBrush &b) { return std::tie(b.Color, b.Style); }
auto tie(const platform::GdiFont &f) {
  return std::tie(f.Name, f.Size, f.Bold, f.Italic, f.Color, f.Orientation);
}

// Same size, format and stride is what makes the byte copies of sizeInBytes below valid.
bool sameImage(const QImage &a, const QImage &b) {
  return a.size() == b.size() && a.format() == b.format() && a.bytesPerLine() == b.bytesPerLine();
}

} // namespace

// The data pointer is part of the key, so a reallocated list differs even at the same revision.
bool ProfileRedraw::Key::operator==(const Key &o) const {
  return std::tie(bitmapWidth, bitmapHeight, W, H, clientWidth, clientHeight, data, count, revision,
                  fitToScreen, showDeleted, lineThickness, firstIndex, visibleCount, selStart,
                  selEnd, top, bottom, unitsPerPixel, pixelsPerPoint, bandY1, selecting,
                  hasSelection, draggingTop, draggingBottom, mouseX, mouseY) ==
             std::tie(o.bitmapWidth, o.bitmapHeight, o.W, o.H, o.clientWidth, o.clientHeight,
                      o.data, o.count, o.revision, o.fitToScreen, o.showDeleted, o.lineThickness,
                      o.firstIndex, o.visibleCount, o.selStart, o.selEnd, o.top, o.bottom,
                      o.unitsPerPixel, o.pixelsPerPoint, o.bandY1, o.selecting, o.hasSelection,
                      o.draggingTop, o.draggingBottom, o.mouseX, o.mouseY) &&
         std::equal(std::begin(colours), std::end(colours), std::begin(o.colours)) &&
         tie(pen) == tie(o.pen) && tie(brush) == tie(o.brush) && tie(font) == tie(o.font);
}

ProfileRedraw::Key ProfileRedraw::keyOf(const clGraph &g, const QImage &bitmap,
                                        const Inputs &in) const {
  Key k;
  k.bitmapWidth = bitmap.width();
  k.bitmapHeight = bitmap.height();
  k.W = in.W;
  k.H = in.H;
  k.clientWidth = in.ClientWidth;
  k.clientHeight = in.ClientHeight;
  k.data = in.points.data();
  k.count = in.points.size();
  k.revision = in.pointsRevision;
  k.fitToScreen = in.fitToScreen;
  k.showDeleted = in.showDeleted;
  k.lineThickness = in.lineThickness;
  k.firstIndex = g.firstIndex;
  k.visibleCount = g.visibleCount;
  k.selStart = g.selStart;
  k.selEnd = g.selEnd;
  k.top = g.top;
  k.bottom = g.bottom;
  k.unitsPerPixel = g.unitsPerPixel;
  k.pixelsPerPoint = g.pixelsPerPoint;
  k.bandY1 = g.bandY1;
  k.selecting = g.selecting;
  k.hasSelection = g.hasSelection;
  k.draggingTop = g.draggingTop;
  k.draggingBottom = g.draggingBottom;
  const TColor colours[6] = {g.backgroundColor, g.dragLineColor, g.lineColor,
                             g.selectionColor,  g.selectedColor, g.limitLineColor};
  std::copy(std::begin(colours), std::end(colours), std::begin(k.colours));
  // The mouse is only keyed while a band or line follows it; otherwise it stays 0, so plain moves
  // still match.
  if (g.selecting || g.draggingTop || g.draggingBottom) {
    k.mouseX = in.cursor.mouseX;
    k.mouseY = in.cursor.mouseY;
  }
  k.pen = pen_;
  k.brush = brush_;
  k.font = font_;
  return k;
}

bool ProfileRedraw::run(clGraph &graph, QImage &bitmap, const Inputs &in, bool cursorOnly) {
  const Key key = keyOf(graph, bitmap, in);
  const bool reuse = cursorOnly && belowValid_ && key == key_ && sameImage(bitmap, below_);
  if (reuse) {
    std::memcpy(bitmap.bits(), below_.constBits(), static_cast<std::size_t>(below_.sizeInBytes()));
    // These are the graph fields the skipped passes would have set, so the cursor pass sees the
    // same state.
    graph.visibleCount = after_.visibleCount;
    graph.top = after_.top;
    graph.bottom = after_.bottom;
    graph.unitsPerPixel = after_.unitsPerPixel;
    graph.topLineY = after_.topLineY;
    graph.bottomLineY = after_.bottomLineY;
  }
  // A run that draws everything drops the kept picture until it stores a new one below.
  belowValid_ = belowValid_ && reuse;

  if (!reuse &&
      (!blocksBuilt_ || blocksRevision_ != in.pointsRevision || !blocks_.fits(in.points))) {
    if (blocksBuilt_ && !in.changed.all) // a list that no longer fits is built anew
      in.changed.forEach(in.points.size(), [&](std::size_t from, std::size_t to) {
        blocks_.update(in.points, from, to);
      });
    else
      blocks_.build(in.points);
    blocksRevision_ = in.pointsRevision;
    blocksBuilt_ = true;
  }

  platform::GdiCanvas canvas(bitmap);
  canvas.Pen = reuse ? after_.pen : pen_;
  canvas.Brush = reuse ? after_.brush : brush_;
  canvas.Font = reuse ? after_.font : font_;
  // As clGraph::processedPercent gives it for the whole list.
  const double processed =
      in.points.empty()
          ? 0.0
          : clGraph::truncate2(double(blocks_.processed) * 100.0 / double(in.points.size()));
  ProfileImage image{canvas,    in.W,      in.H,           in.ClientWidth, in.ClientHeight,
                     in.points, in.cursor, in.showDeleted, in.showStatus,  in.lineThickness,
                     processed, &blocks_};
  try {
    if (!reuse) {
      graph.redrawBelowCursor(image, in.fitToScreen);
      // The picture so far, for the mouse moves to come.
      canvas.end();
      if (!sameImage(bitmap, below_))
        below_ = QImage(bitmap.size(), bitmap.format());
      // If the fresh image still has another layout, nothing is kept and belowValid_ stays false.
      if (sameImage(bitmap, below_)) {
        std::memcpy(below_.bits(), bitmap.constBits(),
                    static_cast<std::size_t>(bitmap.sizeInBytes()));
        key_ = key;
        after_ =
            After{graph.visibleCount, graph.top,  graph.bottom, graph.unitsPerPixel, graph.topLineY,
                  graph.bottomLineY,  canvas.Pen, canvas.Brush, canvas.Font};
        belowValid_ = true;
      }
      canvas.begin(bitmap);
    }
    graph.redrawCursor(image);
  } catch (...) {
    // A failing pass skips the rest of this redraw; the next one starts afresh.
    belowValid_ = false;
  }
  // The pen, brush and font kept are as the cursor pass left them, even after a failed pass.
  pen_ = canvas.Pen;
  brush_ = canvas.Brush;
  font_ = canvas.Font;
  canvas.end();
  return reuse;
}
