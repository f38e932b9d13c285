// A drawing like a long survey's, for loading the programs: track lines in short walks, sounding
// points, depth texts and circles, scattered at random (always the same) over a square area; or
// a chart's mix with long lines across any view.
#pragma once

class DrawingModel;

namespace sim {

// The drawing maker's layers: its own, so that none of the navigation program's commands that
// empty a layer (its tracks', its user shapes') takes a benchmark drawing away.
inline constexpr const char *drawingLinesLayer = "drawing_lines";
inline constexpr const char *drawingMarksLayer = "drawing_marks";

struct ScatteredDrawing {
  double centreEasting = 0;
  double centreNorthing = 0;
  double size = 10000; // metres across
  int shapes = 1000;
  // Layers the shapes go on: the tracks', and the points', texts' and circles'.
  int trackLayer = 0;
  int markLayer = 0;
  // A chart's mix instead: long lines (400 m and 6 km) across any view, rectangles and
  // polylines among the tracks, points, texts and circles.
  bool longLines = false;
  // Another chart's mix instead, where an eighth of the shapes are 6 km lines through the
  // middle of the crossing view around the centre (3 x 2 km by default, less than 4 km across
  // its diagonal), so each crosses the whole of it.
  bool crossingLines = false;
  double crossingWidth = 3000;
  double crossingHeight = 2000;
};

// Opens the drawing maker's layers in the drawing, coloured so that the drawing shows on a light
// or a dark background, and puts the shapes of `d` on them.
void useDrawingLayers(DrawingModel &drawing, ScatteredDrawing &d);

// Seven in ten shapes are track lines of up to 5 m a side, two points, half of one a text and
// half a circle of 20 m. With long lines, of every hundred shapes forty are track lines, eight
// lines of 400 m and two of 6 km at any angle, eight rectangles of up to 50 m, eight polylines
// of 20 to 200 m, twenty points, five texts and nine circles. With crossing lines, of every two
// hundred shapes twenty-five are 6 km lines through the crossing view at any angle, sixteen lines
// of up to 400 m, sixty track lines, sixteen each of circles, rectangles and polylines, forty
// points and eleven texts.
void addScatteredDrawing(DrawingModel &drawing, const ScatteredDrawing &d);

} // namespace sim
