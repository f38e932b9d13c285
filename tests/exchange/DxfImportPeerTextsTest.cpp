// Texts as other programs write them come into the drawing as they were typed: files written by
// ezdxf (R12, R2000, R2007, R2018) and by GDAL's ogr2ogr, each text read by our import and by
// the program that wrote it, both compared with what was typed.
#include "DxfExportSupport.h"
#include "DxfImportTestSupport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

using dxfexporttest::ProcessResult;
using dxfexporttest::runProcess;
using testsupport::TempDir;

struct Row {
  const char *writer;  // "R12", "R2000", "R2007", "R2018" (ezdxf) or "ogr2ogr"
  const char *entity;  // "TEXT" or "MTEXT"; ogr2ogr writes its labels as MTEXT
  const char *content; // what the program is given: a TEXT's value, an MTEXT's content with its
                       // codes, or the text of an OGR label
  const char *typed;   // what the surveyor typed, line breaks as "\n"
  // Where the writing program's own reading falls short of what was typed: what it shows.
  const char *peerReads = nullptr;
  // Where our import cannot know what was typed: what it shows.
  const char *weRead = nullptr;
};

// Over 250 letters: ezdxf writes it in pieces of 250, all but the last in group 3; the second
// piece starts with a blank.
const std::string longLabel = [] {
  std::string s = "Hat 1 ölçü";
  for (int i = 2; i <= 30; ++i)
    s += "; Hat " + std::to_string(i) + " ölçü";
  return s;
}();

const Row rows[] = {
    // An R12 TEXT stands as written: no escapes, no codes.
    {"R12", "TEXT", "C:\\Files\\Pier", "C:\\Files\\Pier"},
    {"R12", "TEXT", "\\\\server\\share", "\\\\server\\share"},
    {"R12", "TEXT", "a\\Pb {\\fArial;x}", "a\\Pb {\\fArial;x}"},
    {"R12", "TEXT", "Şile İskelesi ğüşıöç", "Şile İskelesi ğüşıöç"},
    {"R12", "TEXT", "ALAN Ü²", "ALAN Ü²"},
    // R12 has no escapes, yet ezdxf writes one for a letter its code page lacks; it reads the
    // escape back as written, as GDAL does, and so do we: in an R12 file "\U+03a9" is what a
    // writer of R12 typed.
    {"R12", "TEXT", "Ωmega", "Ωmega", "\\U+03a9mega", "\\U+03a9mega"},

    // From release 13 on a TEXT's backslashes are still its own; only escapes are read.
    {"R2000", "TEXT", "C:\\Files\\Pier", "C:\\Files\\Pier"},
    {"R2000", "TEXT", "\\\\server\\share", "\\\\server\\share"},
    {"R2000", "TEXT", "Şile İskelesi ğüşıöç", "Şile İskelesi ğüşıöç"},
    {"R2000", "TEXT", "ALAN Ü²", "ALAN Ü²"},
    // ezdxf writes the escape but does not read it.
    {"R2000", "TEXT", "Ωmega", "Ωmega", "\\U+03a9mega"},
    {"R2000", "MTEXT", "Line one\\PLine two", "Line one\nLine two"},
    {"R2000", "MTEXT", "{\\fArial|b0|i0|c162|p34;Kıyı} yapısı", "Kıyı yapısı"},
    {"R2000", "MTEXT", "Şile\\~İskelesi", "Şile İskelesi"},
    {"R2000", "MTEXT", "a\\\\b \\{x\\} {\\C1;kırmızı}", "a\\b {x} kırmızı"},
    {"R2000", "MTEXT", "\\A1;\\H2.5x;Derinlik \\Lçizgili\\l", "Derinlik çizgili"},
    {"R2000", "MTEXT", "Ωmega ğ", "Ωmega ğ", "\\U+03a9mega ğ"},

    {"R2007", "TEXT", "C:\\Files\\Pier", "C:\\Files\\Pier"},
    {"R2007", "TEXT", "\\\\server\\share", "\\\\server\\share"},
    {"R2007", "TEXT", "Şile İskelesi Ωmega", "Şile İskelesi Ωmega"},
    {"R2007", "MTEXT", "Line one\\PLine two\\PLine three", "Line one\nLine two\nLine three"},
    {"R2007", "MTEXT", "{\\fArial|b1|i0|c162|p34;Kıyı} {\\fTimes;yapısı}", "Kıyı yapısı"},
    {"R2007", "MTEXT", "Şile\\~İskelesi Ωmega", "Şile İskelesi Ωmega"},

    {"R2018", "TEXT", "C:\\Files\\Pier", "C:\\Files\\Pier"},
    {"R2018", "TEXT", "\\\\server\\share", "\\\\server\\share"},
    {"R2018", "TEXT", "a\\Pb", "a\\Pb"},
    {"R2018", "MTEXT", "Line one\\PLine two", "Line one\nLine two"},
    {"R2018", "MTEXT", "{\\fArial|b0|i0|c162|p34;Kıyı} yapısı", "Kıyı yapısı"},
    {"R2018", "MTEXT", "Şile\\~İskelesi", "Şile İskelesi"},
    {"R2018", "MTEXT", longLabel.c_str(), longLabel.c_str()},

    // GDAL writes a label's blanks as "\~", letters outside ANSI_1252 as escapes.
    {"ogr2ogr", "MTEXT", "Şile İskelesi", "Şile İskelesi"},
    {"ogr2ogr", "MTEXT", "Line one\nLine two", "Line one\nLine two"},
    {"ogr2ogr", "MTEXT", "C:\\Files\\Pier", "C:\\Files\\Pier"},
    {"ogr2ogr", "MTEXT", "\\\\server\\share", "\\\\server\\share"},
    {"ogr2ogr", "MTEXT", "Ωmega ğüşıöç", "Ωmega ğüşıöç"},
    {"ogr2ogr", "MTEXT", "ALAN Ü²", "ALAN Ü²"},
};

