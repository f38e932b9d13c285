// How far apart the lightest and darkest pixels of a picture lie: a picture whose spread is
// small shows nothing a reader can tell from its ground.
#pragma once

#include <QImage>
#include <algorithm>

namespace testsupport {

// The widest difference of lightness (0 to 255) between two pixels of the picture.
inline int lightnessSpread(const QImage &image) {
  int darkest = 255, lightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int l = qGray(image.pixel(x, y));
      darkest = std::min(darkest, l);
      lightest = std::max(lightest, l);
    }
  return lightest - darkest;
}

} // namespace testsupport
