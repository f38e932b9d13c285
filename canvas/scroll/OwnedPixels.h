// The pixels of a region picked by what the owners of the kept image tell of them.
#pragma once

#include <QRegion>
#include <cstddef>
#include <cstdint>

namespace canvas {

// The pixels of the region whose owner (in `owners`, a row every `stride` numbers, covering the
// region) is `owner`.
QRegion pixelsOwnedBy(const QRegion &region, const std::int32_t *owners, std::ptrdiff_t stride,
                      std::int32_t owner);

// For each rectangle of the region, the box around its pixels whose owner is `owner`: a region
// of no more rectangles than the one given, which a clip to it keeps cheap.
QRegion boxesOwnedBy(const QRegion &region, const std::int32_t *owners, std::ptrdiff_t stride,
                     std::int32_t owner);

// The rectangles of the region that hold a pixel whose owner is `owner`.
QRegion rectsHolding(const QRegion &region, const std::int32_t *owners, std::ptrdiff_t stride,
                     std::int32_t owner);

} // namespace canvas
