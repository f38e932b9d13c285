// The plan of soundings painted whole onto a white image of its view's size, the way the
// editor's window paints it: what its tests compare; and the test of a deleted sounding's mark.
#pragma once

#include "editor/PlanSoundings.h"
#include "platform/GdiCanvas.h"

#include <QImage>

namespace editortest {

inline QImage painted(PlanSoundings &plan, const PlanSoundings::View &v,
                      const PlanSoundings::Style &style) {
  QImage image(v.width, v.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  platform::GdiCanvas g(image);
  plan.paint(g, image.rect(), v, style);
  g.end();
  return image;
}

// A red pixel of the deleted colour, or of a label written in it, on or beside the pixel.
inline bool markedRed(const QImage &image, QPoint p) {
  for (int y = p.y() - 1; y <= p.y() + 1; ++y)
    for (int x = p.x() - 1; x <= p.x() + 1; ++x)
      if (image.rect().contains(x, y)) {
        const QRgb c = image.pixel(x, y);
        if (qRed(c) > 160 && qGreen(c) < 120 && qBlue(c) < 120)
          return true;
      }
  return false;
}

} // namespace editortest
