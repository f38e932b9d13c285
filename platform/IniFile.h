// Settings files with Windows profile semantics: sections and keys match ASCII-case-insensitively
// and keys without their surrounding blanks, values come back trimmed and unquoted. Every call
// sees the file as it is on disk: it is parsed once and parsed again only when it changed. The
// changes of one command are written together at its end (SettingsWriteScope), or at once outside
// a command, so several windows can share one file. A change the file refuses is the file's own
// business: it is held in memory for the run and said once a session, never raised to the
// command that made it.
#pragma once

#include "platform/SettingsWriteScope.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct stat;

namespace platform {

// The text of a settings file as lines, so that a change rewrites one line and keeps everything
// else (comments, odd lines, the line ends) byte for byte.
class IniDocument {
public:
  // Reads any bytes; lines that are neither a section nor a key are kept but mean nothing.
  static IniDocument parse(std::string_view bytes);
  std::string serialize() const;

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Replaces the value of an existing key (keeping its spelling in the file) or adds the key as
  // given, creating the section at the end when it is missing.
  void setValue(std::string_view section, std::string_view key, std::string_view value);
  // True when something was removed.
  bool eraseSection(std::string_view section);
  bool deleteKey(std::string_view section, std::string_view key);

  std::vector<std::string> sections() const;
  // Key names of the section, without their blanks, in file order; empty when it is missing.
  std::vector<std::string> keys(std::string_view section) const;
  // "key=value" for each key of the section, the value as ReadString gives it.
  std::vector<std::string> keyValues(std::string_view section) const;

private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string text; // the line without its end
    std::string end;  // "\r\n", "\n", or "" for an unterminated last line
    Kind kind = Kind::Other;
    std::string name; // section name or key name, trimmed
  };
  // Where a section's first header stands and where its keys are, so that a lookup costs the
  // same in a file of ten lines as in one of a hundred thousand. Only the first header of a name
  // counts, and in it the first line of each key.
  struct SectionLines {
    std::size_t header = 0;
    std::size_t end = 0; // one past its last line: the next header or the end
    std::unordered_map<std::string, std::size_t> keys; // lower-case name -> line
  };
  static Line parseLine(std::string text, std::string end);
  // Rebuilds the index after lines were added or removed.
  void reindex();
  const SectionLines *findSection(std::string_view section) const;
  // Index of the key's line, or npos.
  std::size_t findKey(std::string_view section, std::string_view key) const;
  std::string newLineEnd() const;

  std::vector<Line> lines_;
  std::unordered_map<std::string, SectionLines> index_; // lower-case name -> its first section
};

// The largest settings file read or written: hundreds of times beyond what the programs write,
// and small enough to read and parse in a moment. A larger file reads as empty (every value its
// default) and is never written over; a change that would take a file past it is not written,
// so the program never makes its own file unreadable.
inline constexpr std::size_t SettingsFileLimit = 1024u * 1024u;

// Why the settings file is not read, for the surveyor: too large, or no regular file; nothing
// when it is read (or simply missing).
std::optional<std::string> settingsFileRefusal(const std::string &fileName);

// How the settings files' freshness is judged: what stat() says of a file, and the time now on
// the clock of the file times. Tests put in their own, with times as a file system that keeps
// them coarsely gives them.
class SettingsFileWatch {
public:
  virtual ~SettingsFileWatch() = default;
  // As ::stat: 0 when the file was found.
  virtual int stat(const char *path, struct ::stat *st) const;
  // Nanoseconds since the epoch.
  virtual std::int64_t nowNanoseconds() const;
};
// Installs `watch` (null restores the system's); the caller keeps it alive while installed.
void setSettingsFileWatch(const SettingsFileWatch *watch);

class IniFile {
public:
  explicit IniFile(std::string fileName);
  const std::string &FileName() const { return fileName_; }

  std::string ReadString(const std::string &Section, const std::string &Ident,
                         const std::string &Default) const;
  std::string ReadString(const std::string &Section, const std::string &Ident,
                         const char *Default) const {
    return ReadString(Section, Ident, std::string(Default));
  }
  // Window texts: the file holds them as Windows-1254 bytes, like every 8-bit file here.
  QString ReadString(const std::string &Section, const std::string &Ident,
                     const QString &Default) const;
  // Decimal or hexadecimal ("0x", "$"); Default when missing or not a number.
  std::int32_t ReadInteger(const std::string &Section, const std::string &Ident,
                           std::int32_t Default) const;
  // Reads "." decimals, and also the process's decimal separator for files written that way.
  double ReadFloat(const std::string &Section, const std::string &Ident, double Default) const;
  // True for any non-zero integer, false for 0, Default for anything else.
  bool ReadBool(const std::string &Section, const std::string &Ident, bool Default) const;

  // Writes never fail. A change the file refuses (it cannot be written, is not read, or would grow
  // past SettingsFileLimit) is held in memory: every IniFile of the same name reads it until the
  // program ends, the next write that reaches the file stores it too, and the first refusal of a
  // session is told to the surveyor (UnkeptSettings.h).
  void WriteString(const std::string &Section, const std::string &Ident, const std::string &Value);
  void WriteString(const std::string &Section, const std::string &Ident, const char *Value) {
    WriteString(Section, Ident, std::string(Value));
  }
  // A window text, written as Windows-1254 bytes.
  void WriteString(const std::string &Section, const std::string &Ident, const QString &Value);
  void WriteInteger(const std::string &Section, const std::string &Ident, std::int32_t Value);
  // The general number form with "." decimals, whatever the format settings.
  void WriteFloat(const std::string &Section, const std::string &Ident, double Value);
  // "1" or "0".
  void WriteBool(const std::string &Section, const std::string &Ident, bool Value);

  std::vector<std::string> ReadSection(const std::string &Section) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSectionValues(const std::string &Section) const;
  // True when the section holds at least one key.
  bool SectionExists(const std::string &Section) const;
  bool ValueExists(const std::string &Section, const std::string &Ident) const;
  void EraseSection(const std::string &Section);
  void DeleteKey(const std::string &Section, const std::string &Ident);
  // Writes the file's changes now, also inside a SettingsWriteScope; a refusal is told when the
  // scope ends, and Unkept() says it at once.
  void UpdateFile();
  // Why changes of this run are held only in memory ("Unable to write to <file>: <reason>"), or
  // nothing when the file has them all (or they wait for the end of the command).
  std::optional<std::string> Unkept() const;

  // One change of the document, as the write calls make it.
  struct Change {
    enum class Kind { Set, EraseSection, DeleteKey } kind = Kind::Set;
    std::string section, key, value;
  };

private:
  // The file as it is now, with the changes that could not be written.
  std::shared_ptr<const IniDocument> load() const;
  void change(const Change &change);

  std::string fileName_;
};

} // namespace platform
