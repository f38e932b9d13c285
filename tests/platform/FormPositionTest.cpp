// Where a window opens the first time it is shown without a place of its own: centred on the
// main window or on the screen, inside the screen, and never again once it has a place.
#include "platform/FormPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QPoint centreOf(const QRect &r) { return r.topLeft() + QPoint(r.width() / 2, r.height() / 2); }

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

class FormPositionTest : public ::testing::Test {
protected:
  FormPositionTest() {
    main.setObjectName(QStringLiteral("main"));
    main.resize(400, 300);
    main.move(100, 120);
    placeWindowsOnFirstShow(&main);
  }
  ~FormPositionTest() override { placeWindowsOnFirstShow(nullptr); }

  QWidget main;
};

TEST_F(FormPositionTest, AnUnplacedWindowOpensCentredOnTheMainWindowOrTheScreen) {
  main.show();
  const struct {
    const char *name;
    Qt::WindowType type;
    bool screen;
  } cases[] = {
      {"window", Qt::Window, false},
      {"tool window", Qt::Tool, false},
      {"dialog-border window", Qt::Dialog, false},
      {"screen-centred window", Qt::Tool, true},
  };
  for (const auto &c : cases) {
    QWidget window(nullptr, c.type);
    window.resize(200, 100);
    if (c.screen)
      setFormPosition(&window, FormPosition::ScreenCenter);
    window.show();
    const QPoint off =
        centreOf(window.frameGeometry()) - centreOf(c.screen ? screenArea() : main.frameGeometry());
    EXPECT_LE(off.manhattanLength(), 2) << c.name;

    // Moved by the user, hidden and shown again: where it was put.
    window.move(30, 40);
    window.hide();
    window.show();
    EXPECT_EQ(window.pos(), QPoint(30, 40)) << c.name;
  }
  // Without the main window on screen, the screen is the anchor.
  main.hide();
  QWidget early(nullptr, Qt::Tool);
  early.resize(200, 100);
  early.show();
  EXPECT_LE((centreOf(early.frameGeometry()) - centreOf(screenArea())).manhattanLength(), 2);
}

TEST_F(FormPositionTest, AWindowThatHasAPlaceOrAStateKeepsIt) {
  main.show();
  QWidget placed(nullptr, Qt::Tool);
  placed.resize(200, 100);
  placed.move(7, 9); // a stored placement restored before the show
  placed.show();
  EXPECT_EQ(placed.pos(), QPoint(7, 9));

  QWidget maximised(nullptr, Qt::Window);
  maximised.setWindowState(Qt::WindowMaximized);
  maximised.show();
  EXPECT_TRUE(maximised.isMaximized());

  EXPECT_EQ(main.pos(), QPoint(100, 120)) << "the main window is its own business";
}

TEST_F(FormPositionTest, AWindowCentredOverTheScreensEdgeIsPushedInside) {
  const QRect area = screenArea();
  main.move(area.right() - 100, area.bottom() - 80); // mostly off the screen
  main.show();
  QWidget window(nullptr, Qt::Tool);
  window.resize(300, 200);
  window.show();
  const QRect frame = window.frameGeometry();
  EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
  EXPECT_EQ(frame.right(), area.right());
  EXPECT_EQ(frame.bottom(), area.bottom());
}

} // namespace
