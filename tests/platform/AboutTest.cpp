// The About window's lines stay readable under every style: they stand on the window's own light
// backgrounds, so a dark style's light text must not reach them.
#include "platform/About.h"
#include "platform/Styles.h"
#include "support/Lightness.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The widest difference of lightness between two pixels where the window shows the label: its
// text on the ground it stands on.
int contrast(QWidget &window, QLabel *label) {
  return testsupport::lightnessSpread(
      window.grab(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())).toImage());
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
