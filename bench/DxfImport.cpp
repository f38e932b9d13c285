// DXF import at survey scale: an R2018 file of 1,000,000 LINEs, 100,000 LWPOLYLINEs, 1,000
// layers and 100 blocks referenced 1,000 times each (time and the peak memory the import adds),
// and GDAL's ogr2ogr turning the same file into GeoJSON in the same run for comparison.
#include "BenchSupport.h"
#include "canvas/model/DrawingModel.h"
#include "exchange/DxfReader.h"

#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using benchsupport::PeakMemory;

namespace {

constexpr int kLines = 1'000'000;
constexpr int kLwPolylines = 100'000;
constexpr int kLwVertices = 8;
constexpr int kLayers = 1'000;
constexpr int kBlocks = 100;
constexpr int kInsertsPerBlock = 1'000;
constexpr int kBlockLines = 10;
// Every shape the import should yield: 1,000,000 lines, 100,000 polylines, and each of the 100,000
// inserts expanded into its block's 10 lines, 2,100,000 in all.
constexpr int kShapes = kLines + kLwPolylines + kBlocks * kInsertsPerBlock * kBlockLines;

std::string folder() {
  static const std::string dir = benchsupport::scratchFolder("DxfImport");
  return dir;
}

std::string dxfPath() { return folder() + "/survey.dxf"; }
std::string geojsonPath() { return folder() + "/survey.geojson"; }

// Writes the file the way an R2018 writer lays it out: handles, owners and subclass markers on
// every record, group codes right-aligned in three columns.
class Writer {
public:
  // If the file cannot be opened, ok() is false and nothing may be written through it; writeSurvey
  // checks this before its first record.
  explicit Writer(const std::string &path) : f_(std::fopen(path.c_str(), "wb")) {}
  ~Writer() {
    if (f_)
      std::fclose(f_);
  }
  bool ok() const { return f_ != nullptr; }
  // "%3d" pads the group code to three columns: 5 becomes "  5", 330 stays "330".
  void g(int code, const char *value) { std::fprintf(f_, "%3d\n%s\n", code, value); }
  void g(int code, const std::string &value) { g(code, value.c_str()); }
  void g(int code, int value) { std::fprintf(f_, "%3d\n%d\n", code, value); }
  void r(int code, double value) { std::fprintf(f_, "%3d\n%.6f\n", code, value); }
  // Handles are upper-case hex counted up from 0x100, a new one per call: the first is "100", the
  // tenth "109".
  std::string handle() {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%X", next_++);
    return buf;
  }
  // The part every entity shares: its type, a fresh handle, the owning record's handle (330), the
  // AcDbEntity marker, its layer and its own subclass marker.
  void entity(const char *type, const std::string &owner, const std::string &layer,
              const char *subclass) {
    g(0, type);
    g(5, handle());
    g(330, owner);
    g(100, "AcDbEntity");
    g(8, layer);
    g(100, subclass);
  }

private:
  std::FILE *f_;
  unsigned next_ = 0x100;
};

// Indices wrap at kLayers, so any index maps to one of the 1,000 layers: 1234 gives "L0234".
std::string layerName(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "L%04d", i % kLayers);
  return buf;
}

std::string blockName(int i) { return "BLK" + std::to_string(i); }

