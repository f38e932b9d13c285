// Why a view panned by whole pixels was drawn whole rather than scrolled: the scroll cache gives
// one reason for every pan it leaves to a full redraw, and the canvas counts them by reason
// (benchmarks and tests read the counts).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace canvas {

enum class PanGiveUp {
  None, // scrolled
  // ---- The view cannot be scrolled at all
  NotWholePixels,   // the view did not move by the whole pixels the pans noted
  DrawCapReached,   // the last full redraw stopped at the most shapes one paint draws
  UnmovableShape,   // a drawn shape is clamped far off the client or hatched to its corner
  WideOverhang,     // a drawn shape reaches too far past its bounds for partial redraws
  BackBufferFormat, // the back buffer is not a 32-bit image
  ViewNotFinite,    // the view's edges are not numbers
  GridOverShapes,   // the grid is drawn over the shapes
  HostDrawsBelow,   // the host draws below the shapes, which only it knows
  // ---- Shapes near the edges that moved
  BandsTooCrowded,  // more shapes lie along the moved edges than half a full redraw draws
  PointTooLarge,    // a point coming or going reaches past what any drawn shape reaches
  EditorTextAtEdge, // an editor's text came or went: its texts give way across the view
  ShapeReachesFar,  // a shape coming in reaches past what any drawn shape reaches
  ShapeFarOff,      // a shape across the first row or column lies far off the client
  DriftTooLarge,    // the pans since the last full redraw drifted off the pixels
  // ---- Texts
  TextLost,        // a text drawn is no longer in the drawing where it was noted
  EditorTextMoved, // an editor's text box moved other than with the pan
  // ---- The damage judged
  TooManyDraws,      // the pan would draw more than one paint may
  GridChanged,       // the grid changed beyond lines and labels moved with the pan
  MostOfViewDamaged, // drawing the damage costs more than drawing the view once
  // ---- Given up after the kept facts began to change (the full redraw records them anew)
  PointsTooMany,   // deciding thinning again would walk more points than a redraw draws
  OwnersUnsettled, // the lines settled from the pixels' owners could not be
  BelowTooCrowded, // too many shapes lie near the damage of the image below the topmost
  // ---- After the scroll, in the paint
  SettingsChanged,    // something besides the view changed with the pan
  BaseImageRemade,    // the image below the topmost shapes is due to be made again
  DamageRedrawGaveUp, // drawing the damage gave up
  Count
};

constexpr std::size_t panGiveUpCount = static_cast<std::size_t>(PanGiveUp::Count);

// Pans left to a full redraw, by reason.
using PanGiveUpCounts = std::array<std::uint64_t, panGiveUpCount>;

// The reason's name, as a benchmark counter or a debug line gives it.
constexpr const char *panGiveUpName(PanGiveUp why) {
  constexpr const char *names[] = {"none",
                                   "not_whole_pixels",
                                   "draw_cap_reached",
                                   "unmovable_shape",
                                   "wide_overhang",
                                   "back_buffer_format",
                                   "view_not_finite",
                                   "grid_over_shapes",
                                   "host_draws_below",
                                   "bands_too_crowded",
                                   "point_too_large",
                                   "editor_text_at_edge",
                                   "shape_reaches_far",
                                   "shape_far_off",
                                   "drift_too_large",
                                   "text_lost",
                                   "editor_text_moved",
                                   "too_many_draws",
                                   "grid_changed",
                                   "most_of_view_damaged",
                                   "points_too_many",
                                   "owners_unsettled",
                                   "below_too_crowded",
                                   "settings_changed",
                                   "base_image_remade",
                                   "damage_redraw_gave_up"};
  static_assert(std::size(names) == panGiveUpCount);
  return names[static_cast<std::size_t>(why)];
}

} // namespace canvas
