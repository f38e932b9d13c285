// The About window's lines stay readable under every style: they stand on the window's own light
// backgrounds, so a dark style's light text must not reach them.
#include "platform/About.h"
#include "platform/Styles.h"

#include <QImage>
#include <QLabel>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The widest difference of lightness between two pixels where the window shows the label: its
// text on the ground it stands on.
int contrast(QWidget &window, QLabel *label) {
  const QImage image =
      window.grab(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())).toImage();
  int darkest = 255, lightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int l = qGray(image.pixel(x, y));
      darkest = std::min(darkest, l);
      lightest = std::max(lightest, l);
    }
  return lightest - darkest;
}

TEST(About, EveryLineReadsUnderADarkStyle) {
  ASSERT_TRUE(platform::ApplyStyle(QStringLiteral("Glow")));
  for (const auto layout : {TformAbout::Layout::Navigation, TformAbout::Layout::Editor}) {
    TformAbout about(nullptr, layout);
    about.show();
    for (QLabel *line : {about.SoftName, about.Version, about.MakerLine, about.WebLine}) {
      SCOPED_TRACE(line->text().toStdString());
      EXPECT_GT(contrast(about, line), 100);
    }
  }
  platform::ApplyStyle(QStringLiteral("Windows"));
}

} // namespace
