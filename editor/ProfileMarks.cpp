/*
 * Builds a mark's stamp from two renderings and puts marks on the image one at a time or as a
 * layer of bit rows. The stamp keeps the pixels that differ from the background and groups them
 * into runs along a row. A layer records each mark as one bit: image rows are offset by reach and
 * columns by margin. putDown rebuilds each image row from the mark rows that each stretch of runs
 * draws from, widens and shifts them, fills the set spans with the layer's single colour, and then
 * clears the bits it used.
 */
#include "editor/ProfileMarks.h"

#include <algorithm>
#include <limits>

// A pixel belongs to the mark when it is not white on the white rendering, or else not black on
// the black one. Rows are scanned top down and left to right, so the run building below only ever
// joins pixels that follow each other.
MarkStamp::MarkStamp(const QImage &onWhite, const QImage &onBlack) {
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const QRgb w = onWhite.pixel(x, y), b = onBlack.pixel(x, y);
      if (w != qRgb(255, 255, 255))
        pixels_.push_back({x - centre, y - centre, w});
      else if (b != qRgb(0, 0, 0))
        pixels_.push_back({x - centre, y - centre, b});
    }
  // The same pixels as runs along a row of one colour: a few writes of a row each.
  for (const Pixel &p : pixels_) {
    // Each pixel is compared with the first; a mark with no pixels keeps oneColour_ true.
    oneColour_ = oneColour_ && p.color == pixels_.front().color;
    if (!runs_.empty()) {
      Run &r = runs_.back();
      // A pixel extends the last run only on the same row, right after its end, in the same
      // colour; a run at dx -2 of length 3 takes a pixel at dx 1.
      if (r.dy == p.dy && r.dx + r.length == p.dx && r.color == p.color) {
        ++r.length;
        continue;
      }
    }
    runs_.push_back({p.dx, p.dy, 1, p.color});
  }
}

bool MarkStamp::stamp(QImage &image, int x, int y) const {
  const int w = image.width(), h = image.height();
  // reach bounds the mark as a square, so a centre more than reach outside the image on any side
  // cannot touch it.
  if (x + reach < 0 || y + reach < 0 || x - reach >= w || y - reach >= h)
    return false;
  QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
  // The image is taken as 32 bits a pixel, so the stride in QRgb units is the bytes per line
  // divided by 4.
  const std::ptrdiff_t stride = image.bytesPerLine() / 4;
  // When the whole square lies inside, runs are written unchecked; near an edge each pixel is
  // clipped on its own.
  if (x - reach >= 0 && y - reach >= 0 && x + reach < w && y + reach < h) {
    QRgb *centre = bits + y * stride + x;
    for (const Run &r : runs_)
      std::fill_n(centre + r.dy * stride + r.dx, r.length, r.color);
    return true;
  }
  for (const Pixel &p : pixels_) {
    const int px = x + p.dx, py = y + p.dy;
    if (px >= 0 && py >= 0 && px < w && py < h)
      bits[py * stride + px] = p.color;
  }
  return true;
}

namespace {

// dst |= src moved k bits up (toward higher columns; down for a negative k), over the words
// first..last; src is 0 outside them.
void orMoved(std::uint64_t *dst, const std::uint64_t *src, int k, std::size_t first,
             std::size_t last) {
  // k == 0 is handled apart because the carry shift by 64 - k would be a shift by 64, which is
  // undefined.
  if (k == 0) {
    for (std::size_t w = first; w <= last; ++w)
      dst[w] |= src[w];
  } else if (k > 0) {
    // The first word takes no carry from below, since src is 0 outside first..last.
    dst[first] |= src[first] << k;
    for (std::size_t w = first + 1; w <= last; ++w)
      dst[w] |= src[w] << k | src[w - 1] >> (64 - k);
  } else {
    // Bits leaving the low end of word w + 1 enter the top of word w; the last word takes nothing
    // from above.
    const int m = -k;
    for (std::size_t w = first; w < last; ++w)
      dst[w] |= src[w] >> m | src[w + 1] << (64 - m);
    dst[last] |= src[last] >> m;
  }
}

} // namespace

