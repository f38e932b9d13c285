// Settings files of 100 000 short lines, under the bound: the parse of the first read, a read of
// a file that has settled, a read within two seconds of a write (its bytes compared, since the
// file's times may not show a same-size rewrite yet), and the navigation program's whole start
// and exit with such a file. Before the file was parsed once and kept, such a start took a
// minute: every read parsed the whole file again.
#include "BenchSupport.h"
#include "navigator/CreateNavigatorWindows.h"
#include "navigator/acquisition/SurveyDay.h"
#include "navigator/mainwindow/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int lines = 100000;

// "[GYRO]" 100 000 times (a section name copied over and over), or 100 000 short keys.
std::string fileOf(bool sections) {
  std::string bytes;
  for (int i = 0; i < lines; ++i)
    bytes += sections ? std::string("[GYRO]\r\n") : "k" + std::to_string(i) + "=1\r\n";
  return bytes;
}

std::string folder;

std::string pathOf(bool sections) { return folder + (sections ? "/sections.INI" : "/keys.INI"); }

void write(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void BM_ParseOfTheFirstRead(benchmark::State &state) {
  const std::string bytes = fileOf(state.range(0) != 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::IniDocument::parse(bytes));
  state.counters["kB"] = double(bytes.size()) / 1000;
}
BENCHMARK(BM_ParseOfTheFirstRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A file written well before: each read looks at the file's times and uses what it parsed.
void BM_ReadOfASettledFile(benchmark::State &state) {
  const platform::IniFile ini(pathOf(state.range(0) != 0));
  ini.ReadInteger("EVENTS", "Event Number", 0); // the first read parses
  for (auto _ : state) {
    benchmark::DoNotOptimize(ini.ReadInteger("EVENTS", "Event Number", 0)); // a missing section
    benchmark::DoNotOptimize(ini.ReadString("GYRO", "Gyro Enabled", "0"));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ReadOfASettledFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Just written: until its times lie two seconds back, each read compares the file's bytes.
void BM_ReadWithinTwoSecondsOfAWrite(benchmark::State &state) {
  const std::string path = folder + "/fresh.INI";
  write(path, fileOf(false));
  const platform::IniFile ini(path);
  ini.ReadInteger("EVENTS", "Event Number", 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(ini.ReadInteger("EVENTS", "Event Number", 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadWithinTwoSecondsOfAWrite)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The navigation program from its first window to the main window shown, then File > Exit, with
// 100 000 short lines in its settings file.
void BM_NavigatorStartAndExit(benchmark::State &state) {
  const std::string settings = folder + "/start/";
  std::filesystem::create_directories(settings);
  setenv("TARVIK_SETTINGS_DIR", settings.c_str(), 1);
  setenv("TARVIK_SURVEY_ROOT", (folder + "/root/").c_str(), 1);
  InitSurveySession();
  platform::ScriptedDialogs dialogs([&state](const QString &problem) {
    state.SkipWithError(("a message box: " + problem.toStdString()).c_str());
  });
  for (auto _ : state) {
    state.PauseTiming();
    // 2: an empty file, the start as it is without the lines.
    write(platform::SettingsFilePath(), state.range(0) == 2 ? "" : fileOf(state.range(0) != 0));
    state.ResumeTiming();
    auto windows = std::make_unique<NavigatorWindows>();
    CreateNavigatorWindows(*windows);
    windows->FNav->show();
    QCoreApplication::processEvents();
    windows->FNav->close();
    windows.reset();
  }
}
BENCHMARK(BM_NavigatorStartAndExit)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  benchsupport::BenchProgram run;
  run.application = benchsupport::BenchProgram::Application::Widgets;
  run.ownSettings = true;
  run.prepare = [] {
    folder = benchsupport::scratchFolder("SettingsFile");
    write(pathOf(false), fileOf(false));
    write(pathOf(true), fileOf(true));
    // Past the two seconds in which a same-size rewrite might not show in the file's times.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    return true;
  };
  run.finish = [] { std::filesystem::remove_all(folder); };
  return benchsupport::runBenchmarks(argc, argv, run);
}