bool writeSurvey(const std::string &path) {
  Writer w(path);
  if (!w.ok())
    return false;
  w.g(0, "SECTION");
  w.g(2, "HEADER");
  w.g(9, "$ACADVER");
  w.g(1, "AC1032");
  w.g(9, "$DWGCODEPAGE");
  w.g(3, "ANSI_1252");
  w.g(9, "$INSUNITS");
  w.g(70, 6);
  w.g(0, "ENDSEC");

  w.g(0, "SECTION");
  w.g(2, "TABLES");
  w.g(0, "TABLE");
  w.g(2, "LAYER");
  // The table's handle is kept so each layer record can name it as its owner.
  const std::string table = w.handle();
  w.g(5, table);
  w.g(330, "0");
  w.g(100, "AcDbSymbolTable");
  w.g(70, kLayers);
  for (int i = 0; i < kLayers; ++i) {
    w.g(0, "LAYER");
    w.g(5, w.handle());
    w.g(330, table);
    w.g(100, "AcDbSymbolTableRecord");
    w.g(100, "AcDbLayerTableRecord");
    w.g(2, layerName(i));
    w.g(70, 0);
    // Colours cycle through 1 to 255.
    w.g(62, 1 + i % 255);
    w.g(6, "Continuous");
    w.g(370, -3);
  }
  w.g(0, "ENDTAB");
  w.g(0, "ENDSEC");

  w.g(0, "SECTION");
  w.g(2, "BLOCKS");
  // The model and paper space records come first, then BLK0 to BLK99.
  std::vector<std::string> names = {"*Model_Space", "*Paper_Space"};
  for (int b = 0; b < kBlocks; ++b)
    names.push_back(blockName(b));
  std::string modelSpace;
  for (const std::string &name : names) {
    // The record handle is taken before entity() takes the BLOCK's own; the model space one is
    // kept as owner of every entity in the ENTITIES section.
    const std::string record = w.handle();
    if (name == "*Model_Space")
      modelSpace = record;
    w.entity("BLOCK", record, "0", "AcDbBlockBegin");
    w.g(2, name);
    w.g(70, 0);
    w.r(10, 0.0);
    w.r(20, 0.0);
    w.r(30, 0.0);
    w.g(3, name);
    w.g(1, "");
    // Only named blocks get geometry, ten lines each: line i runs from (0.5 i, 0) to (0.5 i +
    // 0.25, 1 + i).
    if (name[0] != '*') {
      for (int i = 0; i < kBlockLines; ++i) {
        w.entity("LINE", record, "0", "AcDbLine");
        w.r(10, i * 0.5);
        w.r(20, 0.0);
        w.r(30, 0.0);
        w.r(11, i * 0.5 + 0.25);
        w.r(21, 1.0 + i);
        w.r(31, 0.0);
      }
    }
    w.entity("ENDBLK", record, "0", "AcDbBlockEnd");
  }
  w.g(0, "ENDSEC");

  w.g(0, "SECTION");
  w.g(2, "ENTITIES");
  const double e0 = 500000.0;
  const double n0 = 4500000.0;
  for (int i = 0; i < kLines; ++i) {
    w.entity("LINE", modelSpace, layerName(i / 1000), "AcDbLine");
    const double x = e0 + (i % 1000) * 1.5;
    const double y = n0 + (i / 1000) * 1.5;
    w.r(10, x);
    w.r(20, y);
    w.r(30, 0.0);
    w.r(11, x + 1.25);
    w.r(21, y + 0.75);
    w.r(31, 0.0);
  }
  // Eight vertices in a zigzag one metre apart, closed and open in turn (70 is i % 2); 300
  // polylines per row 5 m apart, each hundred on a layer.
  for (int i = 0; i < kLwPolylines; ++i) {
    w.entity("LWPOLYLINE", modelSpace, layerName(i / 100), "AcDbPolyline");
    w.g(90, kLwVertices);
    w.g(70, i % 2);
    w.r(43, 0.0);
    for (int v = 0; v < kLwVertices; ++v) {
      w.r(10, e0 + (i % 300) * 5.0 + v);
      w.r(20, n0 + (i / 300) * 5.0 + (v % 2));
    }
  }
  // Inserts cycle through the blocks and layers; every third is doubled in scale and rotated by i
  // % 360 degrees, so insert 3 turns 3 degrees.
  for (int i = 0; i < kBlocks * kInsertsPerBlock; ++i) {
    w.entity("INSERT", modelSpace, layerName(i % kLayers), "AcDbBlockReference");
    w.g(2, blockName(i % kBlocks));
    w.r(10, e0 + (i % 400) * 4.0);
    w.r(20, n0 + (i / 400) * 4.0);
    w.r(30, 0.0);
    if (i % 3 == 0) {
      w.r(41, 2.0);
      w.r(42, 2.0);
      w.r(50, (i % 360) * 1.0);
    }
  }
  w.g(0, "ENDSEC");
  w.g(0, "EOF");
  return true;
}

