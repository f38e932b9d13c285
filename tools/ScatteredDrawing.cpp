/*
 * Fills a drawing with pseudo-random shapes in one of three mixes, which addScatteredDrawing picks
 * from the settings' flags. Each mix seeds its own generator with a fixed number, so the same
 * settings give the same shapes on every run. TrackWalk and Marks hold references to the caller's
 * generator and position distribution, so their draws interleave with the loop's own in a fixed
 * order. useDrawingLayers must run first, because every mix puts shapes on the layer numbers it
 * stores in the settings.
 */
#include "tools/ScatteredDrawing.h"

#include "canvas/model/DrawingModel.h"
#include "canvas/model/Shapes.h"

#include <QString>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Track lines of up to 5 m a side, each from the end of the last, now and then starting again
// somewhere else in the area.
struct TrackWalk {
  // The references come before x and y, and members are initialized in declaration order, so
  // building a walk already takes two draws from rng.
  DrawingModel &drawing;
  const sim::ScatteredDrawing &d;
  std::mt19937 &rng;
  std::uniform_real_distribution<double> &pos;
  double x = d.centreEasting + pos(rng);
  double y = d.centreNorthing + pos(rng);
  std::uniform_real_distribution<double> step{-5.0, 5.0};

  // With elsewhere, the walk restarts at a fresh random point. Otherwise each line starts where
  // the last one ended, and each step moves -5 to 5 m on each axis.
  void next(bool elsewhere) {
    if (elsewhere) {
      x = d.centreEasting + pos(rng);
      y = d.centreNorthing + pos(rng);
    }
    const double nx = x + step(rng), ny = y + step(rng);
    drawing.DrawLine(x, y, nx, ny, d.trackLayer);
    x = nx;
    y = ny;
  }
};

// The rectangles and bent polylines both drawings scatter over the area.
struct Marks {
  DrawingModel &drawing;
  const sim::ScatteredDrawing &d;
  std::mt19937 &rng;
  std::uniform_real_distribution<double> &pos;
  std::uniform_real_distribution<double> unit{0.0, 1.0};
  std::uniform_real_distribution<double> angle{0.0, 6.283185307179586};

  // The drawn point is a corner, not the centre: the rectangle reaches 5 to 50 m east and north of
  // it.
  void rectangle() {
    const double cx = d.centreEasting + pos(rng), cy = d.centreNorthing + pos(rng);
    drawing.DrawRectangle(cx, cy, cx + 5 + 45 * unit(rng), cy + 5 + 45 * unit(rng), d.markLayer);
  }

  // Five points make four segments of length/4, each turned 0.4 rad from the one before, so the
  // polyline is 20 to 200 m long in all. The step taken after the fifth point is never used.
  void polyline() {
    double px = d.centreEasting + pos(rng), py = d.centreNorthing + pos(rng);
    const double a = angle(rng), length = 20 + 180 * unit(rng);
    TPointPairVector points;
    for (int p = 0; p < 5; ++p) {
      points.push_back({px, py});
      px += std::cos(a + p * 0.4) * length / 4;
      py += std::sin(a + p * 0.4) * length / 4;
    }
    drawing.DrawPolyline(points, d.trackLayer, false);
  }
};

void addChartDrawing(DrawingModel &drawing, const sim::ScatteredDrawing &d) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> pos(-d.size / 2, d.size / 2);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> kind(0, 99);
  const double e0 = d.centreEasting, n0 = d.centreNorthing;
  TrackWalk track{drawing, d, rng, pos};
  Marks marks{drawing, d, rng, pos};
  // The line's middle lies anywhere in the area, with its ends length/2 to either side. A 6000 m
  // line at angle 0 runs from cx - 3000 to cx + 3000.
  const auto line = [&](double length) {
    const double cx = e0 + pos(rng), cy = n0 + pos(rng), a = angle(rng);
    const double dx = std::cos(a) * length / 2, dy = std::sin(a) * length / 2;
    drawing.DrawLine(cx - dx, cy - dy, cx + dx, cy + dy, d.trackLayer);
  };
  for (int i = 0; i < d.shapes; ++i) {
    const int k = kind(rng);
    if (k < 40) {
      // k == 0 is one in forty of the track draws, so the walk restarts elsewhere about once every
      // forty lines.
      track.next(k == 0);
    } else if (k < 48) {
      line(400.0);
    } else if (k < 50) {
      line(6000.0);
    } else if (k < 58) {
      marks.rectangle();
    } else if (k < 66) {
      marks.polyline();
    } else if (k < 86) {
      drawing.DrawPoint(e0 + pos(rng), n0 + pos(rng), d.markLayer);
    } else if (k < 91) {
      drawing.TextAdd(d.markLayer, QStringLiteral("12.3"), e0 + pos(rng), n0 + pos(rng), 0);
    } else {
      drawing.DrawCircle(e0 + pos(rng), n0 + pos(rng), 20.0, d.markLayer);
    }
  }
}

