// Settings file reading and writing: each file parsed once and again only when it changed on
// disk, the changes of a command written together, a refused change held for the run.
#include "platform/IniFile.h"

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/RegularFile.h"
#include "platform/UnkeptSettings.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Names compare without their blanks and ASCII-case-insensitively (a Turkish locale would fold
// "i" to a dotted capital and miss "FILE" for "file"): the index holds them folded so.
std::string lowered(std::string_view name) {
  std::string out(name);
  for (char &c : out)
    c = lowerAscii(c);
  return out;
}

// The value as a reader sees it: trimmed, and without one pair of matching outer quotes.
std::string readValue(std::string_view raw) {
  std::string_view v = trimmed(raw);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// A line break inside a value would start a new line of the file, which a later read takes as a
// key or section of its own.
std::string oneLine(std::string_view value) {
  std::string out(value);
  for (char &c : out)
    if (c == '\r' || c == '\n')
      c = ' ';
  return out;
}

} // namespace

IniDocument::Line IniDocument::parseLine(std::string text, std::string end) {
  Line line{std::move(text), std::move(end), Kind::Other, {}};
  const std::string_view t = trimmed(line.text);
  if (t.empty() || t.front() == ';')
    return line;
  if (t.front() == '[') {
    const std::size_t close = t.rfind(']');
    if (close != std::string_view::npos && close > 0) {
      line.kind = Kind::Section;
      line.name = std::string(trimmed(t.substr(1, close - 1)));
    }
    return line;
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos)
    return line;
  const std::string_view key = trimmed(t.substr(0, eq));
  if (key.empty())
    return line;
  line.kind = Kind::Key;
  line.name = std::string(key);
  return line;
}

IniDocument IniDocument::parse(std::string_view bytes) {
  IniDocument doc;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t nl = bytes.find('\n', pos);
    if (nl == std::string_view::npos) {
      doc.lines_.push_back(parseLine(std::string(bytes.substr(pos)), ""));
      break;
    }
    std::size_t textEnd = nl;
    if (textEnd > pos && bytes[textEnd - 1] == '\r')
      --textEnd;
    doc.lines_.push_back(parseLine(std::string(bytes.substr(pos, textEnd - pos)),
                                   std::string(bytes.substr(textEnd, nl + 1 - textEnd))));
    pos = nl + 1;
  }
  doc.reindex();
  return doc;
}

void IniDocument::reindex() {
  index_.clear();
  SectionLines *current = nullptr; // the section being walked, when it is the first of its name
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line &line = lines_[i];
    if (line.kind == Kind::Section) {
      if (current)
        current->end = i;
      const auto [it, first] = index_.try_emplace(lowered(line.name));
      current = first ? &it->second : nullptr;
      if (current)
        current->header = i;
    } else if (line.kind == Kind::Key && current) {
      current->keys.try_emplace(lowered(line.name), i);
    }
  }
  if (current)
    current->end = lines_.size();
}

std::string IniDocument::serialize() const {
  std::size_t size = 0;
  for (const Line &line : lines_)
    size += line.text.size() + line.end.size();
  std::string out;
  out.reserve(size);
  for (const Line &line : lines_)
    out.append(line.text).append(line.end);
  return out;
}

std::string IniDocument::newLineEnd() const {
  // Follow the file: a file with CR LF lines gets CR LF lines.
  for (const Line &line : lines_)
    if (!line.end.empty())
      return line.end;
  return "\n";
}

const IniDocument::SectionLines *IniDocument::findSection(std::string_view section) const {
  const auto it = index_.find(lowered(trimmed(section)));
  return it == index_.end() ? nullptr : &it->second;
}

