// The frame of the DXF import: reading lines, the section search, the layer table, the blocks
// and the hand-over of everything read to the model.
#include "exchange/DxfReader.h"
#include "exchange/DxfReaderSupport.h"

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <unistd.h>

namespace {

// Line feed is absent because lines are split at it.
bool isDxfBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

} // namespace

// Assigns only when something was trimmed, so an already trimmed value is not rebuilt.
void TrimDxfValue(std::string &value) {
  const std::string_view t = exchange::dxf::trimmed(value);
  if (t.size() == value.size())
    return;
  value = std::string(t);
}

// Packs red into the low byte, green into the next and blue into the one above. Numbers outside 1
// to 255, 0 and 256 among them, give -1, and entityColour then takes the layer's pen.
int AciToColor(int n) {
  auto rgb = [](int r, int g, int b) { return r | (g << 8) | (b << 16); };
  switch (n) {
  case 1:
    return rgb(255, 0, 0);
  case 2:
    return rgb(255, 255, 0);
  case 3:
    return rgb(0, 255, 0);
  case 4:
    return rgb(0, 255, 255);
  case 5:
    return rgb(0, 0, 255);
  case 6:
    return rgb(255, 0, 255);
  case 7:
    return rgb(255, 255, 255);
  case 8:
    return rgb(128, 128, 128);
  case 9:
    return rgb(192, 192, 192);
  default:
    break;
  }
  // For n = 10 this gives red 170, green 370 % 256 = 114 and blue 530 % 256 = 18.
  if (n >= 10 && n <= 255)
    return rgb((17 * n) % 256, (37 * n) % 256, (53 * n) % 256);
  return -1;
}

// Removes MTEXT formatting codes and braces and keeps the visible text. An unknown or unfinished
// code keeps its backslash.
QString StripMtextCodes(const QString &text) {
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = text[i];
    if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
      ++i; // a group's bounds; its text stays
      continue;
    }
    // A backslash at the very end of the text has no code after it and is kept.
    if (c != QLatin1Char('\\') || i + 1 == n) {
      out += c;
      ++i;
      continue;
    }
    const char16_t code = text[i + 1].unicode();
    switch (code) {
    case u'\\':
    case u'{':
    case u'}':
      out += QChar(code);
      i += 2;
      continue;
    case u'~': // a blank that does not break the line
    case u'P': // a new paragraph
    case u'N': // a new column
    case u'X': // the line break of a dimension's text
      out += QLatin1Char(' ');
      i += 2;
      continue;
    case u'L': // underline, overline and strike-through on and off
    case u'l':
    case u'O':
    case u'o':
    case u'K':
    case u'k':
      i += 2;
      continue;
    case u'U':
      // When takeDxfEscape reads nothing, the break below keeps the backslash, and the "U+..."
      // that follows stays as plain text.
      if (const qsizetype taken = exchange::takeDxfEscape(text, i, out)) {
        i += taken;
        continue;
      }
      break;
    case u'A': // alignment, colour, font, height, slant, tracking, width, paragraph: up to ";"
    case u'C':
    case u'c':
    case u'F':
    case u'f':
    case u'H':
    case u'Q':
    case u'T':
    case u'W':
    case u'p':
    case u'S': // a stacked fraction, whose parts stay: "\S1/2;", "\S1#2;", "\S1^2;" read "1/2"
      // "\H2.5x;Depth" leaves "Depth". Without a ';' the backslash stays and the letters after it
      // remain as text.
      if (const qsizetype end = text.indexOf(QLatin1Char(';'), i + 2); end >= 0) {
        if (code == u'S') {
          QString parts = text.mid(i + 2, end - i - 2);
          out += parts.replace(QLatin1Char('#'), QLatin1Char('/'))
                     .replace(QLatin1Char('^'), QLatin1Char('/'));
        }
        i = end + 1;
        continue;
      }
      break;
    default:
      break;
    }
    out += c; // no code: the backslash stands as written
    ++i;
  }
  return out;
}

