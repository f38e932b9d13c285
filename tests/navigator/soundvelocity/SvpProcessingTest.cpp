// The profile's processing steps on row lists: extraction, per-metre averaging, the SV column,
// the source-format detection and the depth correction's look-up.
#include "navigator/soundvelocity/SvpProcessing.h"

#include "platform/Convert.h"
#include "support/ScriptedDialogs.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using svp::Rows;
using svp::SvpProcessing;

const char *const stamp = "2023-05-01T10:15:30.123"; // 23 characters

// Probe rows begin with the 23-character stamp and one blank, followed by the comma-separated SV
// and depth.
std::string castRow(const std::string &values) { return std::string(stamp) + " " + values; }

// The steps' order: a cast from the probe, extracted, averaged per metre and integrated.
TEST(SvpProcessing, WorkedExampleFromCastToColumn) {
  // No box is answered here, and the test ends by checking that none was shown.
  testsupport::ScriptedDialogs dialogs;
  SvpProcessing p;
  // Two rows yield nothing under DefaultSearchString: the title line and the row whose stamp is
  // one character longer. The other rows are read SV first.
  p.mRawSVData = {"Probe cast 0042",
                  castRow("1512.34,12.6"),
                  "2023-05-01T10:15:30.1234 1512.34,12.6", // one character too many
                  castRow("1500.00,0.2"),
                  castRow("1502.00,0.6"),
                  castRow("1504.00,1.4"),
                  castRow("1506.50,2.1")};
  ASSERT_TRUE(p.RawToSVV(svp::DefaultSearchString, true));
  // Depths are rounded to whole metres and velocities kept to three decimals: 12.6 becomes 13, 0.6
  // and 1.4 both become 1, and 2.1 becomes 2.
  EXPECT_EQ(p.mRawSVExtracted,
            (Rows{"13,1512.340", "0,1500.000", "1,1502.000", "1,1504.000", "2,1506.500"}));

  // The sample at 13 m lies beyond MaxDepth: dropped, but as the deepest it leaves no padding.
  p.SVVtoAveragedSV("4");
  // Depth 1 holds 1502 and 1504, so its row is their mean 1503.00 with two decimals and a count of
  // 2. Single samples keep three decimals.
  EXPECT_EQ(p.mSortedAveragedSV, (Rows{"0,1500.000,1", "1,1503.00,2", "2,1506.500,1", "", ""}));

  // Row 3 and 4 have no sample: each repeats the last row's depth weight and velocity.
  ASSERT_TRUE(p.AveragedSVtoSVP("4"));
  // Each row is (previous value × row depth + row velocity) / (row depth + 1). Row 1 is (1500 × 1
  // + 1503) / 2 = 1501.50, and row 2 is (1501.5 × 2 + 1506.5) / 3 = 1503.17. Row 3 reuses depth 2
  // and 1506.5 to give 1504.28.
  EXPECT_EQ(p.mSVPColumn, (Rows{"1500.00", "1501.50", "1503.17", "1504.28", "1505.02"}));
  ASSERT_NE(p.column(), nullptr);
  // Depth 1.4 rounds to row 1 of the published column.
  EXPECT_EQ(svp::lookupSoundVelocity(p.column().get(), 1.4, 1480).SoundVelocity, 1501.5);
  EXPECT_TRUE(dialogs.messages().empty());
}

// With SV second, the first value is the depth: 2.5 rounds up to 3 and -0.4 gives 0. The
// velocities 1350 and 1600 are both kept.
TEST(SvpProcessing, ExtractionRoundsDepthAndKeepsThreeDecimals) {
  SvpProcessing p;
  p.mRawSVData = {"2.5,1500", "-0.4,1510.25", "3.49,1350", "7,1600"};
  ASSERT_TRUE(p.RawToSVV("%lf,%lf", false));
  EXPECT_EQ(p.mRawSVExtracted, (Rows{"3,1500.000", "0,1510.250", "3,1350.000", "7,1600.000"}));
}