// The first import of a process also pays for fresh memory pages (on a virtual machine the host
// provides them on first touch), later ones reuse the freed heap: both are reported.
double firstImportSeconds = 0.0;
// The ogr2ogr benchmark reads both; its ratios appear only when the import has run first in the
// same process.
double bestImportSeconds = 0.0;

// The peak is measured in one untimed import of its own, before the timed ones.
void BM_ImportSurveyDxf(benchmark::State &state) {
  const QString path = QString::fromStdString(dxfPath());
  const long peakAdded = PeakMemory::measure([&] {
                           DrawingModel m;
                           exchange::importDxfFile(m, path);
                         }).peakKib;
  std::int64_t budgetUsed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<DrawingModel>();
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    const exchange::DxfImportOutcome r = exchange::importDxfFile(*m, path);
    state.PauseTiming();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An import short of 2,100,000 shapes, or one halted by its memory budget, is not a full
    // import and ends the benchmark.
    if (r.importCount != kShapes || r.stoppedAtBudget) {
      state.SkipWithError("import incomplete");
      break;
    }
    // Zero marks that no import has been timed yet.
    if (firstImportSeconds == 0.0)
      firstImportSeconds = seconds;
    bestImportSeconds = bestImportSeconds > 0 ? std::min(bestImportSeconds, seconds) : seconds;
    // Kept from the last import, to be set against the measured peak.
    budgetUsed = r.budgetUsed;
    m.reset();
    state.ResumeTiming();
  }
  struct stat st {};
  ::stat(dxfPath().c_str(), &st);
  state.counters["shapes_per_s"] =
      benchmark::Counter(double(kShapes) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["file_MiB"] = double(st.st_size) / (1 << 20);
  state.counters["peak_added_MiB"] = double(peakAdded) / 1024.0;
  // What the import's memory budget took by its estimate, against the peak measured above.
  state.counters["budget_used_MiB"] = double(budgetUsed) / (1 << 20);
  state.counters["first_s"] = firstImportSeconds;
  state.counters["best_s"] = bestImportSeconds;
}
BENCHMARK(BM_ImportSurveyDxf)->Iterations(3)->Unit(benchmark::kMillisecond);

// The reference: GDAL reading the same file (blocks inlined, its default) into GeoJSON.
void BM_Ogr2ogrSameFileToGeoJson(benchmark::State &state) {
  // The shell's command -v finds whether ogr2ogr is on the path before any run.
  if (std::system("command -v ogr2ogr >/dev/null 2>&1") != 0) {
    state.SkipWithError("ogr2ogr is not installed");
    return;
  }
  // Both paths are single-quoted so the shell takes each as one word.
  const std::string command =
      "ogr2ogr -f GeoJSON '" + geojsonPath() + "' '" + dxfPath() + "' >/dev/null 2>&1";
  double seconds = 0.0;
  for (auto _ : state) {
    // Removed first, so every run writes the output afresh.
    std::remove(geojsonPath().c_str());
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ogr2ogr failed");
      break;
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The whole child process is timed by hand, as the benchmark's own clock sees none of it.
    state.SetIterationTime(seconds);
  }
  std::remove(geojsonPath().c_str());
  // With one iteration, seconds is that run's time; the ratios need at least one import before, or
  // they would divide by zero.
  if (bestImportSeconds > 0.0) {
    state.counters["ogr2ogr_over_first_import"] = seconds / firstImportSeconds;
    state.counters["ogr2ogr_over_best_import"] = seconds / bestImportSeconds;
  }
}
BENCHMARK(BM_Ogr2ogrSameFileToGeoJson)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  benchsupport::BenchProgram run;
  // Writes the survey file before any benchmark runs; a file that cannot be opened stops the run.
  run.prepare = [] { return writeSurvey(dxfPath()); };
  // The GeoJSON output is removed by its benchmark, so only the DXF and the folder remain here.
  run.finish = [] {
    std::remove(dxfPath().c_str());
    ::rmdir(folder().c_str());
  };
  return benchsupport::runBenchmarks(argc, argv, run);
}
