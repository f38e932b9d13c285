// Pictures that a pan moves by whole pixels without moving their pixels: each is a view into a
// buffer with room around it, and a move shifts the view over the buffer. Only when the view
// would leave the buffer are the pixels moved, back to its middle.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

namespace canvas {

// Moves the pixels of a 32-bit image by (kx, ky); what moves in from outside keeps its old
// pixels, to be drawn anew.
void movePixels(QImage &image, int kx, int ky);

class ScrollingImage {
public:
  // A 32-bit picture of the size, its pixels undefined, viewing a buffer of its own; a null
  // image for an empty size. The buffer lives as long as any copy of the picture.
  QImage make(QSize size);
  // Moves the picture by (kx, ky) as movePixels does. A picture that is not the last one made
  // or moved here (a copy of it was written to, and so holds pixels of its own), or that shares
  // its pixels with a copy, has its pixels moved.
  void shift(QImage &image, int kx, int ky);

  // Pixels of room on each side of the picture.
  static constexpr int margin = 32;

private:
  QImage viewAt(int x, int y) const;

  std::shared_ptr<std::vector<std::uint32_t>> buffer_;
  QSize size_;
  int stride_ = 0;    // pixels a row of the buffer
  int x_ = 0, y_ = 0; // where the picture's top left stands in the buffer
  const uchar *view_ = nullptr;
};

} // namespace canvas