std::size_t IniDocument::findKey(std::string_view section, std::string_view key) const {
  const SectionLines *lines = findSection(section);
  if (!lines)
    return std::string::npos;
  const auto it = lines->keys.find(lowered(trimmed(key)));
  return it == lines->keys.end() ? std::string::npos : it->second;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
  const std::size_t i = findKey(section, key);
  if (i == std::string::npos)
    return std::nullopt;
  const std::string &text = lines_[i].text;
  return readValue(std::string_view(text).substr(text.find('=') + 1));
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string v = oneLine(value);
  const std::size_t existing = findKey(section, key);
  if (existing != std::string::npos) {
    Line &line = lines_[existing];
    line.text = line.text.substr(0, line.text.find('=') + 1) + v;
    return;
  }
  Line line = parseLine(oneLine(key) + "=" + v, "");
  if (line.kind != Kind::Key) // a key of blanks only: nothing a reader could find
    return;
  const std::string end = newLineEnd();
  line.end = end;
  const SectionLines *found = findSection(section);
  std::size_t header = found ? found->header : std::string::npos;
  std::size_t stop = found ? found->end : 0;
  if (!found) {
    if (!lines_.empty()) {
      if (lines_.back().end.empty())
        lines_.back().end = end;
      if (!trimmed(lines_.back().text).empty())
        lines_.push_back(Line{"", end, Kind::Other, {}});
    }
    lines_.push_back(parseLine("[" + oneLine(section) + "]", end));
    header = lines_.size() - 1;
    stop = lines_.size();
  }
  // After the section's last key, so blank lines and comments that close it stay at its end.
  std::size_t at = header + 1;
  for (std::size_t i = header + 1; i < stop; ++i)
    if (lines_[i].kind == Kind::Key)
      at = i + 1;
  if (at == lines_.size() && !lines_.empty() && lines_.back().end.empty())
    lines_.back().end = end;
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), std::move(line));
  reindex();
}

