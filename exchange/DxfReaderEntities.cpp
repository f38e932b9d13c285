// The entity branches of the DXF import: each reads one record's groups and stages at most one
// shape (an INSERT stages a line for every line of its block).
#include "exchange/DxfReaderSupport.h"

#include <cmath>

namespace exchange::dxf {

namespace {

constexpr double kPi = 3.141592653589793;

// The groups every entity branch shares: layer name (8) and colour number (62).
struct Common {
  // Binds to the importer's reused layer-name buffer, so the name read here is still there when
  // layerSlot is called after readGroups returns.
  std::string &layer;
  // -1 means the record had no group 62; entityColour decides the colour from this and the layer
  // slot.
  std::int32_t aci = -1;

  // Resets the shared buffer to "0", so an entity without a group 8 lands on layer "0" rather than
  // on the previous entity's layer.
  explicit Common(std::string &buffer) : layer(buffer) { layer.assign("0"); }
  // Returns true when it used the group, so each branch skips its own switch for layer and colour
  // groups.
  bool take(std::int32_t code, std::string_view value) {
    if (code == 8) {
      layer.assign(value);
      return true;
    }
    if (code == 62) {
      aci = toLong(value);
      return true;
    }
    return false;
  }
};

} // namespace

// Reads groups until the next group-0 line, then stages one line with the slot's pen width; a
// coordinate the record lacks stays 0.
void Importer::readLineEntity() {
  Common e(layerName_);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  readGroups([&](std::int32_t code, std::string_view v) {
    if (e.take(code, v))
      return;
    switch (code) {
    case 10:
      x1 = toReal(v);
      break;
    case 20:
      y1 = toReal(v);
      break;
    case 11:
      x2 = toReal(v);
      break;
    case 21:
      y2 = toReal(v);
      break;
    default:
      break;
    }
  });
  // A negative slot means the layer could not be had; the entity is dropped without staging
  // anything.
  const int slot = layerSlot(e.layer);
  if (slot < 0)
    return;
  auto s = std::make_unique<TQLine>(x1, y1, x2, y2, slot);
  s->PenFg = entityColour(e.aci, slot);
  s->PenWidth = slots_[static_cast<std::size_t>(slot)].penWidth;
  stage(std::move(s));
}

// Same pattern as the line: centre from 10/20, radius from 40, all defaulting to 0.
void Importer::readCircle() {
  Common e(layerName_);
  double x = 0, y = 0, r = 0;
  readGroups([&](std::int32_t code, std::string_view v) {
    if (e.take(code, v))
      return;
    if (code == 10)
      x = toReal(v);
    else if (code == 20)
      y = toReal(v);
    else if (code == 40)
      r = toReal(v);
  });
  const int slot = layerSlot(e.layer);
  if (slot < 0)
    return;
  auto s = std::make_unique<TQCircle>(x, y, r, slot);
  s->PenFg = entityColour(e.aci, slot);
  s->PenWidth = slots_[static_cast<std::size_t>(slot)].penWidth;
  stage(std::move(s));
}

// A polyline of points_ on the slot's layer, pen width 1, colour by the entity rule.
void Importer::stagePolyline(int slot, std::int32_t aci, bool closed) {
  if (slot < 0)
    return;
  auto s = std::make_unique<TQPolyline>(
      closed ? canvas::ShapeKind::Polygon : canvas::ShapeKind::Polyline, closed, slot);
  s->PenFg = entityColour(aci, slot);
  // Reserving once keeps AddPoint from growing the list point by point on long polylines.
  s->Points.reserve(points_.size());
  for (const auto &[x, y] : points_)
    s->AddPoint(x, y);
  stage(std::move(s));
}

void Importer::readArc() {
  Common e(layerName_);
  double cx = 0, cy = 0, r = 0, start = 0, end = 360;
  readGroups([&](std::int32_t code, std::string_view v) {
    if (e.take(code, v))
      return;
    switch (code) {
    case 10:
      cx = toReal(v);
      break;
    case 20:
      cy = toReal(v);
      break;
    case 40:
      r = toReal(v);
      break;
    case 50:
      start = toReal(v);
      break;
    case 51:
      end = toReal(v);
      break;
    default:
      break;
    }
  });
  // Wraps a negative sweep into the next turn, e.g. start 350 and end 10 give -340 + 360 = 20
  // degrees; start equal to end gives a sweep of 0, so every point falls on the start.
  double sweep = end - start;
  if (sweep < 0)
    sweep += 360.0;
  points_.clear();
  // Always 21 points, i.e. 20 segments, whatever the radius; i = 20 lands exactly on start +
  // sweep.
  for (int i = 0; i <= 20; ++i) {
    const double a = ((i * sweep) / 20.0 + start) * kPi / 180.0;
    points_.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  // An arc is always staged open; stagePolyline drops it when the slot is negative.
  stagePolyline(layerSlot(e.layer), e.aci, false);
}

void Importer::readEllipse() {
  Common e(layerName_);
  // t1 defaults to a full turn (2π), so a record without 41/42 gives a whole ellipse.
  double cx = 0, cy = 0, mx = 0, my = 0, ratio = 1.0, t0 = 0, t1 = 6.283185307179586;
  readGroups([&](std::int32_t code, std::string_view v) {
    if (e.take(code, v))
      return;
    switch (code) {
    case 10:
      cx = toReal(v);
      break;
    case 20:
      cy = toReal(v);
      break;
    case 11:
      mx = toReal(v);
      break;
    case 21:
      my = toReal(v);
      break;
    case 40:
      ratio = toReal(v);
      break;
    case 41:
      t0 = toReal(v);
      break;
    case 42:
      t1 = toReal(v);
      break;
    default:
      break;
    }
  });
  // Group 11/21 is the major-axis endpoint relative to the centre: (3, 4) gives a = 5 and a
  // rotation of atan2(4, 3); with ratio 0.5, b = 2.5.
  const double a = std::sqrt(mx * mx + my * my);
  const double rot = std::atan2(my, mx);
  const double b = a * ratio;
  // The threshold sits about 0.01 below 2π, so a parameter range that falls just short of a full
  // turn still counts as closed.
  const bool closed = std::fabs(t1 - t0) >= 6.2731853071795864;
  const double cr = std::cos(rot);
  const double sr = std::sin(rot);
  points_.clear();
  // 37 points, 36 steps: each point is taken on the unrotated ellipse, rotated by rot and moved to
  // the centre.
  for (int i = 0; i <= 36; ++i) {
    const double t = ((t1 - t0) * i) / 36.0 + t0;
    const double px = a * std::cos(t);
    const double py = b * std::sin(t);
    points_.emplace_back(cx + px * cr - py * sr, cy + px * sr + py * cr);
  }
  stagePolyline(layerSlot(e.layer), e.aci, closed);
}

void Importer::readSolid() {
  Common e(layerName_);
  double x[4] = {0, 0, 0, 0};
  double y[4] = {0, 0, 0, 0};
  readGroups([&](std::int32_t code, std::string_view v) {
    if (e.take(code, v))
      return;
    // Codes 10 to 13 fill x[0] to x[3]; codes 20 to 23 fill y[0] to y[3]; corners not given stay
    // at 0.
    if (code >= 10 && code <= 13)
      x[code - 10] = toReal(v);
    else if (code >= 20 && code <= 23)
      y[code - 20] = toReal(v);
  });
  // DXF gives the corners of a quadrilateral in a zigzag: 1, 2, 4, 3 runs round it.
  points_.clear();
  points_.emplace_back(x[0], y[0]);
  points_.emplace_back(x[1], y[1]);
  points_.emplace_back(x[3], y[3]);
  // A triangle repeats its third corner as the fourth; only three points are kept then.
  if (!(x[2] == x[3] && y[2] == y[3]))
    points_.emplace_back(x[2], y[2]);
  stagePolyline(layerSlot(e.layer), e.aci, true);
}

void Importer::readPoint() {
  // No Common here: the colour group is ignored, but the layer still resets to "0" for each point.
  std::string &layer = layerName_;
  layer.assign("0");
  double x = 0, y = 0;
  readGroups([&](std::int32_t code, std::string_view v) {
    if (code == 8)
      layer.assign(v);
    else if (code == 10)
      x = toReal(v);
    else if (code == 20)
      y = toReal(v);
  });
  // As the canvas draws a point: the layer's pen, whatever colour the entity names.
  const int slot = layerSlot(layer);
  if (slot < 0)
    return;
  const LayerSlot &l = slots_[static_cast<std::size_t>(slot)];
  auto s = std::make_unique<TQPoint>(x, y, 0.0, slot);
  s->PenFg = l.pen;
  s->PenWidth = l.penWidth;
  stage(std::move(s));
}

void Importer::readSpline() {
  Common e(layerName_);
  bool closed = false;
  // Holds the x values with y set to 0 until the y list is paired in below.
  points_.clear(); // x values, y filled in below
  splineY_.clear();
  std::size_t xs = 0;
  readGroups([&](std::int32_t code, std::string_view v) {
    if (e.take(code, v))
      return;
    if (code == 10) {
      // When roomForPoint fails, the import stops; the value is dropped and the stopped_ check
      // below discards the spline.
      if (!roomForPoint(points_.size()))
        return;
      points_.emplace_back(toReal(v), 0.0);
      ++xs;
    } else if (code == 20) {
      if (!roomForPoint(splineY_.size()))
        return;
      splineY_.push_back(toReal(v));
    } else if (code == 70) {
      closed = (toLong(v) & 1) != 0;
    }
  });
  // Nothing is staged when the import stopped, when there are fewer than two points or when the x
  // and y counts differ; the control points themselves become the polyline's vertices.
  if (stopped_ || xs < 2 || xs != splineY_.size())
    return;
  for (std::size_t i = 0; i < xs; ++i)
    points_[i].second = splineY_[i];
  stagePolyline(layerSlot(e.layer), e.aci, closed);
}

void Importer::readText(bool mtext) {
  std::string &layer = layerName_;
  layer.assign("0");
  double x = 0, y = 0, height = 2.5, angle = 0;
  text_.clear();
  bool ended = false; // a group 1 ended the text; another one starts it anew
  readGroups([&](std::int32_t code, std::string_view v) {
    switch (code) {
    case 8:
      layer.assign(v);
      break;
    case 10:
      x = toReal(v);
      break;
    case 20:
      y = toReal(v);
      break;
    case 40:
      height = toReal(v);
      break;
    case 50:
      angle = toReal(v);
      break;
    case 1:
    case 3:
      // A long MTEXT comes in pieces, all but the last in group 3; the blanks at a piece's ends
      // are the text's own.
      if (ended || (!mtext && code == 1))
        text_.clear();
      ended = code == 1;
      if (!mtext) {
        if (code == 1)
          text_.assign(v);
      } else if (roomForText(text_.size() + in_.untrimmed().size())) {
        text_.append(in_.untrimmed());
      }
      break;
    default:
      break;
    }
  });
  if (stopped_)
    return;
  // MTEXT is decoded and stripped of its formatting codes, then trimmed; a text that ends up empty
  // stages nothing.
  const QString shown =
      mtext ? StripMtextCodes(coding_.value(text_)).trimmed() : coding_.text(text_);
  if (shown.isEmpty())
    return;
  const int slot = layerSlot(layer);
  if (slot < 0)
    return;
  auto s = std::make_unique<TQText>(x, y, shown, -1, slot);
  s->PenFg = slots_[static_cast<std::size_t>(slot)].pen;
  // A height of 0.1 or less, zero or negative included, falls back to 2.5.
  s->Height = height > 0.1 ? height : 2.5;
  s->FontName = QStringLiteral("Arial");
  s->Angle = angle;
  s->AlignH = 0;
  s->AlignV = 2;
  s->Bold = false;
  s->Italic = false;
  stage(std::move(s));
}

void Importer::readLwPolyline() {
  Common e(layerName_);
  bool closed = false;
  bool pendingX = false;
  double x = 0;
  points_.clear();
  readGroups([&](std::int32_t code, std::string_view v) {
    if (e.take(code, v))
      return;
    // Vertices pair a 10 with the next 20: a 20 without a preceding 10 is dropped, and a second 10
    // overwrites the first.
    if (code == 10) {
      x = toReal(v);
      pendingX = true;
    } else if (code == 20) {
      if (pendingX && roomForPoint(points_.size()))
        points_.emplace_back(x, toReal(v));
      pendingX = false;
    } else if (code == 70) {
      closed = (toLong(v) & 1) != 0;
    }
  });
  // A polyline of fewer than two points is dropped.
  if (stopped_ || points_.size() < 2)
    return;
  stagePolyline(layerSlot(e.layer), e.aci, closed);
}

void Importer::readPolyline() {
  Common e(layerName_);
  bool closed = false;
  // False when the data ended inside the header; no vertices are read then.
  bool atRecord = readGroups([&](std::int32_t code, std::string_view v) {
    if (e.take(code, v))
      return;
    if (code == 70)
      closed = (toLong(v) & 1) != 0;
  });
  points_.clear();
  std::string_view name;
  while (atRecord) {
    // The name is read directly here. When it is not VERTEX (SEQEND, say), announced_ stays false,
    // so nextRecordName passes over that record's group pairs to the next group 0.
    announced_ = false;
    if (!in_.next(name) || name != "VERTEX")
      break;
    double x = 0, y = 0;
    atRecord = readGroups([&](std::int32_t code, std::string_view v) {
      if (code == 10)
        x = toReal(v);
      else if (code == 20)
        y = toReal(v);
    });
    // When the budget is full, the import stops; the stopped_ check below then drops the polyline.
    if (!roomForPoint(points_.size()))
      break;
    points_.emplace_back(x, y);
  }
  if (stopped_ || points_.size() < 2)
    return;
  stagePolyline(layerSlot(e.layer), e.aci, closed);
}

void Importer::readInsert() {
  Common e(layerName_);
  std::string block;
  double ix = 0, iy = 0, sx = 1, sy = 1, rotation = 0;
  readGroups([&](std::int32_t code, std::string_view v) {
    if (e.take(code, v))
      return;
    switch (code) {
    case 2:
      block.assign(v);
      break;
    case 10:
      ix = toReal(v);
      break;
    case 20:
      iy = toReal(v);
      break;
    case 41:
      sx = toReal(v);
      break;
    case 42:
      sy = toReal(v);
      break;
    case 50:
      rotation = toReal(v);
      break;
    default:
      break;
    }
  });
  // The block name is looked up in the file's decoded form, the key under which the blocks pass
  // stored it.
  const TQBlock *b = findBlock(coding_.name(block));
  if (!b)
    return;
  // A small file may reference a large block many times over: the budget takes every line a
  // reference adds before any is made.
  const int slot = layerSlot(e.layer);
  // Charges one line cost per shape in the block, non-line shapes included, before any line is
  // made; e.g. a 1000-shape block costs 1000 × (160 + sizeof(TQLine)) per reference.
  if (slot < 0 || !charge(static_cast<std::int64_t>(b->Shapes.size()) *
                          (kShapeOverhead + static_cast<std::int64_t>(sizeof(TQLine)))))
    return;
  const double r = rotation * kPi / 180.0;
  const double c = std::cos(r);
  const double s = std::sin(r);
  // -1 when the record had no colour or its number has no colour of its own; each block line then
  // keeps its own pen.
  const int own = e.aci < 0 ? -1 : AciToColor(e.aci);
  // Only the block's lines are copied; other kinds in the block are skipped.
  for (const auto &shape : b->Shapes) {
    const auto *l = shape->ShapeType == canvas::ShapeKind::Line
                        ? dynamic_cast<const TQLine *>(shape.get())
                        : nullptr;
    if (!l)
      continue;
    // Each end is taken relative to the block's base point, scaled, rotated, then moved to the
    // insertion point: base (0, 0), end (1, 0), sx 2, rotation 90 and insert (10, 10) give (10,
    // 12).
    const double dx1 = (l->X1 - b->BaseX) * sx;
    const double dy1 = (l->Y1 - b->BaseY) * sy;
    const double dx2 = (l->X2 - b->BaseX) * sx;
    const double dy2 = (l->Y2 - b->BaseY) * sy;
    auto line = std::make_unique<TQLine>(dx1 * c - dy1 * s + ix, dx1 * s + dy1 * c + iy,
                                         dx2 * c - dy2 * s + ix, dx2 * s + dy2 * c + iy, slot);
    line->PenFg = own >= 0 ? static_cast<TColor>(own) : l->PenFg;
    // Pushed past stage, which would charge the budget a second time.
    shapes_.push_back(std::move(line)); // already charged
  }
}

} // namespace exchange::dxf