namespace exchange {
namespace dxf {

std::string_view trimmed(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && isDxfBlank(s[b]))
    ++b;
  while (e > b && isDxfBlank(s[e - 1]))
    --e;
  return s.substr(b, e - b);
}

// Skips leading whitespace and an optional sign, and stops at the first non-digit. "12abc" gives
// 12, no digits give 0, and "99999999999" clamps to 2147483647.
std::int32_t toLong(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
    ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    negative = s[i++] == '-';
  // Saturates like a 32-bit strtol; the magnitude stops growing once it is out of range.
  std::int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (v <= std::int64_t{1} << 32)
      v = v * 10 + (s[i] - '0');
  if (negative)
    v = -v;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

namespace {

// strtod in the classic locale, for what the fast path leaves (hexadecimal, out of range).
double classicStrtod(std::string_view s) {
  // Made once, so '.' is the decimal point whatever locale the process runs in.
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // strtod_l needs a NUL-terminated string, which a string_view does not promise.
  const std::string copy(s);
  return strtod_l(copy.c_str(), nullptr, classic);
}

} // namespace

// from_chars accepts no leading '+', so one '+' is dropped here. "+-1" gives 0.0, and so does any
// text with no number.
double toReal(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
    ++i;
  std::string_view rest = s.substr(i);
  bool plus = false;
  if (!rest.empty() && rest[0] == '+') {
    plus = true;
    rest.remove_prefix(1);
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-'))
      return 0.0;
  }
  double v = 0.0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
  if (ec == std::errc::invalid_argument)
    return 0.0;
  // from_chars reads "0x1A" as 0 and stops at 'x', which is how hexadecimal input is recognised
  // and handed to strtod.
  const bool hex = end < rest.data() + rest.size() && (*end == 'x' || *end == 'X');
  if (ec == std::errc::result_out_of_range || hex)
    return classicStrtod(plus ? rest : s.substr(i));
  return v;
}

// Returns an existing layer of that name unchanged; only a layer opened here is marked FromDXF.
int openDxfLayer(DrawingModel &model, const QString &canvasName) {
  const int found = model.LayerFindByName(canvasName);
  if (found >= 0)
    return found;
  const int index = model.LayerOpen(canvasName);
  if (TQLayer *l = model.FindLayer(index))
    l->FromDXF = true;
  return index;
}

// ---- LineReader

LineReader::LineReader(Source &source, std::size_t maxLineBytes, std::size_t chunkBytes)
    : source_(source), maxLine_(std::max<std::size_t>(maxLineBytes, 16)),
      size_(maxLine_ + std::max<std::size_t>(chunkBytes, 16)), buf_(new char[size_]) {}

// Moves the unread bytes to the front, then reads into the free space behind them. A read error
// sets both failed_ and eof_. Returns false on end of input or error.
bool LineReader::fill() {
  if (pos_ > 0) {
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  const long got = source_.read(buf_.get() + end_, size_ - end_);
  if (got < 0) {
    failed_ = true;
    eof_ = true;
    return false;
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return true;
}

// Reads until three bytes are buffered or the input ends, then skips a UTF-8 byte order mark.
// dataStart_ keeps that offset, so rewind skips the mark too.
bool LineReader::start() {
  while (!eof_ && end_ < 3)
    fill();
  if (failed_)
    return false;
  if (end_ >= 3 && static_cast<unsigned char>(buf_[0]) == 0xEF &&
      static_cast<unsigned char>(buf_[1]) == 0xBB && static_cast<unsigned char>(buf_[2]) == 0xBF) {
    dataStart_ = 3;
    pos_ = 3;
  }
  return true;
}

// Discards the buffer and seeks back to the data start. A reader that has failed stays failed.
bool LineReader::rewind() {
  pos_ = end_ = 0;
  eof_ = false;
  skippingRest_ = false;
  if (failed_ || !source_.seek(dataStart_)) {
    failed_ = true;
    eof_ = true;
    return false;
  }
  return true;
}

// Splits at line feeds and drops one trailing CR. The views handed out point into buf_, so they
// hold only until the next call, since fill may move or overwrite those bytes.
bool LineReader::next(std::string_view &line) {
  // Hands out a line of the buffer: trimmed, and as it stands for untrimmed().
  auto handOut = [&](const char *from, std::size_t len) {
    untrimmed_ = std::string_view(from, len);
    if (!untrimmed_.empty() && untrimmed_.back() == '\r')
      untrimmed_.remove_suffix(1);
    line = trimmed(untrimmed_);
    return true;
  };
  for (;;) {
    if (pos_ < end_) {
      const char *from = buf_.get() + pos_;
      const auto *nl = static_cast<const char *>(std::memchr(from, '\n', end_ - pos_));
      if (nl) {
        const std::size_t len = static_cast<std::size_t>(nl - from);
        pos_ += len + 1;
        // This line feed ends a line already cut at the limit, so its tail is dropped and not
        // handed out.
        if (skippingRest_) {
          skippingRest_ = false;
          continue;
        }
        return handOut(from, std::min(len, maxLine_));
      }
      // Still inside the tail of an overlong line: everything buffered is dropped and more is
      // read.
      if (skippingRest_) {
        pos_ = end_;
      } else if (end_ - pos_ >= maxLine_) {
        // A line longer than the limit keeps its first bytes; the rest up to its line feed goes.
        pos_ = end_;
        skippingRest_ = true;
        return handOut(from, maxLine_);
      }
    }
    if (eof_) {
      // The last line of the input may lack a line feed; it is still handed out.
      if (pos_ < end_ && !skippingRest_) {
        const char *from = buf_.get() + pos_;
        const std::size_t len = end_ - pos_;
        pos_ = end_;
        return handOut(from, len);
      }
      return false;
    }
    fill();
  }
}

// ---- Reading records

bool Importer::findSection(std::string_view name, bool header) {
  // The header variables are picked up on the way without reading the header as pairs, so
  // that a header out of step cannot carry the search past the section it looks for.
  std::string version;
  std::string codePage;
  std::string *target = nullptr;
  // Counts down over the group-code line to the value line. Only the first $ACADVER and
  // $DWGCODEPAGE are taken.
  int linesToValue = 0;
  auto next = [&](std::string_view &line) {
    if (!in_.next(line))
      return false;
    if (!header)
      return true;
    if (linesToValue > 0) {
      if (--linesToValue == 0)
        target->assign(line);
    } else if (line == "$ACADVER" && version.empty()) {
      target = &version;
      linesToValue = 2; // the group code, then the value
    } else if (line == "$DWGCODEPAGE" && codePage.empty()) {
      target = &codePage;
      linesToValue = 2;
    }
    return true;
  };
  std::string_view line;
  bool found = false;
  // Matches "0", "SECTION", a group code and the name one line at a time. For example "0",
  // "SECTION", "2", "ENTITIES" finds ENTITIES.
  for (;;) {
    if (!next(line))
      break;
    if (line != "0")
      continue;
    if (!next(line))
      break;
    if (line != "SECTION")
      continue;
    if (!next(line) || !next(line))
      break;
    if (line == name) {
      found = true;
      break;
    }
  }
  // Set even when the section is missing, from whatever header variables were seen.
  if (header)
    coding_ = DxfTextCoding(version, codePage);
  return found;
}

bool Importer::nextRecordName(std::string &name) {
  std::string_view line;
  // announced_ marks that the record's "0" line has already been read, so the next line is its
  // name.
  if (announced_) {
    announced_ = false;
    if (!in_.next(line))
      return false;
    name.assign(line);
    return true;
  }
  // Passed over pair by pair: a value line that reads "0" (a layer named 0, a flag of 0) is
  // never taken for the start of a record.
  for (;;) {
    if (!in_.next(line))
      return false;
    if (line == "0") {
      if (!in_.next(line))
        return false;
      name.assign(line);
      return true;
    }
    if (!in_.next(line))
      return false;
  }
}

// ---- Passes

void Importer::readLayerTable() {
  // Layer records without a name are skipped. A layer whose colour AciToColor rejects keeps the
  // pen its slot already has.
  std::string name;
  while (!stopped_ && nextRecordName(name)) {
    if (name == "ENDSEC")
      return;
    if (name != "LAYER")
      continue;
    std::string layer;
    std::int32_t colour = 7;
    readGroups([&](std::int32_t code, std::string_view value) {
      if (code == 2)
        layer.assign(value);
      else if (code == 62)
        colour = toLong(value);
    });
    if (layer.empty())
      continue;
    const int slot = layerSlot(layer);
    // layerSlot returns -1 only when the budget has run out, so the table is abandoned.
    if (slot < 0)
      return;
    const int c = AciToColor(colour);
    if (c >= 0) {
      slots_[static_cast<std::size_t>(slot)].pen = static_cast<TColor>(c);
      slots_[static_cast<std::size_t>(slot)].penFromTable = true;
    }
  }
}

// current holds the open block. A new BLOCK replaces an unfinished one, which is then lost, and an
// ENDBLK with no open block is ignored. Inside a block only LINE records are kept; others are
// passed over pair by pair.
void Importer::readBlocks() {
  std::string name;
  std::unique_ptr<TQBlock> current;
  while (!stopped_ && nextRecordName(name)) {
    if (name == "ENDSEC")
      return;
    if (name == "BLOCK") {
      current = std::make_unique<TQBlock>();
      TQBlock &b = *current;
      std::string blockName;
      readGroups([&](std::int32_t code, std::string_view value) {
        if (code == 2)
          blockName.assign(value);
        else if (code == 10)
          b.BaseX = toReal(value);
        else if (code == 20)
          b.BaseY = toReal(value);
      });
      b.Name = coding_.name(blockName);
      // Charged after the block is built, so it is dropped along with current when the budget
      // refuses it.
      if (!charge(kBlockCost + 2 * static_cast<std::int64_t>(blockName.size())))
        return;
    } else if (name == "ENDBLK") {
      if (current) {
        // A name listed before keeps its first block, as a scan of the block list finds it.
        if (!blockByName_.contains(current->Name))
          blockByName_.insert(current->Name, current.get());
        blocks_.push_back(std::move(current));
      }
    } else if (name == "LINE" && current) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      readGroups([&](std::int32_t code, std::string_view value) {
        switch (code) {
        case 10:
          x1 = toReal(value);
          break;
        case 20:
          y1 = toReal(value);
          break;
        case 11:
          x2 = toReal(value);
          break;
        case 21:
          y2 = toReal(value);
          break;
        default:
          break;
        }
      });
      if (!charge(kBlockLineCost))
        return;
      current->Shapes.push_back(std::make_unique<TQLine>(x1, y1, x2, y2, 0));
    }
  }
}

// Unknown record types are passed over pair by pair by nextRecordName.
void Importer::readEntities() {
  std::string name;
  while (!stopped_ && nextRecordName(name)) {
    if (name == "ENDSEC")
      return;
    if (name == "LINE")
      readLineEntity();
    else if (name == "CIRCLE")
      readCircle();
    else if (name == "ARC")
      readArc();
    else if (name == "ELLIPSE")
      readEllipse();
    else if (name == "SOLID" || name == "TRACE")
      readSolid();
    else if (name == "POINT")
      readPoint();
    else if (name == "SPLINE")
      readSpline();
    else if (name == "TEXT" || name == "MTEXT")
      readText(name == "MTEXT");
    else if (name == "LWPOLYLINE")
      readLwPolyline();
    else if (name == "POLYLINE")
      readPolyline();
    else if (name == "INSERT")
      readInsert();
  }
}

// The first search, for ENTITIES, reads the header variables, so coding_ is set before any name is
// decoded. It also turns away files without entities. Then come three passes, each after a rewind:
// layers, blocks and entities. The model is changed only by commit at the end.
DxfImportOutcome Importer::run() {
  DxfImportOutcome out;
  out.memoryBudget = limits_.memoryBudget;
  if (!in_.start())
    return out;
  if (in_.head().substr(0, 18) == "AutoCAD Binary DXF") {
    out.status = DxfImportOutcome::Status::Binary;
    return out;
  }
  if (!findSection("ENTITIES", true)) {
    // A read error leaves the outcome's status as it was constructed.
    if (!in_.failed())
      out.status = DxfImportOutcome::Status::NoEntitiesSection;
    return out;
  }
  // Blocks that earlier imports listed come first, as a scan of the block list finds them.
  for (const auto &b : model_.Blocks)
    if (!blockByName_.contains(b->Name))
      blockByName_.insert(b->Name, b.get());

  // Rewinding drops the line announced_ refers to, so it is cleared with it.
  in_.rewind();
  announced_ = false;
  if (findSection("TABLES"))
    readLayerTable();
  in_.rewind();
  announced_ = false;
  if (!stopped_ && findSection("BLOCKS"))
    readBlocks();
  in_.rewind();
  announced_ = false;
  if (!stopped_ && findSection("ENTITIES"))
    readEntities();
  if (in_.failed())
    return out;

  // A run stopped by the budget still commits what it staged.
  commit();
  out.status = DxfImportOutcome::Status::Imported;
  out.importCount = static_cast<int>(shapes_.size());
  out.stoppedAtBudget = stopped_;
  out.budgetUsed = used_;
  return out;
}

// ---- The memory budget

bool Importer::charge(std::int64_t bytes) {
  // Compared as a remainder so that used_ + bytes cannot overflow. With a budget of 100, 90 used
  // and 20 asked for, the import stops. Once stopped_ is set, every later charge fails.
  if (stopped_ || bytes > limits_.memoryBudget - used_) {
    stopped_ = true;
    return false;
  }
  used_ += bytes;
  return true;
}

// Only checks room and charges nothing; the points are paid for when their shape is staged.
bool Importer::roomForPoint(std::size_t count) {
  // The working list of a record's points, grown by doubling, and the points kept of it.
  const auto working = static_cast<std::int64_t>(count + 1) * kWorkingPointBytes;
  if (stopped_ || working > limits_.memoryBudget - used_) {
    stopped_ = true;
    return false;
  }
  return true;
}

bool Importer::roomForText(std::size_t bytes) {
  // The bytes read and the text they become, of two bytes a letter.
  const auto working = 3 * static_cast<std::int64_t>(bytes);
  if (stopped_ || working > limits_.memoryBudget - used_) {
    stopped_ = true;
    return false;
  }
  return true;
}

// The cost is estimated from the shape's kind: texts add two bytes a character plus 32, and
// polylines add their point capacity. A shape the budget refuses is dropped.
void Importer::stage(std::unique_ptr<TQShape> shape) {
  std::int64_t cost = kShapeOverhead;
  switch (shape->ShapeType) {
  case canvas::ShapeKind::Text:
    cost += sizeof(TQText);
    if (const auto *t = dynamic_cast<const TQText *>(shape.get()))
      cost += 2 * static_cast<std::int64_t>(t->DisplayText.size()) + 32;
    break;
  case canvas::ShapeKind::Polyline:
  case canvas::ShapeKind::Polygon:
    cost += sizeof(TQPolyline);
    if (const auto *p = dynamic_cast<const TQPolyline *>(shape.get()))
      cost += static_cast<std::int64_t>(p->Points.capacity() * sizeof(TPointF));
    break;
  case canvas::ShapeKind::Point:
    cost += sizeof(TQPoint);
    break;
  case canvas::ShapeKind::Circle:
    cost += sizeof(TQCircle);
    break;
  default:
    cost += sizeof(TQLine);
    break;
  }
  if (charge(cost))
    shapes_.push_back(std::move(shape));
}

// ---- Staging

int Importer::layerSlot(std::string_view dxfName) {
  // The last name looked up is cached, since consecutive entities usually share a layer. A new
  // slot takes the pen and width of an existing canvas layer with the same "_dxf_" name. The index
  // returned stands in for the shape's layer until commit maps it.
  if (lastSlot_ >= 0 && dxfName == lastSlotName_)
    return lastSlot_;
  const auto found = slotByName_.find(std::string(dxfName));
  if (found != slotByName_.end()) {
    lastSlotName_.assign(dxfName);
    lastSlot_ = found->second;
    return lastSlot_;
  }
  // The slot, its key, the canvas layer it becomes and the names of both.
  if (!charge(kLayerCost + 8 * static_cast<std::int64_t>(dxfName.size())))
    return -1;
  LayerSlot s;
  s.dxfName.assign(dxfName);
  s.canvasName = QStringLiteral("_dxf_") + coding_.name(dxfName);
  const int existing = model_.LayerFindByName(s.canvasName);
  if (const TQLayer *l = existing >= 0 ? model_.FindLayer(existing) : nullptr) {
    s.existingIndex = existing;
    s.pen = l->PenFg;
    s.penWidth = l->PenWidth;
  }
  lastSlot_ = static_cast<int>(slots_.size());
  slotByName_.emplace(s.dxfName, lastSlot_);
  lastSlotName_ = s.dxfName;
  slots_.push_back(std::move(s));
  return lastSlot_;
}

TColor Importer::entityColour(std::int32_t aci, int slot) const {
  // A negative number, or one AciToColor refuses, falls back to the slot's pen.
  const int c = aci < 0 ? -1 : AciToColor(aci);
  return c >= 0 ? static_cast<TColor>(c) : slots_[static_cast<std::size_t>(slot)].pen;
}

const TQBlock *Importer::findBlock(const QString &name) const {
  return blockByName_.value(name, nullptr);
}

// Shapes were staged with slot indices as their Layer; here each is replaced with the model's
// layer index before the shape is appended.
void Importer::commit() {
  // Layers in the order the file named them, so the last one opened is the current layer.
  std::vector<int> index(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const LayerSlot &s = slots_[i];
    index[i] = s.existingIndex >= 0 ? s.existingIndex : openDxfLayer(model_, s.canvasName);
    // Only a pen read from the layer table overrides an existing layer's pen.
    if (s.penFromTable)
      if (TQLayer *l = model_.FindLayer(index[i]))
        l->PenFg = s.pen;
  }
  for (auto &b : blocks_)
    model_.Blocks.push_back(std::move(b));
  model_.Shapes.reserve(static_cast<std::size_t>(model_.Shapes.size()) + shapes_.size());
  for (auto &s : shapes_) {
    s->Layer = index[static_cast<std::size_t>(s->Layer)];
    model_.appendShape(std::move(s));
  }
}

// ---- Sources

namespace {

class MemorySource : public Source {
public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  // Returns 0 at the end of the bytes, which LineReader takes as end of input.
  long read(char *dst, std::size_t n) override {
    const std::size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(dst, bytes_.data() + pos_, k);
    pos_ += k;
    return static_cast<long>(k);
  }
  bool seek(std::uint64_t offset) override {
    // Offsets past the end are clamped, so a seek never fails.
    pos_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
    return true;
  }

private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Owns the descriptor and closes it once, in the destructor; copying is deleted so it is never
// closed twice.
class FileSource : public Source {
public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource &) = delete;
  FileSource &operator=(const FileSource &) = delete;
  long read(char *dst, std::size_t n) override {
    for (;;) {
      // Retries when interrupted by a signal. Any other error returns -1, which marks the
      // LineReader failed.
      const ssize_t got = ::read(fd_, dst, n);
      if (got >= 0 || errno != EINTR)
        return static_cast<long>(got);
    }
  }
  bool seek(std::uint64_t offset) override {
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
  }

private:
  int fd_;
};

DxfImportOutcome importFrom(DrawingModel &model, Source &source, const DxfReadLimits &limits,
                            std::size_t chunk) {
  LineReader reader(source, limits.maxLineBytes, chunk);
  Importer importer(model, reader, limits);
  return importer.run();
}

} // namespace
} // namespace dxf

int getOrCreateDxfLayer(DrawingModel &model, std::string_view dxfLayerName) {
  return dxf::openDxfLayer(model, QStringLiteral("_dxf_") + platform::fromAnsi(dxfLayerName));
}

DxfImportOutcome importDxfBytes(DrawingModel &model, std::string_view bytes,
                                const DxfReadLimits &limits) {
  dxf::MemorySource source(bytes);
  // The chunk is one byte larger than the data, capped at 256 KiB. For 1000 bytes it is 1001, so a
  // single fill takes everything and the next read returns 0.
  return dxf::importFrom(model, source, limits, std::min(bytes.size() + 1, std::size_t{256} << 10));
}

DxfImportOutcome importDxfFile(DrawingModel &model, const QString &fileName,
                               const DxfReadLimits &limits) {
  // Only plain files are read: a named pipe or a device would hold the program.
  const int fd = platform::openRegularFileForReading(platform::localPath(fileName));
  // An open failure returns the default outcome, with nothing read.
  if (fd < 0)
    return {};
  dxf::FileSource source(fd);
  return dxf::importFrom(model, source, limits, std::size_t{256} << 10);
}

namespace {

QString budgetNote(const DxfImportOutcome &outcome) {
  // Whole megabytes, rounded down: 268435456 bytes prints as 256.
  return QStringLiteral("The import stopped at its memory limit of %1 MB: the rest of the file "
                        "was left out.")
      .arg(outcome.memoryBudget >> 20);
}

} // namespace

// The counts cover every shape in the model, not only this import's; importCount alone counts the
// import.
QString dxfLoadSummary(const DrawingModel &model, const DxfImportOutcome &outcome) {
  int lines = 0;
  int circles = 0;
  int texts = 0;
  int polylines = 0;
  const TQText *firstText = nullptr;
  for (const TQShape *s : model.Shapes) {
    switch (s->ShapeType) {
    case canvas::ShapeKind::Line:
      ++lines;
      break;
    case canvas::ShapeKind::Circle:
      ++circles;
      break;
    case canvas::ShapeKind::Text:
      ++texts;
      if (!firstText)
        firstText = dynamic_cast<const TQText *>(s);
      break;
    case canvas::ShapeKind::Polyline:
    case canvas::ShapeKind::Polygon:
      ++polylines;
      break;
    default:
      break;
    }
  }
  QString msg = QStringLiteral("DXF loaded: %1 entities\nLines: %2, Circles: %3, Texts: %4, "
                               "Polylines: %5\nBlocks: %6")
                    .arg(outcome.importCount)
                    .arg(lines)
                    .arg(circles)
                    .arg(texts)
                    .arg(polylines)
                    .arg(model.Blocks.size());
  if (texts > 0) {
    // firstText stays null when the Text-kind shape is not a TQText; then the text is empty and
    // the height 0.
    const QString text = firstText ? firstText->DisplayText : QString();
    const double height = firstText ? firstText->Height : 0.0;
    msg += QStringLiteral("\nFirst text: '") + text + QStringLiteral("' FontSize=") +
           QString::fromStdString(platform::FloatToStr(height));
  }
  if (outcome.stoppedAtBudget)
    msg += QStringLiteral("\n") + budgetNote(outcome);
  return msg;
}

QString dxfNothingImportedMessage(const DxfImportOutcome &outcome) {
  QString msg = QStringLiteral("DXF load failed: No entities found");
  if (outcome.stoppedAtBudget)
    msg += QStringLiteral("\n") + budgetNote(outcome);
  return msg;
}

} // namespace exchange