bool IniDocument::eraseSection(std::string_view section) {
  // Every section of the name goes, not only the first that lookups see.
  const std::string name = lowered(trimmed(section));
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  bool erasing = false, erased = false;
  for (Line &line : lines_) {
    if (line.kind == Kind::Section)
      erasing = lowered(line.name) == name;
    if (erasing)
      erased = true;
    else
      kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
  if (erased)
    reindex();
  return erased;
}

bool IniDocument::deleteKey(std::string_view section, std::string_view key) {
  const std::size_t i = findKey(section, key);
  if (i == std::string::npos)
    return false;
  lines_.erase(lines_.begin() + std::ptrdiff_t(i));
  reindex();
  return true;
}

std::vector<std::string> IniDocument::sections() const {
  std::vector<std::string> names;
  for (const Line &line : lines_)
    if (line.kind == Kind::Section)
      names.push_back(line.name);
  return names;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
  std::vector<std::string> names;
  const SectionLines *found = findSection(section);
  if (!found)
    return names;
  for (std::size_t i = found->header + 1; i < found->end; ++i)
    if (lines_[i].kind == Kind::Key)
      names.push_back(lines_[i].name);
  return names;
}

std::vector<std::string> IniDocument::keyValues(std::string_view section) const {
  std::vector<std::string> pairs;
  for (const std::string &key : keys(section))
    pairs.push_back(key + "=" + value(section, key).value_or(""));
  return pairs;
}

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

namespace {

using Change = IniFile::Change;

std::string megabytes() { return std::to_string(SettingsFileLimit / (1024 * 1024)) + " MB"; }

// What stat() says of the file: enough to see that it changed without reading it.
struct FileSeen {
  bool exists = false;
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0; // ns
  std::int64_t changed = 0;  // ns; no program can set this one back
  bool operator==(const FileSeen &) const = default;
};

std::int64_t nanoseconds(const timespec &t) {
  return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

const SettingsFileWatch systemWatch;
std::atomic<const SettingsFileWatch *> installedWatch{&systemWatch};

const SettingsFileWatch &watch() { return *installedWatch.load(); }

FileSeen look(const std::string &fileName) {
  // stat() follows links and never opens the file, so a pipe there cannot hold it.
  struct stat st {};
  if (watch().stat(fileName.c_str(), &st) != 0)
    return {};
  return {true,
          S_ISREG(st.st_mode),
          st.st_dev,
          st.st_ino,
          st.st_size,
          nanoseconds(st.st_mtim),
          nanoseconds(st.st_ctim)};
}

// File times come from a clock that steps a few milliseconds at a time, so a rewrite of the same
// size just after a read may leave stat() unchanged. A file is trusted by its stat() alone once
// its times lie well before the moment it was looked at; until then its bytes are compared.
bool settled(const FileSeen &seen) {
  if (!seen.exists)
    return true;
  constexpr std::int64_t margin = 2'000'000'000;
  return std::max(seen.modified, seen.changed) + margin < watch().nowNanoseconds();
}

bool apply(IniDocument &doc, const Change &change) {
  switch (change.kind) {
  case Change::Kind::Set:
    doc.setValue(change.section, change.key, change.value);
    return true;
  case Change::Kind::EraseSection:
    return doc.eraseSection(change.section);
  case Change::Kind::DeleteKey:
    return doc.deleteKey(change.section, change.key);
  }
  return false;
}

// One settings file as the program knows it.
struct KnownFile {
  FileSeen seen;        // when it was read
  bool trusted = false; // `seen` alone tells whether it changed since
  WholeRead read = WholeRead::Missing;
  int readError = 0;                     // errno of a failed open or read
  std::string bytes;                     // as read or written, to compare while not trusted
  std::shared_ptr<IniDocument> document; // the bytes parsed, with `unwritten` applied
  std::vector<Change> unwritten;         // changes the file does not have, in the order made
  bool pending = false;                  // changed in a scope that has not ended
  std::optional<std::string> refusal;    // why `unwritten` was not written, when it was tried
};

// Every settings file the process has used, under one lock: the NTRIP worker reads its section
// from its own thread, and two windows' changes must not lose each other.
std::mutex &knownMutex() {
  static std::mutex m;
  return m;
}

std::unordered_map<std::string, KnownFile> &knownFiles() {
  static std::unordered_map<std::string, KnownFile> files;
  return files;
}

// The file as it is now; the lock is held. Reads and parses it only when it changed.
KnownFile &current(const std::string &fileName) {
  const FileSeen now = look(fileName);
  KnownFile &known = knownFiles()[fileName];
  if (known.document && now == known.seen) {
    if (known.trusted || known.read != WholeRead::Done)
      return known;
    std::string bytes;
    if (readRegularFile(fileName, SettingsFileLimit, bytes) == WholeRead::Done &&
        bytes == known.bytes) {
      known.trusted = settled(now);
      return known;
    }
  }
  std::string bytes;
  known.read = readRegularFile(fileName, SettingsFileLimit, bytes);
  known.readError = known.read == WholeRead::Done ? 0 : errno;
  IniDocument document = known.read == WholeRead::Done ? IniDocument::parse(bytes) : IniDocument();
  for (const Change &change : known.unwritten)
    apply(document, change);
  known.document = std::make_shared<IniDocument>(std::move(document));
  known.bytes = std::move(bytes);
  known.seen = now;
  known.trusted = settled(now) && look(fileName) == now; // and not changed while it was read
  return known;
}

// A change the file could not take is kept once: a later one of the same key replaces it.
void keepUnwritten(std::vector<Change> &unwritten, const Change &change) {
  if (change.kind == Change::Kind::Set)
    std::erase_if(unwritten, [&change](const Change &c) {
      return c.kind == Change::Kind::Set &&
             lowered(trimmed(c.section)) == lowered(trimmed(change.section)) &&
             lowered(trimmed(c.key)) == lowered(trimmed(change.key));
    });
  unwritten.push_back(change);
}

// Why the file cannot take a change, or nothing when it can.
std::optional<std::string> unwritable(const KnownFile &known) {
  switch (known.read) {
  case WholeRead::Done:
  case WholeRead::Missing:
    return std::nullopt;
  case WholeRead::TooLarge:
    return "it is larger than " + megabytes() + " and is kept as it is.";
  case WholeRead::NotRegular:
    return notRegularFileReason;
  case WholeRead::OpenFailed:
  case WholeRead::ReadFailed:
    // Writing over a file that could not be read would lose its contents.
    break;
  }
  return std::string(std::strerror(known.readError));
}

// Why the bytes could not be stored, or nothing when they were.
std::optional<std::string> save(const std::string &fileName, const std::string &bytes) {
  QSaveFile file(QString::fromStdString(fileName));
  // A folder we may not create files in still lets us rewrite a file we may write.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit())
    return file.errorString().toStdString();
  return std::nullopt;
}

// Writes the changes the file does not have, in one write; the lock is held. Returns why the file
// refused them, or nothing.
std::optional<std::string> writeUnwritten(const std::string &fileName) {
  KnownFile &known = current(fileName);
  known.pending = false;
  known.refusal.reset();
  if (known.unwritten.empty())
    return std::nullopt; // nothing to erase, and nothing left over
  const auto refuse = [&](const std::string &why) {
    known.refusal = "Unable to write to " + fileName + ": " + why;
    return known.refusal;
  };
  if (const auto why = unwritable(known))
    return refuse(*why);
  std::string bytes = known.document->serialize();
  const bool same = known.read == WholeRead::Done || known.read == WholeRead::Missing
                        ? bytes == known.bytes
                        : false;
  if (!same) {
    if (bytes.size() > SettingsFileLimit)
      return refuse("it would grow past " + megabytes() +
                    ", which is more than the program reads; it is kept as it is.");
    if (const auto why = save(fileName, bytes))
      return refuse(*why);
    known.read = WholeRead::Done;
    known.bytes = std::move(bytes);
    known.seen = look(fileName);
    known.trusted = false; // written just now: compared by its bytes until its times settle
  }
  known.unwritten.clear();
  return std::nullopt;
}

// The files changed in this thread's open scopes, and the event-loop level each open scope
// began in, outermost first.
thread_local std::vector<int> openScopes;
thread_local std::vector<std::string> changedInScope;

int eventLoopLevel() {
  const QThread *thread = QThread::currentThread();
  return thread ? thread->loopLevel() : 0;
}

} // namespace

int SettingsFileWatch::stat(const char *path, struct ::stat *st) const { return ::stat(path, st); }

std::int64_t SettingsFileWatch::nowNanoseconds() const {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now);
}

void setSettingsFileWatch(const SettingsFileWatch *watch) {
  installedWatch = watch ? watch : &systemWatch;
}

SettingsWriteScope::SettingsWriteScope() { openScopes.push_back(eventLoopLevel()); }

SettingsWriteScope::~SettingsWriteScope() {
  const int level = openScopes.back();
  openScopes.pop_back();
  // Only the outermost scope of its event loop writes. A handler run by the loop of a message box
  // that another handler left open writes when it ends, not when the box is closed, which may be
  // hours later at sea.
  if (!openScopes.empty() && openScopes.back() >= level)
    return;
  // Taken first: telling a refusal runs the event loop, whose handlers open scopes of their own.
  const std::vector<std::string> files = std::exchange(changedInScope, {});
  std::vector<std::string> refusals;
  try {
    std::lock_guard lock(knownMutex());
    for (const std::string &fileName : files)
      if (knownFiles()[fileName].pending)
        if (auto refused = writeUnwritten(fileName))
          refusals.push_back(std::move(*refused));
  } catch (...) {
    // Out of memory: the changes stay held, and the next write tries them again.
  }
  for (const std::string &why : refusals)
    tellUnkeptSettings(why);
}

std::optional<std::string> settingsFileRefusal(const std::string &fileName) {
  std::lock_guard lock(knownMutex());
  switch (current(fileName).read) {
  case WholeRead::TooLarge:
    return "The settings file \"" + fileName + "\" is larger than " + megabytes() +
           " and was not read: the program runs with its default settings, keeps what is "
           "changed only until it ends, and does not write over the file.";
  case WholeRead::NotRegular:
    return "The settings file \"" + fileName + "\" was not read: " + notRegularFileReason +
           ". The program runs with its default settings and keeps what is changed only until "
           "it ends.";
  default:
    return std::nullopt;
  }
}

std::shared_ptr<const IniDocument> IniFile::load() const {
  // A file that cannot be read reads as empty: every value is its default.
  std::lock_guard lock(knownMutex());
  return current(fileName_).document;
}

void IniFile::change(const Change &change) {
  std::optional<std::string> refused;
  {
    std::lock_guard lock(knownMutex());
    KnownFile &known = current(fileName_);
    // Changed in place unless a reader still holds it (readers take it only under the lock).
    std::shared_ptr<IniDocument> document = known.document.use_count() == 1
                                                ? known.document
                                                : std::make_shared<IniDocument>(*known.document);
    if (apply(*document, change)) {
      known.document = document;
      keepUnwritten(known.unwritten, change);
    }
    if (!openScopes.empty()) {
      if (!known.pending)
        changedInScope.push_back(fileName_);
      known.pending = true;
      return;
    }
    refused = writeUnwritten(fileName_);
  }
  if (refused)
    tellUnkeptSettings(*refused);
}

void IniFile::UpdateFile() {
  std::lock_guard lock(knownMutex());
  KnownFile &known = current(fileName_);
  const bool pending = known.pending;
  if (writeUnwritten(fileName_))
    known.pending = pending; // a refusal is told when the scope ends, as any other
}

std::optional<std::string> IniFile::Unkept() const {
  std::lock_guard lock(knownMutex());
  const KnownFile &known = current(fileName_);
  return known.unwritten.empty() ? std::nullopt : known.refusal;
}

std::string IniFile::ReadString(const std::string &Section, const std::string &Ident,
                                const std::string &Default) const {
  return load()->value(Section, Ident).value_or(Default);
}

std::int32_t IniFile::ReadInteger(const std::string &Section, const std::string &Ident,
                                  std::int32_t Default) const {
  const auto text = load()->value(Section, Ident);
  return text ? StrToIntDef(*text, Default) : Default;
}

double IniFile::ReadFloat(const std::string &Section, const std::string &Ident,
                          double Default) const {
  const auto text = load()->value(Section, Ident);
  if (!text || text->empty())
    return Default;
  double value = 0;
  if (TryStrToFloat(*text, value, FormatSettings::classic()) ||
      TryStrToFloat(*text, value, formatSettings()))
    return value;
  return Default;
}

bool IniFile::ReadBool(const std::string &Section, const std::string &Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

QString IniFile::ReadString(const std::string &Section, const std::string &Ident,
                            const QString &Default) const {
  if (const std::optional<std::string> value = load()->value(Section, Ident))
    return fromWindows1254(*value);
  return Default;
}

void IniFile::WriteString(const std::string &Section, const std::string &Ident,
                          const QString &Value) {
  WriteString(Section, Ident, toWindows1254(Value));
}

void IniFile::WriteString(const std::string &Section, const std::string &Ident,
                          const std::string &Value) {
  change({Change::Kind::Set, Section, Ident, Value});
}

void IniFile::WriteInteger(const std::string &Section, const std::string &Ident,
                           std::int32_t Value) {
  WriteString(Section, Ident, std::to_string(Value));
}

void IniFile::WriteFloat(const std::string &Section, const std::string &Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value, FormatSettings::classic()));
}

void IniFile::WriteBool(const std::string &Section, const std::string &Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

std::vector<std::string> IniFile::ReadSection(const std::string &Section) const {
  return load()->keys(Section);
}

std::vector<std::string> IniFile::ReadSections() const { return load()->sections(); }

std::vector<std::string> IniFile::ReadSectionValues(const std::string &Section) const {
  return load()->keyValues(Section);
}

bool IniFile::SectionExists(const std::string &Section) const {
  return !load()->keys(Section).empty();
}

bool IniFile::ValueExists(const std::string &Section, const std::string &Ident) const {
  return load()->value(Section, Ident).has_value();
}

void IniFile::EraseSection(const std::string &Section) {
  change({Change::Kind::EraseSection, Section, {}, {}});
}

void IniFile::DeleteKey(const std::string &Section, const std::string &Ident) {
  change({Change::Kind::DeleteKey, Section, Ident, {}});
}

} // namespace platform
