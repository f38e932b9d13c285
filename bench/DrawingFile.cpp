// The native drawing file at survey scale: saving and loading a million mixed shapes (time,
// file size, and the peak memory each adds, beside the reader's estimate of it), loading a
// million bare points, the shapes that cost the most for their text, and refusing a small file
// of five million of them, which asks more than a drawing may take.
#include "canvas/file/DrawingFile.h"
#include "BenchSupport.h"
#include "SurveyDrawing.h"
#include "canvas/model/DrawingModel.h"
#include "support/TinyRecordDrawing.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using benchsupport::PeakMemory;

namespace {

constexpr int kShapes = 1'000'000;

std::string folder() {
  static const std::string dir = benchsupport::scratchFolder("DrawingFile");
  return dir;
}

std::string filePath() { return folder() + "/survey.zrv"; }
std::string pointsPath(int count) { return folder() + "/points-" + std::to_string(count) + ".zrv"; }

// What the reader's budget counts for a file, in MiB.
double estimateMiB(const std::string &path) {
  std::string text;
  canvas::readDrawingText(path, text);
  return double(canvas::drawingMemoryNeeded(text)) / (1 << 20);
}

void BM_LoadMillionShapes(benchmark::State &state) {
  const QString path = QString::fromStdString(filePath());
  const long peakAdded = PeakMemory::measure([&] {
                           DrawingModel m;
                           m.CadLoad(path, -1, -1, 0);
                         }).peakKib;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<DrawingModel>();
    state.ResumeTiming();
    if (!m->CadLoad(path, -1, -1, 0) || m->ShapeCount != kShapes) {
      state.SkipWithError("load failed");
      break;
    }
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  state.counters["shapes_per_s"] =
      benchmark::Counter(double(kShapes) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["peak_added_MiB"] = double(peakAdded) / 1024.0;
  state.counters["budget_estimate_MiB"] = estimateMiB(filePath());
}
BENCHMARK(BM_LoadMillionShapes)->Iterations(2)->Unit(benchmark::kMillisecond);

// A point is a dozen bytes of text and a shape of its own: the most a text asks for its size.
// Below the budget a million load; five million, a file of some 200 KB, are refused.
void BM_LoadTinyPoints(benchmark::State &state) {
  const int count = int(state.range(0));
  const QString path = QString::fromStdString(pointsPath(count));
  bool taken = false;
  const long peakAdded = PeakMemory::measure([&] {
                           DrawingModel m;
                           taken = m.CadLoad(path, -1, -1, 0);
                         }).peakKib;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<DrawingModel>();
    state.ResumeTiming();
    if (m->CadLoad(path, -1, -1, 0) != taken || (taken && m->ShapeCount != count)) {
      state.SkipWithError("unexpected outcome");
      break;
    }
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
  struct stat st {};
  ::stat(pointsPath(count).c_str(), &st);
  state.counters["taken"] = taken ? 1 : 0;
  state.counters["file_KiB"] = double(st.st_size) / 1024;
  state.counters["peak_added_MiB"] = double(peakAdded) / 1024.0;
  state.counters["budget_estimate_MiB"] = estimateMiB(pointsPath(count));
}
BENCHMARK(BM_LoadTinyPoints)
    ->Arg(1'000'000)
    ->Arg(5'000'000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_SaveMillionShapes(benchmark::State &state) {
  auto m = std::make_unique<DrawingModel>();
  bench::addMixedShapes(*m, kShapes, {0.137, true});
  const QString path = QString::fromStdString(filePath());
  long model = 0;
  const long peakAdded = PeakMemory::measure([&] {
                           model = PeakMemory::currentKib();
                           m->CadSave(path, -1);
                         }).peakKib;
  for (auto _ : state) {
    if (m->CadSave(path, -1) != 1) {
      state.SkipWithError("save failed");
      break;
    }
  }
  struct stat st {};
  ::stat(filePath().c_str(), &st);
  const std::string text = canvas::buildDrawingText(*m, platform::TDateTime{});
  state.counters["shapes_per_s"] =
      benchmark::Counter(double(kShapes) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["file_MiB"] = double(st.st_size) / (1 << 20);
  state.counters["text_MiB"] = double(text.size()) / (1 << 20);
  state.counters["model_MiB"] = double(model) / 1024.0;
  state.counters["peak_added_MiB"] = double(peakAdded) / 1024.0;
}
BENCHMARK(BM_SaveMillionShapes)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  benchsupport::BenchProgram run;
  // The file to load is made in a child, so the heap of this process holds none of its drawing
  // and the load's peak is its own.
  run.prepare = [] {
    const std::string path = filePath();
    const pid_t child = ::fork();
    if (child == 0) {
      DrawingModel m;
      bench::addMixedShapes(m, kShapes, {0.137, true});
      ::_exit(m.CadSave(QString::fromStdString(path), -1) == 1 ? 0 : 1);
    }
    int status = 1;
    if (child <= 0 || ::waitpid(child, &status, 0) != child || status != 0)
      return false;
    for (int count : {1'000'000, 5'000'000}) {
      std::ofstream out(pointsPath(count), std::ios::binary);
      out << testsupport::packedTinyPoints(count);
      if (!out)
        return false;
    }
    return true;
  };
  run.finish = [] {
    for (int count : {1'000'000, 5'000'000})
      std::remove(pointsPath(count).c_str());
    std::remove(filePath().c_str());
    ::rmdir(folder().c_str());
  };
  return benchsupport::runBenchmarks(argc, argv, run);
}