// An out-of-range velocity asks OK or Cancel. OK skips the row and goes on. Cancel stops, yet
// keeps the rows already read and still succeeds.
TEST(SvpProcessing, ExtractionWarnsOfVelocitiesOutOfRangeWithTheOneBasedLine) {
  testsupport::ScriptedDialogs dialogs;
  SvpProcessing p;
  p.mRawSVData = {"1500,1", "1349.99,2", "1600.5,3", "1510,4"};
  dialogs.answer(mrOk);
  dialogs.answer(mrCancel);
  ASSERT_TRUE(p.RawToSVV("%lf,%lf", true));
  EXPECT_EQ(p.mRawSVExtracted, (Rows{"1,1500.000"})) << "Cancel stops before line 4";
  ASSERT_EQ(dialogs.messages().size(), 2u);
  EXPECT_EQ(dialogs.messages()[0].text,
            "Value exceeds SV range! Please correct 1349.99 value at line 2 in source file. This "
            "line will be skipped.");
  EXPECT_EQ(dialogs.messages()[0].type, mtWarning);
  EXPECT_EQ(dialogs.messages()[0].buttons, mbOKCancel);
  // Only the start of the second warning is compared.
  EXPECT_EQ(dialogs.messages()[1].text.left(46), "Value exceeds SV range! Please correct 1600.5 ");

  p.Turkish = true;
  dialogs.answer(mrOk);
  dialogs.answer(mrOk);
  p.RawToSVV("%lf,%lf", true);
  EXPECT_EQ(dialogs.messages()[2].text,
            QString::fromUtf8("Bu değer belkenen ses hızı aralığında değl! Ses hızı 1349.99'nin "
                              "bulunduğu satır 2 kullanılmayacaktır."));
  EXPECT_EQ(p.mRawSVExtracted, (Rows{"1,1500.000", "4,1510.000"}));
}

// Each of these rows is left out: a single number, a missing or non-finite value, a header, an
// empty line, and a row with a third number. Only 1500,3 is read.
TEST(SvpProcessing, ExtractionSkipsRowsWithoutExactlyTwoNumbers) {
  SvpProcessing p;
  p.mRawSVData = {"1500", "1500,", "nan,3", "1500,inf", "Depth,SV", "", "1500,3,4"};
  ASSERT_TRUE(p.RawToSVV("%lf,%lf", true));
  EXPECT_EQ(p.mRawSVExtracted, (Rows{"3,1500.000"}));
}

// A value is a whole field: a blank or a control byte inside it, with more after, makes the row
// no row (not the digits before it); blanks after it, and a tab parting a table's columns, end it.
TEST(SvpProcessing, ExtractionTakesOnlyWholeFields) {
  SvpProcessing p;
  // The first three rows are no rows: a blank inside either field, or a control byte followed by
  // more digits, spoils them. Trailing blanks and a tab end a field, so 4.5 and 5 both give depth
  // 5. The literal is split so the escape stops at 0e instead of taking the 5.
  p.mRawSVData = {"1500 .3,2.5", "1500.3,2 .5",
                  "1500.3,2\x0e"
                  "5",
                  "1500.3 ,4.5 ", "1501.5,5\t18.2"};
  ASSERT_TRUE(p.RawToSVV("%lf,%lf", true));
  EXPECT_EQ(p.mRawSVExtracted, (Rows{"5,1500.300", "5,1501.500"}));
  // With a tab pattern the third column is ignored and 6.5 rounds to 7. The blank inside 15 02
  // drops that row.
  p.mRawSVData = {"6.5\t1502\t18.1", "6.5\t15 02\t18.1"};
  ASSERT_TRUE(p.RawToSVV("%lf\t%lf", false));
  EXPECT_EQ(p.mRawSVExtracted, (Rows{"7,1502.000"}));
}

