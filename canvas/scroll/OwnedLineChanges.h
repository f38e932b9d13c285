// The changed pixels of lines below the topmost shapes that a pan does not carry along whole,
// settled on the kept image from the owners of its pixels: where such a line comes onto a pixel
// that a shape below it owns (or the background), the pixel takes the line's colour; a pixel
// that a shape above the line owns shows that shape before and after. Only where the line
// leaves a pixel it owned, or where the owners cannot tell, is the pixel drawn anew. A line
// across the whole view is crossed by every other such line: settled so, none of them is drawn.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <span>
#include <vector>

class TQShape;
class TTarvikCanvas;

namespace platform {
class FillOnceMask;
class GdiCanvas;
} // namespace platform

namespace canvas {

class OwnedLineChanges {
public:
  // Notes a one-pixel line or open polyline at `position` in the drawing, drawn in both views:
  // its points as drawn for the view before, whose picture moves by (kx, ky), and for the view
  // now.
  void add(int position, TQShape *line, std::span<const QPoint> was, std::span<const QPoint> now,
           int kx, int ky, const QRect &client);
  bool empty() const { return changes_.empty(); }
  // How many pixels the noted lines may change, at most.
  long long count() const { return static_cast<long long>(changes_.size()); }
  // Every pixel where a noted line changes.
  QRegion region() const;
  // Settles the changes on the kept image, moved by the pan with its owners (`owners`, a row
  // every `stride` numbers), through g drawing onto it with those owners set. Pixels that
  // `elsewhere` holds open are drawn anew anyway and left alone. The pixels left to draw anew go
  // into `anew`; those and the pixels given a line's colour go into `changed`. `scratch` is
  // used as the open pixels of the lines' colours; `firstAt`, kept from one settling to the
  // next, as the first change at each pixel of the client (-1 for none, as it is left). False
  // when a line could not be drawn so (a full redraw follows).
  bool settle(TTarvikCanvas &c, platform::GdiCanvas &g, const std::int32_t *owners,
              std::ptrdiff_t stride, const platform::FillOnceMask &elsewhere,
              platform::FillOnceMask &scratch, std::vector<std::int32_t> &firstAt, QRegion &anew,
              QRegion &changed);

private:
  struct Change {
    QPoint at;
    std::int32_t line; // in lines_
    bool on;           // the line comes onto the pixel (else it leaves it)
  };
  struct Line {
    int position;
    TQShape *shape;
  };
  std::vector<Change> changes_;
  std::vector<Line> lines_;
  std::vector<QPoint> was_, now_;
  // For each change, the next at its pixel (-1 for none).
  std::vector<std::int32_t> nextAt_;
};

} // namespace canvas