// Runs that share dx and length become one stretch listing their rows. The colour is taken from
// the runs, which are taken to be all one colour.
MarkLayer::MarkLayer(const MarkStamp &stamp, int w, int h) : width_(w), height_(h) {
  int dxMin = 0, dxMax = -1;
  bool any = false;
  for (const MarkStamp::Run &r : stamp.runs()) {
    dxMin = any ? std::min(dxMin, r.dx) : r.dx;
    dxMax = any ? std::max(dxMax, r.dx + r.length - 1) : r.dx + r.length - 1;
    dyMin_ = any ? std::min(dyMin_, r.dy) : r.dy;
    dyMax_ = any ? std::max(dyMax_, r.dy) : r.dy;
    any = true;
    colour_ = r.color;
    auto same = [&](const Stretch &s) { return s.dx == r.dx && s.length == r.length; };
    auto it = std::find_if(stretches_.begin(), stretches_.end(), same);
    if (it == stretches_.end())
      stretches_.push_back({r.dx, r.length, {r.dy}});
    else
      it->dys.push_back(r.dy);
  }
  // A mark reaches the image when one of its pixels lies within it.
  xLo_ = any ? -dxMax : 1;
  // A mark at x reaches column 0 when x + dxMax >= 0; with dxMax 3, xLo_ is -3. With no runs, lo 1
  // > hi 0, so every add is dropped.
  xHi_ = any ? w - 1 - dxMin : 0;
  yLo_ = any ? -dyMax_ : 1;
  yHi_ = any ? h - 1 - dyMin_ : 0;
  // With w 100 and margin 20, this is (100 + 40 + 63) / 64 = 3 words a row.
  words_ = static_cast<std::size_t>(std::max(w, 0) + 2 * margin + 63) / 64;
  bits_.assign(static_cast<std::size_t>(std::max(h, 0) + 2 * MarkStamp::reach) * words_, 0);
  gathered_.assign(words_, 0);
  row_.assign(words_, 0);
  widened_.assign(words_, 0);
  // Empty bounds: first at max and last at min, so the first add narrows both.
  rowFirst_ = bitFirst_ = std::numeric_limits<int>::max();
  rowLast_ = bitLast_ = std::numeric_limits<int>::min();
}

void MarkLayer::place() {
  if (!unplaced_)
    return;
  unplaced_ = false;
  // The bounds found here are whole words, coarser than add's exact bits; putDown only reads them
  // in words.
  const std::size_t rows = bits_.size() / words_;
  for (std::size_t row = 0; row < rows; ++row) {
    const std::uint64_t *w = bits_.data() + row * words_;
    for (std::size_t k = 0; k < words_; ++k)
      if (w[k]) {
        const int at = static_cast<int>(row);
        rowFirst_ = std::min(rowFirst_, at);
        rowLast_ = std::max(rowLast_, at);
        bitFirst_ = std::min(bitFirst_, static_cast<int>(k * 64));
        bitLast_ = std::max(bitLast_, static_cast<int>(k * 64 + 63));
      }
  }
}