// Each refused pattern returns false after one message. It leaves the earlier extraction and the
// published column in place.
TEST(SvpProcessing, ARefusedPatternIsReportedAndChangesNothing) {
  testsupport::ScriptedDialogs dialogs;
  SvpProcessing p;
  p.mRawSVData = {"1500,3,4"};
  p.mRawSVExtracted = {"1,1500.000"};
  p.mSVPColumn = {"1500.00"};
  // A column is published first, so the test can show that a refusal does not withdraw it.
  p.publishColumn();
  // All of these are refused: wrong counts of %lf, assigned conversions other than %lf, %n in any
  // form, a width or length change on %lf, a dangling %, an unclosed scanset and an unknown
  // conversion.
  const char *const refused[] = {
      "%lf",        "%lf,%lf,%lf", "%*23s",      "%d,%lf",     "%f,%lf",
      "%s %lf,%lf", "%lf,%lf%n",   "%*n%lf,%lf", "%lf,%lf%",   "%*[^,%lf,%lf",
      "%0lf,%lf",   "%Lf,%lf",     "%lf,%p%lf",  "%lf,%lf%*y",
  };
  for (const char *pattern : refused) {
    dialogs.answer(mrOk);
    EXPECT_FALSE(p.RawToSVV(pattern, true)) << pattern;
  }
  dialogs.answer(mrOk);
  // The string is built with an explicit length so the NUL stays inside the pattern.
  EXPECT_FALSE(p.RawToSVV(std::string("%lf,\0%lf", 8), true)) << "a NUL";
  ASSERT_EQ(dialogs.messages().size(), std::size(refused) + 1);
  // The message names the pattern and how many %lf values it reads, against the 2 needed.
  EXPECT_EQ(dialogs.messages()[1].text,
            "The format identifier \"%lf,%lf,%lf\" cannot be used. The scan format reads 3 values "
            "with %lf; 2 are needed.");
  EXPECT_EQ(p.mRawSVExtracted, (Rows{"1,1500.000"}));
  EXPECT_NE(p.column(), nullptr);
  // Suppressed conversions of any type, widths on them, closed scansets and a literal %% are all
  // accepted around exactly two %lf.
  for (const char *pattern : {"%*23s %lf,%lf", "%lf,%*[^,],%lf", "%*d;%*lf;%*5s %lf %% %lf"})
    EXPECT_TRUE(p.RawToSVV(pattern, true)) << pattern;
}

struct AverageCase {
  const char *name;
  Rows extracted;
  const char *maxDepth;
  Rows averaged;
};

// Rows run from depth 0 to MaxDepth. A depth with no sample is an empty string, and a depth with
// samples holds their mean and count. Depths past the deepest sample repeat its velocity with
// count 0, unless that sample lay beyond MaxDepth.
TEST(SvpProcessing, AveragesPerMetre) {
  // In the padding case row 2 stays empty, while rows 4 and 5 repeat 1503.456 written as 1503.46.
  const AverageCase cases[] = {
      {"two samples", {"3,1500.000", "3,1501.000"}, "3", {"", "", "", "3,1500.50,2"}},
      {"three samples",
       {"3,1500.000", "3,1501.000", "3,1502.000"},
       "3",
       {"", "", "", "3,1501.00,3"}},
      {"single sample keeps its decimals", {"3,1500.123"}, "3", {"", "", "", "3,1500.123,1"}},
      {"gaps stay, the deepest pads",
       {"0,1500.000", "1,1501.000", "3,1503.456"},
       "5",
       {"0,1500.000,1", "1,1501.000,1", "", "3,1503.456,1", "4,1503.46,0", "5,1503.46,0"}},
      {"beyond MaxDepth dropped, no padding",
       {"0,1500.000", "9,1510.000"},
       "2",
       {"0,1500.000,1", "", ""}},
      {"negative depths dropped",
       {"-1,1490.000", "0,1500.000"},
       "1",
       {"0,1500.000,1", "1,1500.00,0"}},
      {"unreadable rows skipped", {"x,1500", "1", "", "1,1500.000"}, "1", {"", "1,1500.000,1"}},
      {"MaxDepth zero", {"0,1500.000"}, "0", {"0,1500.000,1"}},
  };
  for (const auto &c : cases) {
    SvpProcessing p;
    p.mRawSVExtracted = c.extracted;
    // A stale column is set so that averaging can be seen to clear it.
    p.mSVPColumn = {"1500.00"};
    p.SVVtoAveragedSV(c.maxDepth);
    EXPECT_EQ(p.mSortedAveragedSV, c.averaged) << c.name;
    EXPECT_TRUE(p.mSVPColumn.empty()) << c.name;
  }
}

// Sometimes no sample survives, because the list is empty or holds only negative depths and junk.
// The step then says so and leaves no rows, instead of padding from nothing.
TEST(SvpProcessing, AveragingWithoutSamplesSaysSoInsteadOfPadding) {
  testsupport::ScriptedDialogs dialogs;
  SvpProcessing p;
  // The same object serves both inputs, with one answer queued for each message.
  for (const Rows &extracted : {Rows{}, Rows{"-3,1500.000", "junk"}}) {
    p.mRawSVExtracted = extracted;
    dialogs.answer(mrOk);
    p.SVVtoAveragedSV("200");
    EXPECT_TRUE(p.mSortedAveragedSV.empty());
  }
  ASSERT_EQ(dialogs.messages().size(), 2u);
  EXPECT_EQ(dialogs.messages()[0].text,
            "No SV sample to average. Please extract SV values from the source data first.");
}

