// The soundings as the plan view shows them, drawn straight from the editor's list: a grid index of
// their positions, and the picture of the track and the height labels for one view, kept until the
// view, the style or the soundings change. The track's segments to and from deleted soundings, and
// those soundings' own pixels, are drawn over the live track, so that no line after them in the
// list hides one. A label is drawn only where it can be read whole: one whose box comes too close
// to a label already drawn (in list order) is left out, so is one with a character on a solid block
// of track, one that the view's edge would cut, one that would cover a box kept clear (the grid's
// labels) and one that would hide another sounding's deleted mark. Each label stands on a plate of
// the background colour the size of its text, so no track line crossing it can hide a character,
// its minus sign least of all; the track leaves the boxes kept clear as it finds them.
#pragma once

#include "canvas/model/WorldView.h"
#include "editor/ChangedRange.h"
#include "editor/Soundings.h"
#include "platform/Color.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {
class GdiCanvas;
}

class PlanSoundings {
public:
  // The world window and the client size in pixels of one picture.
  using View = canvas::ViewFrame;

  // How the track and the labels are drawn.
  struct Style {
    TColor track = 0;
    int trackWidth = 1;
    TColor deleted = 0x0000FF;
    TColor label = 0;
    QString fontName = QStringLiteral("Arial");
    bool bold = false;
    bool italic = false;
    int alignH = 0;
    int alignV = 0;
    bool labels = true;           // false while the user drags the plan
    TColor background = 0xFFFFFF; // the plates under the labels
    // Pixel boxes that neither a label nor the track may cover (the grid's labels, drawn before
    // the soundings).
    std::vector<QRect> keepClear;
    bool operator==(const Style &) const = default;
  };

  // Shows the list (nullptr: nothing) and indexes its positions. The list is read at every
  // drawing; call changed() after its heights or flags change and this again after its
  // positions or its length change.
  void show(const SoundingList *points);
  // Heights or flags changed: the next paint draws the picture anew.
  void changed() {
    ++revision_;
    changed_.markAll();
    runDeletedChanged_.markAll();
  }
  // Only the soundings from `from` up to (not including) `to` changed their heights or flags.
  void changed(std::size_t from, std::size_t to);

  // The bounds of the positions drawn; false when there is none.
  bool extent(double &minX, double &minY, double &maxX, double &maxY) const;

  // Puts the picture for the view into the area of the canvas, drawing it first when the view,
  // the style or the soundings changed since it was drawn.
  void paint(platform::GdiCanvas &canvas, const QRect &area, const View &view, const Style &style);
  // Brings the picture kept for the view up to date by drawing again only around the soundings
  // changed since, and adds the pixels drawn again to `drawn`; false, drawing nothing, when the
  // picture kept is for another view or style or must be drawn whole (the next paint does).
  bool update(const View &view, const Style &style, std::vector<QRect> &drawn);
  // Draws the picture for the view onto the canvas.
  void draw(platform::GdiCanvas &canvas, const View &view, const Style &style);

