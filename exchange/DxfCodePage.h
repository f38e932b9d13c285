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
  // The header names release 12 or an older one: no escapes, no formatting codes.
  bool r12() const { return r12_; }
  // A layer or block name, its "\U+XXXX" escapes decoded unless the file is an R12 one.
  QString name(std::string_view bytes) const;
  // A text value as it stands in the file, only decoded to text: in the file's code page when
  // its header names one (a Turkish text of valid UTF-8 bytes, such as "ALAN \xDC\xB2" in
  // ANSI_1254, is no UTF-8), else as UTF-8 when its bytes are valid UTF-8, as many writers put
  // it into files that say nothing, else in the ANSI code page; so a text in the file's code
  // page is never replaced by U+FFFD.
  QString value(std::string_view bytes) const;
  // The same with the escapes read: a doubled backslash stands for one backslash and every
  // other "\U+XXXX" escape is decoded.
  QString text(std::string_view bytes) const;

private:
  QString decode(std::string_view bytes) const;
  bool utf8_ = false;
  bool r12_ = false;
  bool declared_ = false; // the header names a code page known here
  // Set for a code page other than the ANSI one.
  std::shared_ptr<QStringDecoder> decoder_;
};

// Replaces each escape "\U+XXXX" (a backslash, "U+" and four hexadecimal digits: the UTF-16
// code unit of a letter, as writers put letters that the file's code page lacks) by its
// character; a surrogate pair written as two escapes gives one character. An escape of a control
// character or of a surrogate without its partner stays as written. With doubledBackslashes,
// "\\\\" stands for one backslash, which starts no escape.
QString decodeDxfEscapes(const QString &text, bool doubledBackslashes);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

} // namespace exchange