TEST(SvpProcessing, MaxDepthMustBeAnIntegerWithinBounds) {
  testsupport::ScriptedDialogs dialogs;
  SvpProcessing p;
  p.mRawSVExtracted = {"0,1500.000"};
  p.mSortedAveragedSV = {"0,1500.000,1"};
  // A MaxDepth text that is not an integer throws, and the earlier averages are already gone by
  // then.
  EXPECT_THROW(p.SVVtoAveragedSV("2e2"), platform::EConvertError);
  EXPECT_TRUE(p.mSortedAveragedSV.empty()) << "emptied before the value is read";
  // These are below 0, just past 11000 and far past it. For each, averaging leaves no rows and the
  // column step fails with no column, each after one message.
  for (const char *text : {"-1", "11001", "2000000000"}) {
    dialogs.answer(mrOk);
    p.SVVtoAveragedSV(text);
    EXPECT_TRUE(p.mSortedAveragedSV.empty()) << text;
    p.mSortedAveragedSV = {"0,1500.000,1"};
    dialogs.answer(mrOk);
    EXPECT_FALSE(p.AveragedSVtoSVP(text)) << text;
    EXPECT_TRUE(p.mSVPColumn.empty()) << text;
  }
  EXPECT_EQ(dialogs.messages()[0].text,
            "Max Depth must be a whole number of metres from 0 to 11000.");
  // 11000 itself is taken and gives rows 0 to 11000; the sample at 0 pads the rest.
  p.SVVtoAveragedSV("11000");
  EXPECT_EQ(p.mSortedAveragedSV.size(), 11001u);
}

struct ColumnCase {
  const char *name;
  Rows averaged;
  const char *maxDepth;
  Rows column; // empty: the step fails
  const char *message;
};

// Rows are read as depth and velocity; the count plays no part in these numbers. In the second
// case row 4 is (1500 × 4 + 1510) / 5 = 1502. The empty row 5 reuses depth 4 and 1510 to give
// (1502 × 4 + 1510) / 5 = 1503.6.
TEST(SvpProcessing, ColumnIsTheRunningMeanByDepth) {
  const ColumnCase cases[] = {
      {"two rows", {"0,1500.00,1", "1,1510.00,1"}, "1", {"1500.00", "1505.00"}, nullptr},
      {"empty row repeats the last",
       {"0,1500,1", "1,1500,1", "2,1500,1", "3,1500,1", "4,1510,1", ""},
       "5",
       {"1500.00", "1500.00", "1500.00", "1500.00", "1502.00", "1503.60"},
       nullptr},
      {"rows missing beyond the list repeat too",
       {"0,1500,1", "1,1510,1"},
       "2",
       {"1500.00", "1505.00", "1507.50"},
       nullptr},
      {"blank row 0",
       {"", "1,1500,1"},
       "1",
       {},
       "SV value at 0 depth cannot be blank. Consider manually adding a value for 0 "
       "depth.Example 0,1500."},
      {"no rows",
       {},
       "3",
       {},
       "SV value at 0 depth cannot be blank. Consider manually adding a value for 0 "
       "depth.Example 0,1500."},
      {"velocity 1300",
       {"0,1500,1", "1,1300,1"},
       "1",
       {},
       "SV value at 1 is out of range. Please check, correct retry."},
      {"velocity 1700",
       {"0,1700,1"},
       "0",
       {},
       "SV value at 0 is out of range. Please check, correct retry."},
      {"depth -1 would divide by zero",
       {"0,1500,1", "-1,1500,1"},
       "1",
       {},
       "SV value at 1 is out of range. Please check, correct retry."},
  };
  // Row 0 must hold a value. A velocity such as 1300 or 1700 fails the step at its row, and so
  // does depth -1, whose divisor would be 0.
  for (const auto &c : cases) {
    testsupport::ScriptedDialogs dialogs;
    SvpProcessing p;
    p.mSortedAveragedSV = c.averaged;
    if (c.message)
      dialogs.answer(mrOk);
    // The step succeeds exactly when a column is expected.
    EXPECT_EQ(p.AveragedSVtoSVP(c.maxDepth), c.column.size() > 0) << c.name;
    EXPECT_EQ(p.mSVPColumn, c.column) << c.name;
    if (c.message) {
      ASSERT_EQ(dialogs.messages().size(), 1u) << c.name;
      EXPECT_EQ(dialogs.messages()[0].text, c.message) << c.name;
      // A failed step publishes no column.
      EXPECT_EQ(p.column(), nullptr) << c.name;
    } else {
      ASSERT_NE(p.column(), nullptr) << c.name;
      // The published column has one value per row.
      EXPECT_EQ(p.column()->size(), c.column.size()) << c.name;
    }
  }
}

