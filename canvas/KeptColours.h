// Pixels where a pan changes a thin line's picture and the picture keeps its colour all the
// same. Every shape is written opaque, so a pixel shows the topmost thing drawn there: a line
// that comes onto a pixel already of its colour leaves it so, whether it lies on top or below
// another; a line that leaves a pixel of another colour did not show there. The old picture,
// moved with the view, tells which; texts are blended onto what lies below them, so a pixel
// within a text's reach is always drawn anew.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <vector>

class TTarvikCanvas;

namespace canvas {

struct PaintCache;

class KeptColours {
public:
  // For a pan by (kx, ky) pixels, before the kept images have been moved; the texts' reaches
  // already follow the pan.
  KeptColours(const TTarvikCanvas &c, const PaintCache &pc, int kx, int ky);
  // Whether the pictures keep their colour at the pixel (in the view after the pan) that only
  // the thin line or open polyline at the position changes, as one it now puts down
  // (`arriving`) or one it no longer does.
  bool operator()(QPoint pixel, int line, bool arriving) const;

private:
  bool underText(QPoint pixel) const;

  const TTarvikCanvas &c_;
  const QImage &back_;
  const QImage *base_ = nullptr; // the image below the topmost shapes, when kept
  int baseCount_ = 0;
  int kx_, ky_;
  QRect client_;
  // The texts' reaches by cells of the client.
  static constexpr int cell = 32;
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<QRect>> texts_;
};

} // namespace canvas