// Lines crossing the whole view: each 6 km line's middle lies in the middle half of the view
// each way, so both its ends lie beyond the view's edges (3 km from the middle is farther than
// the view's farthest corner, for the 3 x 2 km view and any smaller).
void addCrossingDrawing(DrawingModel &drawing, const sim::ScatteredDrawing &d) {
  std::mt19937 rng(43);
  std::uniform_real_distribution<double> pos(-d.size / 2, d.size / 2);
  // Centres lie within a quarter of the view's size of its middle. For the 3 x 2 km view that is
  // 750 m and 500 m, so the farthest corner of the view is at most about 2704 m away (sqrt(2250² +
  // 1500²)). That is less than the 3000 m to either end of the line.
  std::uniform_real_distribution<double> acrossX(-d.crossingWidth / 4, d.crossingWidth / 4);
  std::uniform_real_distribution<double> acrossY(-d.crossingHeight / 4, d.crossingHeight / 4);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> kind(0, 199);
  const double e0 = d.centreEasting, n0 = d.centreNorthing;
  TrackWalk track{drawing, d, rng, pos};
  Marks marks{drawing, d, rng, pos};
  const auto line = [&](double cx, double cy, double length) {
    const double a = angle(rng);
    const double dx = std::cos(a) * length / 2, dy = std::sin(a) * length / 2;
    drawing.DrawLine(cx - dx, cy - dy, cx + dx, cy + dy, d.trackLayer);
  };
  for (int i = 0; i < d.shapes; ++i) {
    const int k = kind(rng);
    if (k < 25) {
      const double cx = e0 + acrossX(rng), cy = n0 + acrossY(rng);
      line(cx, cy, 6000.0);
    } else if (k < 41) {
      const double cx = e0 + pos(rng), cy = n0 + pos(rng);
      // These short lines range from 0 to 400 m, unlike the chart mix's fixed 400 m.
      line(cx, cy, 400.0 * unit(rng));
    } else if (k < 101) {
      track.next(k == 41);
    } else if (k < 117) {
      drawing.DrawCircle(e0 + pos(rng), n0 + pos(rng), 5 + 25 * unit(rng), d.markLayer);
    } else if (k < 133) {
      marks.rectangle();
    } else if (k < 149) {
      marks.polyline();
    } else if (k < 189) {
      drawing.DrawPoint(e0 + pos(rng), n0 + pos(rng), d.markLayer);
    } else {
      drawing.TextAdd(d.markLayer, QStringLiteral("12.3"), e0 + pos(rng), n0 + pos(rng), 0);
    }
  }
}

} // namespace

// The layer numbers are returned in d, which is why d is taken by non-const reference.
void sim::useDrawingLayers(DrawingModel &drawing, ScatteredDrawing &d) {
  d.trackLayer = drawing.LayerOpen(QString::fromLatin1(drawingLinesLayer));
  drawing.SetLayerPenFg(d.trackLayer, 0x00A06040); // blue-grey
  d.markLayer = drawing.LayerOpen(QString::fromLatin1(drawingMarksLayer));
  drawing.SetLayerPenFg(d.markLayer, 0x000070D0); // orange-brown
}

void sim::addScatteredDrawing(DrawingModel &drawing, const ScatteredDrawing &d) {
  // Crossing lines take precedence when both flags are set.
  if (d.crossingLines) {
    addCrossingDrawing(drawing, d);
    return;
  }
  if (d.longLines) {
    addChartDrawing(drawing, d);
    return;
  }
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> pos(-d.size / 2, d.size / 2);
  std::uniform_int_distribution<int> kind(0, 99);
  const double e0 = d.centreEasting, n0 = d.centreNorthing;
  TrackWalk track{drawing, d, rng, pos};
  for (int i = 0; i < d.shapes; ++i) {
    const int k = kind(rng);
    // Restarting only on k == 0 moves the walk about once in seventy track lines.
    if (k < 70) {
      track.next(k == 0);
    } else if (k < 90) {
      drawing.DrawPoint(e0 + pos(rng), n0 + pos(rng), d.markLayer);
    } else if (k < 95) {
      drawing.TextAdd(d.markLayer, QStringLiteral("12.3"), e0 + pos(rng), n0 + pos(rng), 0);
    } else {
      drawing.DrawCircle(e0 + pos(rng), n0 + pos(rng), 20.0, d.markLayer);
    }
  }
}