// Both column failures are shown in Turkish: first no rows at all, then 1250 at row 2.
TEST(SvpProcessing, ColumnMessagesInTurkish) {
  testsupport::ScriptedDialogs dialogs;
  SvpProcessing p;
  p.Turkish = true;
  dialogs.answer(mrOk);
  dialogs.answer(mrOk);
  EXPECT_FALSE(p.AveragedSVtoSVP("2"));
  p.mSortedAveragedSV = {"0,1500,1", "1,1500,1", "2,1250,1"};
  EXPECT_FALSE(p.AveragedSVtoSVP("2"));
  EXPECT_EQ(dialogs.messages()[0].text,
            QString::fromUtf8("Ses hızı profilinin başlangıcı olan 0 derinlik ve buna ait ses hızı "
                              "boş olamaz. Bu değeri kendiniz doldurup yeniden deneyiniz.\nÖrnek: "
                              "0,1500.00"));
  EXPECT_EQ(dialogs.messages()[1].text,
            QString::fromUtf8("Sıra 2 ses hızı değeri hatalı. Lütfen kontrol edin, düzeltin ve "
                              "tekrar deneyin"));
}

// Extraction and averaging each withdraw the published column; only a completed column step
// publishes again.
TEST(SvpProcessing, EveryStepWithdrawsThePublishedColumnUntilANewOneIsComplete) {
  SvpProcessing p;
  p.mRawSVData = {"1500,0", "1510,1"};
  p.mSortedAveragedSV = {"0,1500,1", "1,1510,1"};
  ASSERT_TRUE(p.AveragedSVtoSVP("1"));
  const auto before = p.column();
  ASSERT_NE(before, nullptr);
  p.RawToSVV("%lf,%lf", true);
  EXPECT_EQ(p.column(), nullptr);
  EXPECT_EQ(before->at(1), 1505.0) << "a reader's snapshot stays whole";
  p.SVVtoAveragedSV("1");
  EXPECT_EQ(p.column(), nullptr);
  ASSERT_TRUE(p.AveragedSVtoSVP("1"));
  ASSERT_NE(p.column(), nullptr);
  // Averaging 1500 at depth 0 and 1510 at depth 1 yields 1500, then (1500 × 1 + 1510) / 2 = 1505.
  EXPECT_EQ(*p.column(), (svp::SvColumn{1500.0, 1505.0}));
}

// publishColumn reads each text row as a number. Surrounding blanks are allowed, and unreadable
// text becomes NaN rather than dropping the row.
TEST(SvpProcessing, PublishingAHandEditedColumn) {
  SvpProcessing p;
  p.mSVPColumn = {"1500.00", " 1501.5 ", "abc", "nan"};
  p.publishColumn();
  ASSERT_NE(p.column(), nullptr);
  const auto &c = *p.column();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0], 1500.0);
  EXPECT_EQ(c[1], 1501.5);
  EXPECT_TRUE(std::isnan(c[2]));
  EXPECT_TRUE(std::isnan(c[3]));
  // Rows that are all blank publish nothing and withdraw the earlier column.
  p.mSVPColumn = {"", "  "};
  p.publishColumn();
  EXPECT_EQ(p.column(), nullptr);
}

