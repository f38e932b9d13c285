// Moving a picture by shifting a view over a larger buffer.
#include "canvas/paint/ScrollingImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Copies the w x h pixels at (fromX, fromY) of a buffer to (toX, toY) of the same or another
// buffer of the same stride, rows in the order that leaves an overlap intact.
void moveBlock(std::uint32_t *to, const std::uint32_t *from, qsizetype stride, int w, int h,
               bool bottomUp) {
  const std::size_t bytes = static_cast<std::size_t>(w) * 4;
  if (bottomUp)
    for (int y = h - 1; y >= 0; --y)
      std::memmove(to + y * stride, from + y * stride, bytes);
  else
    for (int y = 0; y < h; ++y)
      std::memmove(to + y * stride, from + y * stride, bytes);
}

// Holds the buffer alive for as long as a picture viewing it lives.
void release(void *info) {
  delete static_cast<std::shared_ptr<std::vector<std::uint32_t>> *>(info);
}

} // namespace

void canvas::movePixels(QImage &image, int kx, int ky) {
  const int w = image.width(), h = image.height();
  if (image.isNull() || image.depth() != 32 || std::abs(kx) >= w || std::abs(ky) >= h)
    return;
  // Writable pixels first: an image sharing its pixels gets its own, laid out its own way.
  auto *bits = reinterpret_cast<std::uint32_t *>(image.bits());
  const qsizetype line = image.bytesPerLine() / 4;
  const int fromX = kx >= 0 ? 0 : -kx, toX = kx >= 0 ? kx : 0;
  const int fromY = ky >= 0 ? 0 : -ky, toY = ky >= 0 ? ky : 0;
  moveBlock(bits + toY * line + toX, bits + fromY * line + fromX, line, w - std::abs(kx),
            h - std::abs(ky), ky > 0);
}

QImage canvas::ScrollingImage::viewAt(int x, int y) const {
  auto *bits = reinterpret_cast<uchar *>(buffer_->data() + static_cast<qsizetype>(y) * stride_ + x);
  return QImage(bits, size_.width(), size_.height(), static_cast<qsizetype>(stride_) * 4,
                QImage::Format_RGB32, release,
                new std::shared_ptr<std::vector<std::uint32_t>>(buffer_));
}

QImage canvas::ScrollingImage::make(QSize size) {
  buffer_.reset();
  view_ = nullptr;
  size_ = size;
  if (size.isEmpty())
    return QImage();
  stride_ = size.width() + 2 * margin;
  buffer_ = std::make_shared<std::vector<std::uint32_t>>(
      static_cast<std::size_t>(stride_) * static_cast<std::size_t>(size.height() + 2 * margin));
  x_ = y_ = margin;
  QImage view = viewAt(x_, y_);
  view_ = view.constBits();
  return view;
}

void canvas::ScrollingImage::shift(QImage &image, int kx, int ky) {
  const int w = size_.width(), h = size_.height();
  // A copy of the picture must keep its pixels as they are: one shared is moved pixel by pixel,
  // which gives it pixels of its own.
  if (!buffer_ || image.isNull() || image.constBits() != view_ || image.size() != size_ ||
      image.format() != QImage::Format_RGB32 || !image.isDetached()) {
    movePixels(image, kx, ky);
    return;
  }
  if (std::abs(kx) >= w || std::abs(ky) >= h)
    return;
  // The picture's pixel (x, y) is to show what (x - kx, y - ky) shows: the view moves the other
  // way over the buffer, if it has room.
  int x = x_ - kx, y = y_ - ky;
  if (x < 0 || y < 0 || x > 2 * margin || y > 2 * margin) {
    // No room: the view goes back to the middle, and what stays in it is moved there.
    x = margin;
    y = margin;
    std::uint32_t *bits = buffer_->data();
    const int fromX = x_ + std::max(-kx, 0), fromY = y_ + std::max(-ky, 0);
    const int toX = x + std::max(kx, 0), toY = y + std::max(ky, 0);
    moveBlock(bits + static_cast<qsizetype>(toY) * stride_ + toX,
              bits + static_cast<qsizetype>(fromY) * stride_ + fromX, stride_, w - std::abs(kx),
              h - std::abs(ky), toY > fromY);
  }
  x_ = x;
  y_ = y;
  image = viewAt(x_, y_);
  view_ = image.constBits();
}
