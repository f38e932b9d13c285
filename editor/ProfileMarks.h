// The pixels of the profile's point marks (discs, crosses, dots): a mark's stamp, copied into the
// image where drawing it through the canvas would cost microseconds, and a layer of marks of one
// stamp put down together, a row of the image at a time.
#pragma once

#include "platform/GdiCanvas.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <vector>

// The pixels one mark puts on the image, found by drawing it through a canvas with the same pen
// and brush on a white and on a black square, so that a stamped copy is pixel for pixel the drawn
// one.
class MarkStamp {
public:
  // A run of pixels of one colour along a row, from the mark's centre.
  struct Run {
    int dx, dy, length;
    QRgb color;
  };
  // No pixel of a mark lies further than this from its centre.
  static constexpr int reach = 10;

  template <class Draw>
  MarkStamp(const platform::GdiPen &pen, const platform::GdiBrush &brush, Draw draw)
      : MarkStamp(render(pen, brush, draw, Qt::white), render(pen, brush, draw, Qt::black)) {}

  // A mark reaching past the image puts down the pixels within it, as drawing it does (the
  // profile's canvas is never clipped); false when it lies wholly outside.
  bool stamp(QImage &image, int x, int y) const;
  const std::vector<Run> &runs() const { return runs_; }
  // True when every pixel of the mark has one colour.
  bool oneColour() const { return oneColour_; }

private:
  static constexpr int size = 24, centre = 12;
  struct Pixel {
    int dx, dy;
    QRgb color;
  };
  MarkStamp(const QImage &onWhite, const QImage &onBlack);
  template <class Draw>
  static QImage render(const platform::GdiPen &pen, const platform::GdiBrush &brush, Draw draw,
                       Qt::GlobalColor bg) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(bg);
    platform::GdiCanvas c(image);
    c.Pen = pen;
    c.Brush = brush;
    draw(c, centre, centre);
    c.end();
    return image;
  }
  std::vector<Pixel> pixels_;
  std::vector<Run> runs_;
  bool oneColour_ = true;
};

// Marks of one stamp of one colour waiting to be put down on an image: put down together they give
// the pixels of each stamped in turn (all one colour, their order cannot show), in writes of a
// row's covered stretches, where stamping writes each mark's pixels and neighbours overlap many
// times. A mark is a bit in a row of column bits; a row of the image is the union of the stamp's
// runs laid over the bits of the rows its runs come from.
class MarkLayer {
public:
  // Marks of `stamp` (one colour) on an image of w x h pixels; none waiting.
  MarkLayer(const MarkStamp &stamp, int w, int h);
  // The mark centred at (x, y) waits to be put down; one that cannot reach the image is dropped.
  void add(int x, int y) {
    if (y < yLo_ || y > yHi_ || x < xLo_ || x > xHi_)
      return;
    const int row = y + MarkStamp::reach;
    const int bit = x + margin;
    bits_[static_cast<std::size_t>(row) * words_ + static_cast<std::size_t>(bit >> 6)] |=
        std::uint64_t(1) << (bit & 63);
    rowFirst_ = std::min(rowFirst_, row);
    rowLast_ = std::max(rowLast_, row);
    bitFirst_ = std::min(bitFirst_, bit);
    bitLast_ = std::max(bitLast_, bit);
  }
  // The same without noting where the marks lie (found when they are put down): for a long walk
  // of marks put down once.
  void addInWalk(int x, int y) {
    if (y < yLo_ || y > yHi_ || x < xLo_ || x > xHi_)
      return;
    const int bit = x + margin;
    bits_[static_cast<std::size_t>(y + MarkStamp::reach) * words_ +
          static_cast<std::size_t>(bit >> 6)] |= std::uint64_t(1) << (bit & 63);
    unplaced_ = true;
  }
  bool empty() const { return !unplaced_ && rowFirst_ > rowLast_; }
  // Calls f(y) for each waiting mark of column x, top down.
  template <class F> void forEachInColumn(int x, F f) {
    place();
    const int bit = x + margin;
    if (empty() || bit < bitFirst_ || bit > bitLast_)
      return;
    for (int row = rowFirst_; row <= rowLast_; ++row)
      if (bits_[static_cast<std::size_t>(row) * words_ + static_cast<std::size_t>(bit >> 6)] >>
              (bit & 63) &
          1)
        f(row - MarkStamp::reach);
  }
  // Puts the waiting marks down on the image (of the size given), then none waits.
  void putDown(QImage &image);

private:
  // Finds the rows and words that hold the marks added in a walk.
  void place();
  // Columns left of the image a mark may stand in, so that every run's bit has a place.
  static constexpr int margin = 2 * MarkStamp::reach;
  // The runs of the stamp that share a stretch of columns, with the rows they come from.
  struct Stretch {
    int dx, length;
    std::vector<int> dys;
  };
  int width_, height_;
  std::size_t words_;
  int xLo_, xHi_, yLo_, yHi_; // where a mark can reach the image
  QRgb colour_;
  int dyMin_ = 0, dyMax_ = 0;
  std::vector<Stretch> stretches_;
  std::vector<std::uint64_t> bits_;                     // a row of words per row from -reach
  std::vector<std::uint64_t> gathered_, widened_, row_; // scratch of a row
  int rowFirst_, rowLast_, bitFirst_, bitLast_;         // where the marks lie
  bool unplaced_ = false; // marks added in a walk lie elsewhere as well
};
