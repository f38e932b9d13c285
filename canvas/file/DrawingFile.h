// The native drawing file (.zrv): "ZRV1" and a zlib stream of a line-oriented text, or the same
// text stored plainly. The pieces behind CadSave and CadLoad, usable on a model alone.
#pragma once

#include "platform/Time.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class DrawingModel;

namespace canvas {

inline constexpr std::string_view drawingFileMagic = "ZRV1";

// The largest text a drawing file may carry, inflated or plain. A drawing of a million shapes
// is well under a tenth of it; anything beyond is refused as too large, so a small file that
// inflates without end cannot exhaust the memory.
inline constexpr std::size_t drawingTextLimit = std::size_t{1} << 30;

// What reading one drawing may take, by estimate, as the DXF import keeps it: its text and the
// layers and shapes its records make. Text under the limit packed from tiny records (a point is a
// dozen bytes of text and some three hundred in the drawing) would otherwise take gigabytes from a
// file of kilobytes; a drawing of a million shapes stays well below it.
inline constexpr std::int64_t drawingMemoryBudget = std::int64_t{1} << 30;

// ---- Writing

// The whole text of a drawing: the header comments (created is the local time they name), the
// view window, the layers and the shapes, in the ANSI code page with classic-locale numbers.
std::string buildDrawingText(const DrawingModel &model, const platform::TDateTime &created);

// The file's bytes: the magic and the text compressed as one zlib stream.
std::string compressDrawingText(std::string_view text);

// Puts the magic and the compressed text into a new file beside path, makes it durable and only
// then renames it over path, so a failure at any point leaves an existing file as it was. A
// path that is a symbolic link replaces the file it points to. Returns false on any failure.
bool writeDrawingFile(const std::string &path, std::string_view text);

// ---- Reading

enum class DrawingReadResult {
  Ok,
  Missing,     // no such file
  Damaged,     // cannot be read, a broken zlib stream
  NotADrawing, // no magic, and not one line of its text is a drawing record
  TooLarge,    // the file, or the text it unpacks to, is larger than the limit
  OverBudget   // its text and what its records make would take more than the budget
};

// The text of a file's bytes: inflated when they begin with the magic, else the bytes
// themselves, which must then hold a record. Longer than limit is too large; the text is held
// only once its size is known, so the memory a read takes never goes much beyond the limit,
// refused or not.
DrawingReadResult decodeDrawingBytes(std::string_view bytes, std::string &text,
                                     std::size_t limit = drawingTextLimit);

// The same, streamed from a file. A file larger than limit is refused before it is read.
DrawingReadResult readDrawingText(const std::string &path, std::string &text,
                                  std::size_t limit = drawingTextLimit);

// What a text would take in memory when applied, by estimate: the text itself and the layers and
// shapes its records make. Counts without allocating.
std::int64_t drawingMemoryNeeded(std::string_view text);

// Applies a text to the model: keep 0 empties the drawing first (shapes, layers,
// numbering and selection; "Default" becomes layer 0), any other value adds to it. Marks the
// drawing dirty; asks for no repaint.
void applyDrawingText(DrawingModel &model, std::string_view text, int keep);

struct DrawingLoadOutcome {
  DrawingReadResult result = DrawingReadResult::Damaged;
  std::size_t limit = 0;         // the largest text it could have held
  std::int64_t memoryBudget = 0; // what it could have taken
  std::int64_t memoryNeeded = 0; // by estimate, once the text was read
  explicit operator bool() const { return result == DrawingReadResult::Ok; }
};

// Reads the whole file first and changes the model only when it could be read and fits the
// budget, so a missing, damaged or refused file leaves the drawing exactly as it was, whatever
// keep says. Every text with a record applies: lines that are no records are passed over, and a
// polyline keeps the vertex lines there are.
DrawingLoadOutcome loadDrawingFile(DrawingModel &model, const std::string &path, int keep,
                                   std::size_t limit = drawingTextLimit,
                                   std::int64_t budget = drawingMemoryBudget);
DrawingLoadOutcome loadDrawingBytes(DrawingModel &model, std::string_view bytes, int keep,
                                    std::size_t limit = drawingTextLimit,
                                    std::int64_t budget = drawingMemoryBudget);

// Why a file was refused, as a whole sentence naming it ("The file "…" is not a drawing file:
// …"); empty when it was read, is missing or is damaged, which the callers say in their words.
QString drawingRefusal(const QString &fileName, const DrawingLoadOutcome &outcome);

// Whether a text given piece by piece holds a line that is a drawing record, read as
// applyDrawingText reads its lines; keeps no more of the text than a keyword.
class RecordSniffer {
public:
  void feed(std::string_view piece);
  // Says whether a record was seen; the last line needs no line feed.
  bool found();

private:
  void endWord();

  enum class State { LineStart, Blanks, Word, Rest } state_ = State::LineStart;
  char word_[10] = {};
  std::size_t length_ = 0;
  bool found_ = false;
};

} // namespace canvas
