// The DXF reader's small rules as tables: colour numbers, trimming and the MTEXT code filter.
#include "DxfImportTestSupport.h"
#include "exchange/DxfCodePage.h"

#include <gtest/gtest.h>

namespace {

using dxftest::rgb;

TEST(DxfReadRules, ColourNumbers) {
  const struct {
    int n;
    int colour;
  } cases[] = {
      {0, -1},
      {256, -1},
      {1, int(rgb(255, 0, 0))},
      {2, int(rgb(255, 255, 0))},
      {3, int(rgb(0, 255, 0))},
      {4, int(rgb(0, 255, 255))},
      {5, int(rgb(0, 0, 255))},
      {6, int(rgb(255, 0, 255))},
      {7, int(rgb(255, 255, 255))},
      {8, int(rgb(128, 128, 128))},
      {9, int(rgb(192, 192, 192))},
      {10, int(rgb(170, 114, 18))},
      {100, int(rgb(164, 116, 180))},
      {255, int(rgb(239, 219, 203))},
      {-1, -1},
      {-7, -1},
      {257, -1},
      {1000000, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(AciToColor(c.n), c.colour) << "colour number " << c.n;
}

TEST(DxfReadRules, TrimmingTakesBlanksTabsAndCarriageReturnsFromBothEnds) {
  const struct {
    const char *in;
    const char *out;
  } cases[] = {
      {"  0\r", "0"},    {"\t AB \t", "AB"},         {" \r\t", ""}, {"", ""}, {"a b", "a b"},
      {"a\nb ", "a\nb"}, {"\r\rSECTION", "SECTION"},
  };
  for (const auto &c : cases) {
    std::string s = c.in;
    TrimDxfValue(s);
    EXPECT_EQ(s, c.out) << "input '" << c.in << "'";
  }
}

// An MTEXT's codes go and every letter typed stays: a group's codes go and its text stays, a
// code with an argument ends at its ";", every other code takes only itself.
TEST(DxfReadRules, MtextCodesAreStripped) {
  const struct {
    const char *in; // UTF-8
    const char *out;
  } cases[] = {
      {"plain", "plain"},
      {"{\\fArial|b0|i0|c162|p34;K\xC4\xB1y\xC4\xB1} yap\xC4\xB1s\xC4\xB1",
       "K\xC4\xB1y\xC4\xB1 yap\xC4\xB1s\xC4\xB1"},
      // A blank in the font name does not end the code: only its ";" does.
      {"{\\fArial Narrow|b0;Word}", "Word"},
      {"{\\H2x;{\\C1;in}out} after", "inout after"},
      {"\\A1;\\H2.5x;\\W0.8;\\Q15;\\T1.1;\\c255;\\pxi-3,l3;\\FTxt;Big", "Big"},
      // Breaks and the blank that does not break read as blanks.
      {"Line one\\PLine two", "Line one Line two"},
      {"a\\Nb\\Xc", "a b c"},
      {"\\Pword rest", " word rest"},
      {"Şile\\~İskelesi", "Şile İskelesi"},
      // Codes without an argument take only themselves.
      {"\\LUnder\\l; x \\Oover\\o \\Kstruck\\k", "Under; x over struck"},
      // The characters a backslash makes plain.
      {"a\\\\b \\{x\\}", "a\\b {x}"},
      {"\\fA\\\\b;c", "c"},
      // Stacked fractions keep their parts.
      {"1\\S1/2;\" 3\\S3#4; \\S1^2;", "11/2\" 33/4 1/2"},
      // Escapes are read, but not after a backslash made plain.
      {"caf\\U+00E9 \\\\U+00E9 \\U+D83D\\U+DE00", "café \\U+00E9 😀"},
      // A backslash that starts no code, or a code that never ends, stands as written.
      {"\\1x \\z C:\\temp", "\\1x \\z C:\\temp"},
      {"\\U+00E", "\\U+00E"},
      {"\\H2.5x no end", "\\H2.5x no end"},
      {"ab\\", "ab\\"},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(StripMtextCodes(QString::fromUtf8(c.in)).toStdString(), c.out)
        << "input '" << c.in << "'";
}

// "\U+XXXX" escapes: only a whole one is read; a control character or a surrogate without its
// partner stays as written.
TEST(DxfReadRules, UnicodeEscapesAreDecodedWhenWhole) {
  const struct {
    const char *in;
    const char *out; // UTF-8
  } cases[] = {
      {"a\\U+00E9b", "a\xC3\xA9"
                     "b"},
      {"\\U+00e9\\U+011F", "\xC3\xA9\xC4\x9F"},
      {"\\U+00E", "\\U+00E"},
      {"\\U+00EZ", "\\U+00EZ"},
      {"\\u+00E9", "\\u+00E9"},
      {"\\U00E9", "\\U00E9"},
      {"\\U+0007x", "\\U+0007x"},
      {"\\U+0000", "\\U+0000"},
      {"\\U+DE00\\U+D83D", "\\U+DE00\\U+D83D"},
      {"\\U+D83D\\U+DE00", "\xF0\x9F\x98\x80"},
      // Backslashes are no escapes of their own outside an MTEXT.
      {"\\\\U+00E9", "\\\xC3\xA9"},
      {"end\\", "end\\"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(exchange::decodeDxfEscapes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
        << c.in;
}

} // namespace
