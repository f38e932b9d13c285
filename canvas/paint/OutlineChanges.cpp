// The pixels a pan changes in the painter's outlines that a client edge cuts.
#include "canvas/paint/OutlineChanges.h"

#include "canvas/paint/PaintPasses.h"
#include "canvas/paint/PainterOutlines.h"
#include "platform/GdiCanvas.h"

#include <QRegion>
#include <cstdint>
#include <cstring>

using canvas::OutlineChanges;
using platform::GdiCanvas;

namespace {

// The shape as the passes draw it, in the given view.
void drawInView(const TTarvikCanvas &c, TQShape &s, GdiCanvas &g, const canvas::ViewFrame &v) {
  // The pen's contrast colour is used for the drawing, and the shape's own pen is put back
  // afterwards.
  const TColor own = s.PenFg;
  s.PenFg = c.GetContrastColor(own);
  s.Draw(g, v.left, v.right, v.top, v.bottom, v.width, v.height, c.NavigationVariant);
  s.PenFg = own;
}

// Zeroes 4 bytes per pixel of ARGB32, so a redraw lands on transparency rather than on an earlier
// shape's picture.
void clear(QImage &image, const QRegion &region) {
  const auto stride = static_cast<std::size_t>(image.bytesPerLine());
  uchar *bits = image.bits();
  for (const QRect &r : region)
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::memset(bits + static_cast<std::size_t>(y) * stride +
                      static_cast<std::size_t>(r.left()) * 4,
                  0, static_cast<std::size_t>(r.width()) * 4);
}

} // namespace

void OutlineChanges::add(const TTarvikCanvas &c, const std::vector<TQShape *> &shapes,
                         const ViewFrame &from, const ViewFrame &to, int kx, int ky,
                         std::vector<QRect> &changed) {
  if (shapes.empty())
    return;
  const int w = to.width, h = to.height;
  const QRect client(0, 0, w, h);
  // Both images are reallocated only when the client size or format changes, so they are reused
  // across pans.
  for (QImage *image : {&was_, &now_})
    if (image->size() != client.size() || image->format() != QImage::Format_ARGB32_Premultiplied)
      *image = QImage(client.size(), QImage::Format_ARGB32_Premultiplied);
  // A zero-sized client or a failed allocation leaves the images null. Each shape's whole outline
  // then counts as changed.
  if (was_.isNull() || now_.isNull()) {
    for (TQShape *s : shapes)
      addPainterOutline(changed, *s, ViewMapping(to.left, to.right, to.top, to.bottom, w, h),
                        client);
    return;
  }
  const ViewMapping mTo(to.left, to.right, to.top, to.bottom, w, h);
  std::vector<QRect> boxes;
  GdiCanvas before(was_), after(now_);
  for (TQShape *s : shapes) {
    boxes.clear();
    addPainterOutline(boxes, *s, mTo, client);
    const QRegion outline = unionOf(boxes) & QRegion(client);
    if (outline.isEmpty())
      continue;
    // Where those pixels lay before the pan; what lay outside the client then is new anyway.
    const QRegion earlier = outline.translated(-kx, -ky) & QRegion(client);
    // Only pixels inside the outline are compared, so clearing and clipping to it is enough:
    // leftovers from other shapes elsewhere are never read.
    clear(now_, outline);
    after.SetClipRegion(outline);
    drawInView(c, *s, after, to);
    if (!earlier.isEmpty()) {
      // Outline pixels whose earlier place lies outside the client are not drawn here. The wasRow
      // and wx checks below count them as differing.
      clear(was_, earlier);
      before.SetClipRegion(earlier);
      drawInView(c, *s, before, from);
    }
    const auto *wasBits = was_.constBits();
    const auto *nowBits = now_.constBits();
    // Strides are in 32-bit pixels.
    const qsizetype wasStride = was_.bytesPerLine() / 4, nowStride = now_.bytesPerLine() / 4;
    for (const QRect &r : outline)
      for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *nowRow = reinterpret_cast<const std::uint32_t *>(nowBits) + y * nowStride;
        // Pixel (x, y) now shows what lay at (x - kx, y - ky) before. With kx = 5, x = 12 is
        // compared with old x = 7.
        const int wy = y - ky;
        const auto *wasRow = wy >= 0 && wy < h
                                 ? reinterpret_cast<const std::uint32_t *>(wasBits) + wy * wasStride
                                 : nullptr;
        int run = -1; // the first column of the run of differing pixels being gathered
        // The extra column past the right edge closes a run that reaches it.
        for (int x = r.left(); x <= r.right() + 1; ++x) {
          bool differs = false;
          if (x <= r.right()) {
            const int wx = x - kx;
            differs = !wasRow || wx < 0 || wx >= w || wasRow[wx] != nowRow[x];
          }
          if (differs && run < 0)
            run = x;
          else if (!differs && run >= 0) {
            // Each run of differing pixels is emitted as a rectangle one pixel high.
            changed.emplace_back(run, y, x - run, 1);
            run = -1;
          }
        }
      }
  }
}
