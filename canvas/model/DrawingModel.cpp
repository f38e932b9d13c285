// The drawing model: construction, shape numbering, appending and the creation operations.
#include "canvas/model/DrawingModel.h"

#include <limits>

// Opens the "Default" layer, which becomes CurrentLayer with index 0 while NextLayerIndex starts
// at 0. It also files font 0 (Arial, size 10), so a TextAdd with fontIndex 0 finds an entry.
DrawingModel::DrawingModel() {
  LayerOpen(QStringLiteral("Default"));
  Fonts.push_back(TQFont{});
}

DrawingModel::~DrawingModel() {
  Shapes.clear();
  Blocks.clear();
  Layers.clear();
}

void DrawingModel::setClientSize(int width, int height) {
  // A negative size is stored as zero: setClientSize(-5, 200) keeps 0 x 200.
  clientWidth_ = width < 0 ? 0 : width;
  clientHeight_ = height < 0 ? 0 : height;
}

std::int32_t DrawingModel::takeShapeNumber() {
  constexpr std::int32_t maxNumber = std::numeric_limits<std::int32_t>::max();
  // Both the largest number and anything below 1 move on to 1. For example, advance(2147483647)
  // gives 1 and advance(7) gives 8.
  auto advance = [](std::int32_t n) { return (n >= maxNumber || n < 1) ? 1 : n + 1; };
  std::int32_t n = NextShapeNumber;
  if (n < 1)
    n = 1;
  // Only after the numbering went round can a number still be in use; then skip it. The walk
  // ends because the list cannot hold every positive 32-bit number.
  while (Shapes.containsNumber(n))
    n = advance(n);
  // The counter moves past the number handed out, not past the one it started from. So when
  // numbers were skipped, the next call starts after the last skip.
  NextShapeNumber = advance(n);
  return n;
}

std::int32_t DrawingModel::appendShape(std::unique_ptr<TQShape> shape) {
  if (!shape)
    return -1;
  // Any number the shape already carried is replaced, so a shape copied from elsewhere cannot
  // bring a duplicate into the list.
  shape->ShapeNumber = takeShapeNumber();
  const std::int32_t n = shape->ShapeNumber;
  // The raw pointer is taken before the move, because the unique_ptr is empty afterwards and the
  // list owns the shape.
  const TQShape *added = shape.get();
  Shapes.push_back(std::move(shape));
  // Told after the push, so the shape is already at the top of the drawing order and inside the
  // list's indexes when a canvas looks at it.
  noteShapeChange(added);
  return n;
}

void DrawingModel::appendNumberedShape(std::unique_ptr<TQShape> shape) {
  if (!shape)
    return;
  // No number is checked or taken here; the caller must already hold one from takeShapeNumber, or
  // two shapes may share a number.
  const TQShape *added = shape.get();
  Shapes.push_back(std::move(shape));
  noteShapeChange(added);
}

TQBlock *DrawingModel::FindBlock(const QString &name) const {
  for (const auto &b : Blocks)
    if (b->Name == name)
      return b.get();
  return nullptr;
}

// ---- Creation

// The layer a new shape goes on: the one asked for, else "Default" (opened when missing, which
// makes it the current layer).
TQLayer *DrawingModel::layerForNewShape(int layer) {
  if (TQLayer *l = FindLayer(layer))
    return l;
  return FindLayer(LayerOpen(QStringLiteral("Default")));
}

namespace {

void copyPen(TQShape &s, const TQLayer &l) {
  s.PenFg = l.PenFg;
  s.PenWidth = l.PenWidth;
}

void copyBrush(TQShape &s, const TQLayer &l) {
  s.BrushFg = l.BrushFg;
  s.BrushStyle = l.BrushStyle;
}

} // namespace

std::int32_t DrawingModel::DrawLine(double x1, double y1, double x2, double y2, int layer) {
  TQLayer *l = layerForNewShape(layer);
  // The shape records the layer actually found, not the one asked for. A missing layer puts it on
  // "Default".
  auto s = std::make_unique<TQLine>(x1, y1, x2, y2, l->Index);
  copyPen(*s, *l);
  return appendShape(std::move(s));
}

std::int32_t DrawingModel::DrawCircle(double x, double y, double radius, int layer) {
  TQLayer *l = layerForNewShape(layer);
  auto s = std::make_unique<TQCircle>(x, y, radius, l->Index);
  copyPen(*s, *l);
  copyBrush(*s, *l);
  return appendShape(std::move(s));
}

std::int32_t DrawingModel::DrawRectangle(double x1, double y1, double x2, double y2, int layer) {
  TQLayer *l = layerForNewShape(layer);
  auto s = std::make_unique<TQRectangle>(x1, y1, x2, y2, 0.0, l->Index);
  copyPen(*s, *l);
  copyBrush(*s, *l);
  return appendShape(std::move(s));
}

std::int32_t DrawingModel::DrawPoint(double x, double y, int layer) {
  TQLayer *l = layerForNewShape(layer);
  auto s = std::make_unique<TQPoint>(x, y, 0.0, l->Index);
  copyPen(*s, *l);
  return appendShape(std::move(s));
}

std::int32_t DrawingModel::DrawTwoPointEllipse(double x1, double y1, double x2, double y2,
                                               int layer) {
  TQLayer *l = layerForNewShape(layer);
  auto s = std::make_unique<TQEllipse>(x1, y1, x2, y2, l->Index);
  copyPen(*s, *l);
  return appendShape(std::move(s));
}

std::int32_t DrawingModel::DrawThreePointArc(double x1, double y1, double x2, double y2, double x3,
                                             double y3, int layer) {
  TQLayer *l = layerForNewShape(layer);
  auto s = std::make_unique<TQArc>(x1, y1, x2, y2, x3, y3, l->Index);
  copyPen(*s, *l);
  return appendShape(std::move(s));
}

std::int32_t DrawingModel::TextAdd(int layer, const QString &text, double x, double y,
                                   int fontIndex) {
  TQLayer *l = layerForNewShape(layer);
  auto s = std::make_unique<TQText>(x, y, text, fontIndex, l->Index);
  s->PenFg = l->PenFg;
  s->AlignH = TextAlignH;
  s->AlignV = TextAlignV;
  // With a font index outside the table, the text keeps TQText's own font fields; only the pen
  // colour and alignment come from the model.
  if (fontIndex >= 0 && static_cast<std::size_t>(fontIndex) < Fonts.size()) {
    const TQFont &f = Fonts[static_cast<std::size_t>(fontIndex)];
    s->FontName = f.Name;
    // The table's integer size becomes the text height, so size 12 gives a height of 12.0.
    s->Height = static_cast<double>(f.Size);
    s->Bold = f.Bold;
    s->Italic = f.Italic;
  }
  return appendShape(std::move(s));
}

std::int32_t DrawingModel::DrawPolyline(const TPointPairVector &points, int layer, bool closed) {
  // Fewer than two points make no shape and take no number, so NextShapeNumber is left as it was.
  if (points.size() < 2)
    return -1;
  TQLayer *l = layerForNewShape(layer);
  auto s = std::make_unique<TQPolyline>(
      closed ? canvas::ShapeKind::Polygon : canvas::ShapeKind::Polyline, closed, l->Index);
  copyPen(*s, *l);
  // Unlike the other creation operations, a polyline also copies the layer's pen style.
  s->PenStyle = l->PenStyle;
  copyBrush(*s, *l);
  s->Points.reserve(points.size());
  for (const auto &p : points)
    s->AddPoint(p.first, p.second);
  return appendShape(std::move(s));
}

std::int32_t DrawingModel::ShapeAdd(int, int) { return -1; }
