// The pictures of the tool buttons read under every theme: their lines stand out from the tool
// bar they sit on, at start and after a theme chosen while the program runs. So do the texts of
// the realtime window, which stand on boxes of their own fixed colours.
#include "navigator/NavigatorFixture.h"

#include "navigator/mainwindow/MainWindow.h"
#include "navigator/settings/StyleWindow.h"
#include "navigator/windows/RealtimeWindow.h"
#include "platform/Styles.h"
#include "support/Lightness.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace {

// What a reader sees of a button's picture where its window shows it: the button as painted, or,
// beside a caption, the icon alone on the ground the button stands on.
QImage shownPicture(QWidget &window, QToolButton *b) {
  const QImage shown = window.grab(QRect(b->mapTo(&window, QPoint(0, 0)), b->size())).toImage();
  if (b->toolButtonStyle() == Qt::ToolButtonIconOnly)
    return shown;
  QImage icon(b->iconSize(), QImage::Format_RGB32);
  icon.fill(shown.pixel(1, 1));
  QPainter(&icon).drawPixmap(0, 0, b->icon().pixmap(b->iconSize()));
  return icon;
}

class ToolIconsTest : public NavigatorTest {
protected:
  ~ToolIconsTest() override { platform::ApplyStyle(QStringLiteral("Windows")); }

  // Starts the program under a theme, as its start applies the one the settings keep.
  void startUnder(const char *theme) {
    ApplyThemeStyle(theme);
    ASSERT_EQ(platform::ActiveStyleName().toStdString(), theme);
    createWindows();
    windows->FNav->show();
    windows->fRealtime->show();
  }

  // Picks a theme in the theme window, as the user previews one.
  void pick(const char *theme) {
    TfTheme &window = *windows->fTheme;
    window.show();
    const auto found = window.lbThemeList->findItems(QString::fromLatin1(theme), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << theme;
    window.lbThemeList->setCurrentItem(found[0]);
    window.lbThemeListClick(window.lbThemeList);
    QCoreApplication::processEvents();
  }

  // Every drawn picture on the tool bars of the main and the realtime window stands out from its
  // ground. The exit and restart buttons are drawn wholly in their own signal colours.
  void expectEveryPictureReads() {
    int seen = 0;
    for (QWidget *window :
         {static_cast<QWidget *>(windows->FNav), static_cast<QWidget *>(windows->fRealtime)})
      for (QToolBar *bar : window->findChildren<QToolBar *>())
        for (QToolButton *b : bar->findChildren<QToolButton *>()) {
          const QString name = b->objectName();
          if (b->icon().isNull() || !b->isVisible() || name.startsWith(QLatin1String("qt_")) ||
              name == QLatin1String("bExit") || name == QLatin1String("bRestart"))
            continue;
          SCOPED_TRACE(name.toStdString());
          EXPECT_GT(testsupport::lightnessSpread(shownPicture(*window, b)), 100);
          ++seen;
        }
    EXPECT_GE(seen, 20);
  }
};

class ToolIconsUnderTheme : public ToolIconsTest,
                            public ::testing::WithParamInterface<const char *> {};

} // namespace

TEST_P(ToolIconsUnderTheme, EveryPictureStandsOutFromItsToolBar) {
  startUnder(GetParam());
  expectEveryPictureReads();
}

TEST_P(ToolIconsUnderTheme, TheRealtimeWindowsTextsStandOutFromTheirBoxes) {
  startUnder(GetParam());
  QWidget &window = *windows->fRealtime;
  // The depths as they read at sea, and every caption and value of the boxes.
  windows->fRealtime->lDepthHi->setText(QStringLiteral("17.32"));
  windows->fRealtime->lDepthLo->setText(QStringLiteral("17.40"));
  int seen = 0;
  for (QGroupBox *box : window.findChildren<QGroupBox *>())
    for (QLabel *label : box->findChildren<QLabel *>()) {
      SCOPED_TRACE(label->text().toStdString());
      const QImage shown =
          window.grab(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())).toImage();
      EXPECT_GT(testsupport::lightnessSpread(shown), 100);
      ++seen;
    }
  EXPECT_GE(seen, 12);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ToolIconsUnderTheme,
                         ::testing::Values("Light", "Windows10", "Glow", "Windows10 Dark",
                                           "Obsidian", "Golden Graphite"));

TEST_F(ToolIconsTest, PicturesFollowAThemeChosenWhileTheProgramRuns) {
  startUnder("Light");
  expectEveryPictureReads();
  pick("Glow");
  expectEveryPictureReads();
  pick("Windows10");
  expectEveryPictureReads();
}

TEST_F(ToolIconsTest, ADisabledButtonShowsItsPictureInTheThemesMutedText) {
  startUnder("Glow");
  auto *extents = windows->FNav->findChild<QToolButton *>(QStringLiteral("Zoomextents"));
  ASSERT_NE(extents, nullptr);
  const int enabled = testsupport::lightnessSpread(shownPicture(*windows->FNav, extents));
  extents->setEnabled(false);
  const int disabled = testsupport::lightnessSpread(shownPicture(*windows->FNav, extents));
  EXPECT_LT(disabled, enabled - 30) << "muted, as the theme mutes a disabled caption";
  EXPECT_GT(disabled, 40) << "still there to see";
}