  // Whole drawings made so far (a paint that only puts the kept picture back makes none).
  int drawings() const { return drawings_; }
  // Labels the picture shows (thinning leaves out the rest).
  int labelsDrawn() const { return labelsDrawn_; }
  // The soundings whose labels the picture shows, in list order: those the last whole drawing
  // put down, as the redraws of edits since have kept them.
  const std::vector<std::uint32_t> &labelsShown() const { return shownLabels_; }
  // Soundings the last drawing looked at: all of them, or those the index found near the view.
  std::size_t lastLookedAt() const { return lastLookedAt_; }

private:
  // A sounding the plan shows: one with a position other than (0, 0).
  bool placed(std::size_t i) const {
    const strPoint &p = (*points_)[i];
    return p.X != 0 || p.Y != 0;
  }
  // Draws the picture, or with `only` the part of it within that pixel rectangle, the labels
  // being those chosen by the last whole drawing (their texts and colours as they are now).
  // `track`, when given, is the image the canvas draws on, transparent but for what this drawing
  // puts there: the track is then written straight into it, and a whole drawing leaves out the
  // labels that the track under them would hide.
  void drawWithin(platform::GdiCanvas &canvas, const View &view, const Style &style,
                  const QRect *only, const QImage *track);
  // Draws the whole picture for the view into the image (made transparent first); false when
  // no image of that size can be made.
  bool drawPicture(QImage &image, const View &view, const Style &style);
  // Brings the picture up to date by drawing again only around the soundings whose flag or
  // height changed since it was drawn, adding the pixels drawn again to `drawn`; false when
  // that cannot give the whole drawing's result.
  bool redrawChanged(const View &view, const Style &style, std::vector<QRect> &drawn);
  // A label the thinning let stand (in list order), the plate its text takes now, and whether it
  // is shown: wholly within the view, clear of the boxes kept clear and of deleted marks.
  struct Candidate {
    std::uint32_t index;
    QRect plate;
    bool shown;
  };
  bool labelShows(const Candidate &c, const View &view, const Style &style) const;
  // Brings the labels up to date before the redraw around the changed soundings, the deleted
  // counts being so already: each label's plate and whether it is shown, and the areas of the
  // labels that changed, came or went. `edited` lists the candidates whose soundings changed
  // (ascending) with the heights they showed; `flipped` bounds the pixels whose deleted count
  // changed.
  void relabel(platform::GdiCanvas &g, const View &view, const Style &style,
               const std::vector<std::pair<std::size_t, double>> &edited, const QRect &flipped,
               std::vector<QRect> &dirty);
  // Sets the deleted count of every pixel of the view to zero.
  void clearDeletedCounts(const View &view);
  // One more deleted sounding at the pixel, if it lies in the view.
  void countDeleted(const View &view, QPoint at);
  int cellX(double x) const;
  int cellY(double y) const;
  // Lists, ascending, the soundings in the cells meeting the world rectangle widened by one
  // cell; false when that is so large a share of the list that walking it all costs less, or,
  // with `runsMeeting`, walking the runs whose bounds meet the rectangle does.
  bool near(double minX, double minY, double maxX, double maxY, std::vector<std::uint32_t> &out,
            bool runsMeeting = false);

  const SoundingList *points_ = nullptr;
  std::size_t indexed_ = 0; // the list length the index was built for
  bool any_ = false;
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  double cellW_ = 1, cellH_ = 1;
  int cellsX_ = 0, cellsY_ = 0;
  std::vector<std::uint32_t> cellStart_; // cellsX_ * cellsY_ + 1 offsets into order_
  std::vector<std::uint32_t> order_;     // placed soundings by cell, ascending within a cell
  // Track segments (i, i + 1) whose ends lie more than one cell apart: looked at on their own.
  std::vector<std::uint32_t> longSegments_;
  // Runs of runLength consecutive soundings: their bounds, whether all are placed, and whether
  // one is deleted (0 or 1; not known for runs changed since, until a drawing asks).
  static constexpr std::size_t runLength = 64;
  struct RunBox {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool placed = true;
  };
  std::vector<RunBox> runBoxes_;
  std::vector<std::uint8_t> runDeleted_;
  ChangedSpans runDeletedChanged_ = ChangedSpans::whole();
  static constexpr std::uint8_t runDeletedUnknown = 2;
  // Marks the runs changed since as not known.
  void refreshRunDeleted();
  bool runHasDeleted(std::size_t run);
  std::vector<std::uint64_t> marks_; // scratch: one bit a sounding
  std::vector<std::uint32_t> found_; // scratch
  // Scratch of a drawing: the segments of the deleted colour, kept back until the live track is
  // down, and the pixels of the deleted soundings in the part drawn.
  struct HeldSegment {
    std::uint32_t j;
    int ax, ay, bx, by;
  };
  std::vector<HeldSegment> heldBack_;
  std::vector<QPoint> deletedPixels_;

  // The picture last drawn, transparent where nothing is, and what it was drawn for.
  QImage picture_;
  bool pictureValid_ = false;
  View pictureView_;
  Style pictureStyle_;
  std::uint64_t pictureRevision_ = 0;
  std::uint64_t revision_ = 1;
  // The soundings changed since the picture was drawn.
  ChangedSpans changed_ = ChangedSpans::whole();

  // What the picture shows of each sounding besides its position, and the labels it shows.
  std::uint64_t shownRevision_ = 0; // the revision shownZ_ and shownDeleted_ were taken at
  std::vector<double> shownZ_;
  std::vector<std::uint8_t> shownDeleted_;
  std::vector<std::uint32_t> shownLabels_;
  std::vector<Candidate> candidates_;
  // Placed deleted soundings at each pixel of the picture, row by row (with labels only): a
  // label whose plate holds one but its own is not shown, so no plate hides a deleted mark.
  std::vector<std::uint32_t> deletedAt_;
  bool deletedCounted_ = false; // some count may not be zero

  int labelsDrawn_ = 0;
  int drawings_ = 0;
  std::size_t lastLookedAt_ = 0;
};