// The raw depth rounds half up to a row: 0.49 uses row 0, 0.5 row 1 and 3.49 row 3. These all fall
// back to the single velocity 1480 with a problem text: 3.5 (past the column's end), row 2's NaN,
// any negative depth (even -0.1), a NaN depth and huge depths.
TEST(SvpProcessing, LookupUsesRoundedRowOrFallsBack) {
  const svp::SvColumn column{1500.0, 1502.0, NAN, 1504.0};
  struct Case {
    double raw;
    double sv;
    bool fromProfile;
  };
  const Case cases[] = {
      {0.0, 1500, true},  {0.49, 1500, true},   {0.5, 1502, true},     {3.49, 1504, true},
      {3.5, 1480, false}, {250.0, 1480, false}, {-0.1, 1480, false},   {2.0, 1480, false},
      {NAN, 1480, false}, {1e300, 1480, false}, {-1e300, 1480, false},
  };
  for (const auto &c : cases) {
    const auto r = svp::lookupSoundVelocity(&column, c.raw, 1480);
    EXPECT_EQ(r.SoundVelocity, c.sv) << c.raw;
    EXPECT_EQ(r.FromProfile, c.fromProfile) << c.raw;
    EXPECT_EQ(r.Problem.isEmpty(), c.fromProfile) << c.raw;
  }
  // The problem text gives the depth to two decimals and the column's span as 0 to its last row.
  EXPECT_EQ(svp::lookupSoundVelocity(&column, 3.5, 1480).Problem,
            "Depth 3.50 m lies outside the SV column (0 to 3 m); the single sound velocity "
            "1480.00 m/s is used.");
  // A null column falls back too, with its own wording, and so does an empty one.
  const auto none = svp::lookupSoundVelocity(nullptr, 1, 1490);
  EXPECT_EQ(none.SoundVelocity, 1490);
  EXPECT_EQ(none.Problem, "The SV column is empty; the single sound velocity 1490.00 m/s is used.");
  const svp::SvColumn empty;
  EXPECT_FALSE(svp::lookupSoundVelocity(&empty, 0, 1490).FromProfile);
}

struct DetectCase {
  const char *name;
  Rows rows;
  const char *pattern; // nullptr: nothing found
  bool svFirst;
  const char *report;
};

// A header is a line naming SV and pressure or depth, and a comma wins over a semicolon or tab in
// it. Its delimiter splits it into columns: the two named ones become %lf and every other one a
// skipped scanset up to the delimiter. SVFirst says whether SV comes before the depth.
TEST(SvpProcessing, DetectsTheSourceFormat) {
  // In the fourth case the comma split leaves one field naming both, so SV and pressure are both
  // column 1 and the pattern is plain %lf,%lf.
  const DetectCase cases[] = {
      {"semicolon",
       {"Pressure;Temperature;Sound Velocity", "1.0;15.2;1501.3"},
       "%lf;%*[^;];%lf",
       false,
       "Auto-detected format:\n\n- Header at line: 1\n- Delimiter: ;\n- SV column: 3\n"
       "- Pressure column: 1\n- Search string: %lf;%*[^;];%lf"},
      {"comma, SV first after a preamble",
       {"Probe 12", "Time,SV (m/s),Temp,Depth (m)", "x,1501.3,15,2.5"},
       "%*[^,],%lf,%*[^,],%lf",
       true,
       "Auto-detected format:\n\n- Header at line: 2\n- Delimiter: ,\n- SV column: 2\n"
       "- Pressure column: 4\n- Search string: %*[^,],%lf,%*[^,],%lf"},
      {"tab",
       {"depth\tvelocity"},
       "%lf\t%lf",
       false,
       "Auto-detected format:\n\n- Header at line: 1\n- Delimiter: TAB\n- SV column: 2\n"
       "- Pressure column: 1\n- Search string: %lf\t%lf"},
      {"the first delimiter wins; one field can name both",
       {" Sound Velocity ;\tDepth, m "},
       "%lf,%lf",
       false,
       "Auto-detected format:\n\n- Header at line: 1\n- Delimiter: ,\n- SV column: 1\n"
       "- Pressure column: 1\n- Search string: %lf,%lf"},
      {"no header", {"1.0,1501.3", "2.0,1502.1"}, nullptr, false, nullptr},
      {"header without a depth column", {"Time,SV,Temp"}, nullptr, false, nullptr},
  };
  for (const auto &c : cases) {
    testsupport::ScriptedDialogs dialogs;
    SvpProcessing p;
    p.mRawSVData = c.rows;
    dialogs.answer(mrOk);
    const auto found = p.AutoDetect();
    ASSERT_EQ(found.has_value(), c.pattern != nullptr) << c.name;
    // Exactly one message comes either way: the report of what was found, or the request to set
    // the pattern by hand.
    ASSERT_EQ(dialogs.messages().size(), 1u) << c.name;
    if (found) {
      EXPECT_EQ(found->SearchString, c.pattern) << c.name;
      EXPECT_EQ(found->SVFirst, c.svFirst) << c.name;
      EXPECT_EQ(dialogs.messages()[0].text, c.report) << c.name;
    } else {
      EXPECT_EQ(dialogs.messages()[0].text,
                "Could not find header line with SV and Pressure/Depth columns.\nPlease set "
                "search string manually.")
          << c.name;
    }
    // Detection only reads the rows.
    EXPECT_EQ(p.mRawSVData, c.rows) << c.name;
  }
}