// What our import shows of a typed text: a line break as a blank, as our export writes it.
QString shownByUs(const Row &r) {
  if (r.weRead)
    return QString::fromUtf8(r.weRead);
  return QString::fromUtf8(r.typed).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

std::vector<QString> textsOf(const DrawingModel &m) {
  std::vector<QString> out;
  for (const TQShape *s : m.Shapes)
    if (const auto *t = dynamic_cast<const TQText *>(s))
      out.push_back(t->DisplayText);
  return out;
}

bool writeFile(const std::string &path, const QByteArray &bytes) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The label text of an OGR style string: backslashes and quotes escaped.
QString ogrLabel(const QString &text) {
  QString t = text;
  t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), "\\\"");
  return QStringLiteral("LABEL(f:\"Arial\",t:\"%1\",s:2g)").arg(t);
}

// Our import's texts of each written file and the writer's own reading of each row.
struct Readings {
  std::map<std::string, std::vector<QString>> ours; // by writer, in file order
  std::vector<QString> peer;                        // by row
  std::string failure;
};

Readings readAll(const TempDir &dir) {
  Readings out;
  // ezdxf writes and reads back its files.
  QJsonArray spec;
  std::vector<const Row *> ogrRows;
  for (const Row &r : rows) {
    if (std::string(r.writer) == "ogr2ogr")
      ogrRows.push_back(&r);
    else
      spec.append(QJsonArray{r.writer, r.entity, QString::fromUtf8(r.content)});
  }
  const std::string specPath = dir.file("rows.json");
  if (!writeFile(specPath, QJsonDocument(spec).toJson())) {
    out.failure = "cannot write " + specPath;
    return out;
  }
  const ProcessResult ez =
      runProcess(QStringLiteral("/usr/bin/python3"),
                 {QString::fromStdString(testsupport::dataPath("dxf/write_texts.py")),
                  QString::fromStdString(specPath), QString::fromStdString(dir.path())});
  if (!ez.started || ez.exitCode != 0) {
    out.failure = "ezdxf (package python3-ezdxf) failed: " + ez.err;
    return out;
  }
  std::vector<QString> ezdxf;
  for (const QJsonValue &v : QJsonDocument::fromJson(QByteArray::fromStdString(ez.out)).array())
    ezdxf.push_back(v.toString());

  // ogr2ogr writes labels of points into a DXF file and reads that back into GeoJSON.
  QJsonArray features;
  for (std::size_t i = 0; i < ogrRows.size(); ++i)
    features.append(QJsonObject{
        {"type", "Feature"},
        {"properties",
         QJsonObject{{"Layer", "Labels"},
                     {"OGR_STYLE", ogrLabel(QString::fromUtf8(ogrRows[i]->content))}}},
        {"geometry", QJsonObject{{"type", "Point"}, {"coordinates", QJsonArray{0, -5.0 * i}}}}});
  const std::string labels = dir.file("labels.geojson");
  const std::string ogrDxf = dir.file("ogr2ogr.dxf");
  const std::string back = dir.file("back.geojson");
  if (!writeFile(labels,
                 QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}})
                     .toJson())) {
    out.failure = "cannot write " + labels;
    return out;
  }
  for (const auto &[from, to, format] :
       {std::tuple{labels, ogrDxf, "DXF"}, std::tuple{ogrDxf, back, "GeoJSON"}}) {
    const ProcessResult r = runProcess(QStringLiteral("ogr2ogr"),
                                       {QStringLiteral("-f"), QString::fromLatin1(format),
                                        QString::fromStdString(to), QString::fromStdString(from)});
    if (!r.started || r.exitCode != 0) {
      out.failure = "ogr2ogr (package gdal-bin) failed: " + r.err;
      return out;
    }
  }
  std::vector<QString> gdal;
  const QJsonDocument gdalRead =
      QJsonDocument::fromJson(QByteArray::fromStdString(testsupport::readFile(back)));
  for (const QJsonValue &f : gdalRead["features"].toArray())
    gdal.push_back(f["properties"]["Text"].toString());

  std::size_t e = 0, g = 0;
  for (const Row &r : rows) {
    const bool ogr = std::string(r.writer) == "ogr2ogr";
    std::vector<QString> &from = ogr ? gdal : ezdxf;
    std::size_t &at = ogr ? g : e;
    out.peer.push_back(at < from.size() ? from[at++] : QStringLiteral("<missing>"));
    if (!out.ours.count(r.writer)) {
      DrawingModel m;
      const auto result = exchange::importDxfFile(
          m, QString::fromStdString(dir.file(std::string(r.writer) + ".dxf")));
      if (result.status != exchange::DxfImportOutcome::Status::Imported)
        out.failure += std::string("our import refused the file of ") + r.writer + "; ";
      out.ours[r.writer] = textsOf(m);
    }
  }
  return out;
}

TEST(DxfImportPeerTexts, EveryTextOfEzdxfAndGdalArrivesAsTyped) {
  TempDir dir;
  const Readings read = readAll(dir);
  ASSERT_EQ(read.failure, "");
  std::map<std::string, std::size_t> next;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row &r = rows[i];
    const std::string what = std::string(r.writer) + " " + r.entity + " " + r.content;
    const std::vector<QString> &ours = read.ours.at(r.writer);
    std::size_t &k = next[r.writer];
    ASSERT_LT(k, ours.size()) << what;
    EXPECT_EQ(ours[k++].toStdString(), shownByUs(r).toStdString()) << "our import: " << what;
    const QString peer = QString::fromUtf8(r.peerReads ? r.peerReads : r.typed);
    EXPECT_EQ(read.peer[i].toStdString(), peer.toStdString()) << "the writer's reading: " << what;
  }
  for (const auto &[writer, texts] : read.ours)
    EXPECT_EQ(texts.size(), next[writer]) << writer;
}

} // namespace
