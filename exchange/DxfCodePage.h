// How the 8-bit names and texts of a DXF file become text: files from AutoCAD 2007 (AC1021) on
// are UTF-8, earlier ones are in the code page their header names in $DWGCODEPAGE, or in this
// system's ANSI code page when the header names none. The "\U+XXXX" escapes of letters that a
// code page lacks came with release 13 (AC1012): the writers of R13 and later files use them,
// while an R12 file (AC1009 and older) holds its texts as they stand, as R12 writers (this
// system's export among them) write them and as GDAL and ezdxf read them.
#pragma once

#include <QString>
#include <QStringDecoder>
#include <memory>
#include <string_view>

namespace exchange {

// The $DWGCODEPAGE value that names this system's ANSI code page (Windows-1254).
inline constexpr std::string_view kAnsiDwgCodePage = "ANSI_1254";

class DxfTextCoding {
public:
  // The ANSI code page, as for a file whose header says nothing.
  DxfTextCoding() = default;
  // From the header's $ACADVER and $DWGCODEPAGE values (either may be empty). A code page that
  // cannot be decoded here leaves the ANSI code page in use.
  DxfTextCoding(std::string_view acadVersion, std::string_view dwgCodePage);

  bool utf8() const { return utf8_; }
  // A layer or block name, its "\U+XXXX" escapes decoded unless the file is an R12 one.
  QString name(std::string_view bytes) const;
  // A text value as it stands in the file, only decoded to text: in the code page the file's
  // header names, else by its release: UTF-8 from AutoCAD 2007 on, the ANSI code page before,
  // as GDAL and ezdxf read a file that names no code page (a Turkish text whose bytes happen
  // to be valid UTF-8, such as "ALAN \xDC\xB2", is no UTF-8 there). Only a file that names no
  // release either, as small programs write it with its entities alone, is taken as UTF-8 when
  // its bytes are valid UTF-8, and in the ANSI code page when they are not; so a text in the
  // file's code page is never replaced by U+FFFD.
  QString value(std::string_view bytes) const;
  // The value of a TEXT entity: its backslashes are its own in every release ("C:\Files\Pier",
  // "\\server\share"); only the "\U+XXXX" escapes of files after R12 are read.
  QString text(std::string_view bytes) const;

private:
  QString decode(std::string_view bytes) const;
  bool utf8_ = false;
  bool r12_ = false;
  bool releaseNamed_ = false; // the header names a release, AC1009 or another
  bool declared_ = false;     // the header names a code page known here
  // Set for a code page other than the ANSI one.
  std::shared_ptr<QStringDecoder> decoder_;
};

// Reads the escape "\U+XXXX" at `at` (a backslash, "U+" and four hexadecimal digits: the UTF-16
// code unit of a letter, as writers put letters that the file's code page lacks): appends its
// character to out and returns the length read, or 0 when no escape is read there. A surrogate
// pair written as two escapes gives one character; an escape of a control character or of a
// surrogate without its partner is not read.
qsizetype takeDxfEscape(const QString &text, qsizetype at, QString &out);
// The text with every escape that takeDxfEscape reads replaced by its character.
QString decodeDxfEscapes(const QString &text);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

} // namespace exchange