void MarkLayer::putDown(QImage &image) {
  place();
  if (empty())
    return;
  // The words a run may reach from the marks' words (a run moves a bit by less than a word).
  const std::size_t marksFirst = static_cast<std::size_t>(bitFirst_ >> 6),
                    marksLast = static_cast<std::size_t>(bitLast_ >> 6);
  const std::size_t first = marksFirst > 0 ? marksFirst - 1 : 0,
                    last = std::min(marksLast + 1, words_ - 1);
  QRgb *pixels = reinterpret_cast<QRgb *>(image.bits());
  const std::ptrdiff_t stride = image.bytesPerLine() / 4;
  // Mark row r is at image y r - reach, and its pixels span dyMin_..dyMax_ from there. The result
  // is clipped to the image.
  const int yFirst = std::max(rowFirst_ - MarkStamp::reach + dyMin_, 0);
  const int yLast = std::min(rowLast_ - MarkStamp::reach + dyMax_, height_ - 1);
  for (int y = yFirst; y <= yLast; ++y) {
    std::fill(row_.begin() + static_cast<std::ptrdiff_t>(first),
              row_.begin() + static_cast<std::ptrdiff_t>(last) + 1, 0);
    bool covered = false;
    for (const Stretch &s : stretches_) {
      // The rows of marks this stretch's runs come from, gathered; then laid over the stretch.
      bool gathered = false;
      for (const int dy : s.dys) {
        // A run at dy draws on output row y from the marks at image row y - dy.
        const int from = y - dy + MarkStamp::reach;
        if (from < rowFirst_ || from > rowLast_)
          continue;
        const std::uint64_t *src = bits_.data() + static_cast<std::size_t>(from) * words_;
        if (!gathered)
          std::fill(gathered_.begin() + static_cast<std::ptrdiff_t>(first),
                    gathered_.begin() + static_cast<std::ptrdiff_t>(last) + 1, 0);
        gathered = true;
        // Only the marks' words can be nonzero; the rest of gathered_ stays 0 from the fill.
        for (std::size_t w = marksFirst; w <= marksLast; ++w)
          gathered_[w] |= src[w];
      }
      if (!gathered)
        continue;
      covered = true;
      // Widened to the stretch's length by doubling, then moved to its place.
      int length = 1;
      // For length 5 the shifts are 1, 2 and 1, covering 1, 2, 4 and then 5 columns from each mark
      // bit.
      while (length < s.length) {
        const int more = std::min(length, s.length - length);
        std::copy(gathered_.begin() + static_cast<std::ptrdiff_t>(first),
                  gathered_.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                  widened_.begin() + static_cast<std::ptrdiff_t>(first));
        orMoved(gathered_.data(), widened_.data(), more, first, last);
        length += more;
      }
      // dx may be as low as -reach, which the left margin makes room for.
      orMoved(row_.data(), gathered_.data(), s.dx, first, last);
    }
    if (!covered)
      continue;
    // The row's covered stretches, cut at the image's edges.
    QRgb *line = pixels + y * stride;
    for (std::size_t w = first; w <= last; ++w) {
      std::uint64_t v = row_[w];
      while (v) {
        const int start = __builtin_ctzll(v);
        const std::uint64_t from = v >> start;
        // A full word is handled apart because the count of trailing zeros of 0 is undefined.
        const int length = from == ~std::uint64_t(0) ? 64 - start : __builtin_ctzll(~from);
        // A stretch running on into the next word is filled there as a stretch of its own.
        const int end = start + length;
        // end of 64 would make a shift by 64, so the word is cleared outright.
        v = end >= 64 ? 0 : v & (~std::uint64_t(0) << end);
        // Bit column minus margin gives the image column; the span is clipped to 0..width_.
        long long x0 = static_cast<long long>(w) * 64 + start - margin;
        long long x1 = static_cast<long long>(w) * 64 + end - margin;
        const long long left = std::max(x0, 0LL), right = std::min<long long>(x1, width_);
        if (left < right)
          std::fill(line + left, line + right, colour_);
      }
    }
  }
  // Only the rows and words the marks used are cleared, which leaves all bits 0 for the next adds.
  for (int row = rowFirst_; row <= rowLast_; ++row)
    std::fill_n(bits_.data() + static_cast<std::size_t>(row) * words_ + marksFirst,
                marksLast - marksFirst + 1, 0);
  rowFirst_ = bitFirst_ = std::numeric_limits<int>::max();
  rowLast_ = bitLast_ = std::numeric_limits<int>::min();
}
