// TarvikDrawingMaker: writes a drawing of many shapes around a survey area, for loading the
// navigation program with a large drawing while TarvikSensorSim sails through it. The shapes go
// on layers of their own, which none of the program's clearing commands empties.
#include "canvas/model/DrawingModel.h"
#include "platform/Paths.h"
#include "tools/ScatteredDrawing.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Writes to standard error even for --help; each caller picks its own exit code.
void usage(const char *program) {
  std::fprintf(stderr,
               "Usage: %s --out FILE [--shapes N] [--centre E,N] [--size METRES]\n"
               "          [--long-lines | --crossing-lines]\n"
               "  --out FILE      the drawing to write (.zrv)\n"
               "  --shapes N      how many shapes (default 1000)\n"
               "  --centre E,N    the area's centre in grid metres (default 415900,4541000,\n"
               "                  where TarvikSensorSim's line lies in the demo's grid)\n"
               "  --size METRES   the area's side (default 10000)\n"
               "  --long-lines    a chart's mix: lines of 400 m and 6 km across any view,\n"
               "                  rectangles and polylines among the tracks\n"
               "  --crossing-lines another chart's mix: an eighth of the shapes are 6 km lines\n"
               "                  through the 3 x 2 km view around the centre\n",
               program);
}

// Returns true only when strtod read at least one character and stopped at the end of the text, so
// "12x" and an empty text both fail.
bool number(const char *text, double &out) {
  char *end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

} // namespace

int main(int argc, char **argv) {
  // The struct's centre defaults to 0,0, so the area's default centre is set here. Shapes and size
  // keep the struct's defaults of 1000 and 10000 m.
  sim::ScatteredDrawing d;
  d.centreEasting = 415900;
  d.centreNorthing = 4541000;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "-h" || option == "--help") {
      usage(argv[0]);
      return 0;
    }
    // These flags take no value, so they skip the value check below. Repeating one is harmless,
    // but setting both exits with code 2.
    if (option == "--long-lines" || option == "--crossing-lines") {
      (option == "--long-lines" ? d.longLines : d.crossingLines) = true;
      if (d.longLines && d.crossingLines) {
        std::fprintf(stderr, "%s: --long-lines and --crossing-lines are two different mixes\n",
                     argv[0]);
        return 2;
      }
      continue;
    }
    if (i + 1 >= argc) {
      usage(argv[0]);
      return 2;
    }
    const char *value = argv[++i];
    double v = 0;
    bool ok = true;
    if (option == "--out") {
      out = value;
    } else if (option == "--shapes") {
      // Values from 0 to 1e8 fit an int, and the cast truncates a fraction, so 2.7 gives 2 shapes.
      ok = number(value, v) && v >= 0 && v <= 1e8;
      d.shapes = static_cast<int>(v);
    } else if (option == "--size") {
      ok = number(value, v) && v > 0;
      d.size = v;
    } else if (option == "--centre") {
      const std::string text = value;
      // Splits at the first comma: "415900,4541000" gives easting 415900 and northing 4541000,
      // while "1,2,3" fails on the northing text "2,3".
      const auto comma = text.find(',');
      ok = comma != std::string::npos && number(text.substr(0, comma).c_str(), d.centreEasting) &&
           number(text.substr(comma + 1).c_str(), d.centreNorthing);
    } else {
      // An unknown option has already taken the next argument as its value, and both are printed
      // in the message below.
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "%s: bad option %s %s\n", argv[0], option.c_str(), value);
      usage(argv[0]);
      return 2;
    }
  }
  if (out.empty()) {
    usage(argv[0]);
    return 2;
  }
  DrawingModel drawing;
  // Layers are opened first, because the shapes go on the layer numbers this call stores in d.
  sim::useDrawingLayers(drawing, d);
  sim::addScatteredDrawing(drawing, d);
  if (!drawing.CadSave(platform::pathText(out), 0)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], out.c_str());
    return 1;
  }
  std::printf("%s: %d shapes\n", out.c_str(), d.shapes);
  return 0;
}