// Header lines give no row under their own pattern. Depths round as in extraction: 2.6 gives 3 and
// 4.5 gives 5.
TEST(SvpProcessing, DetectedPatternsExtractTheirSources) {
  const std::pair<Rows, Rows> cases[] = {
      {{"Pressure;Temperature;Sound Velocity", "1.0;15.2;1501.3", "2.6;15.0;1502.0"},
       {"1,1501.300", "3,1502.000"}},
      {{"Depth,SV", "0.4,1500", "1.2,1500.5"}, {"0,1500.000", "1,1500.500"}},
      {{"SV\tDepth", "1500.25\t4.5"}, {"5,1500.250"}},
  };
  for (const auto &[rows, extracted] : cases) {
    testsupport::ScriptedDialogs dialogs;
    SvpProcessing p;
    p.mRawSVData = rows;
    dialogs.answer(mrOk);
    const auto found = p.AutoDetect();
    ASSERT_TRUE(found) << rows[0];
    ASSERT_TRUE(p.RawToSVV(found->SearchString, found->SVFirst)) << rows[0];
    EXPECT_EQ(p.mRawSVExtracted, extracted) << rows[0];
  }
}

// Without rows, detection stops at once with a message. In Turkish the report keeps its layout
// with unaccented words.
TEST(SvpProcessing, DetectionWithoutDataAndInTurkish) {
  testsupport::ScriptedDialogs dialogs;
  SvpProcessing p;
  dialogs.answer(mrOk);
  EXPECT_FALSE(p.AutoDetect());
  EXPECT_EQ(dialogs.messages()[0].text, "No data loaded. Please load a file first.");
  p.Turkish = true;
  p.mRawSVData = {"Depth,SV"};
  dialogs.answer(mrOk);
  EXPECT_TRUE(p.AutoDetect());
  EXPECT_EQ(dialogs.messages()[1].text,
            "Otomatik algilanan format:\n\n- Baslik satiri: 1\n- Ayirici: ,\n- SV sutunu: 2\n"
            "- Basinc sutunu: 1\n- Arama dizesi: %lf,%lf");
}

// What a picked file must be before it replaces the profile: text, with a line of two numbers.
TEST(SvpProcessing, ASourceIsTextWithAtLeastOneSample) {
  using svp::SourceProblem;
  // checkSourceRows gives Empty when no line has content. It gives NotText for a NUL or a control
  // byte other than a tab or the DOS end mark, and NoSamples when no line holds two numbers.
  // Letters from a single-byte code page are still text.
  const struct {
    Rows rows;
    SourceProblem problem;
  } cases[] = {
      {{castRow("1500.00,0.2")}, SourceProblem::None},
      {{"Pressure;Temperature;Sound Velocity", "1.0;15.2;1501.3"}, SourceProblem::None},
      {{"depth\tsv", "4\t1512", "\x1A"}, SourceProblem::None}, // tabs and a DOS end mark
      {{"Sonda A\xF0ustos", "12 1500"}, SourceProblem::None},  // Windows-1254 letters
      {{}, SourceProblem::Empty},
      {{"", "   ", "\t"}, SourceProblem::Empty},
      {{"Cast of the morning", "depth 12 m"}, SourceProblem::NoSamples},
      {{"Probe 1512.5 m/s"}, SourceProblem::NoSamples}, // one number alone is no sample
      {{castRow("1500.00,0.2"), std::string("1500\0,2", 7)}, SourceProblem::NotText},
      {{"12 1500\x07"}, SourceProblem::NotText},
  };
  for (const auto &c : cases)
    EXPECT_EQ(svp::checkSourceRows(c.rows), c.problem) << ::testing::PrintToString(c.rows);
}

} // namespace
