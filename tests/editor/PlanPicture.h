// The plan of soundings painted whole onto a white image of its view's size, the way the
// editor's window paints it: what its tests compare.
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

} // namespace editortest
