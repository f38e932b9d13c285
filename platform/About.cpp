/*
 * Builds a fixed-size modal about dialog in one of two layouts, chosen once at construction and
 * kept in FormLayout. Either build creates the same named widgets (SoftName, Version, MakerLine,
 * WebLine, BitBtn2), so the constructor and any caller can rely on them whatever the layout. The
 * helpers in the unnamed namespace give style-sheet colours, coloured bands and the main window to
 * centre on. When the dialog is shown by the program, showEvent centres it over the visible main
 * window in the navigation layout and over the primary screen otherwise.
 */
#include "platform/About.h"

#include "platform/Color.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const char *const makerText = "Tarvik Hydrographic Systems";
const char *const webText = "www.tarvik.com.tr";

// The colour as QColor's "#rrggbb" name, so it can go into a style sheet.
QString cssColor(TColor c) { return platform::toQColor(c).name(); }

// A child frame painted with `colour` through its palette; without auto-fill the Window role would
// not be drawn.
QFrame *band(QWidget *parent, TColor colour) {
  auto *frame = new QFrame(parent);
  frame->setAutoFillBackground(true);
  QPalette p = frame->palette();
  p.setColor(QPalette::Window, platform::toQColor(colour));
  frame->setPalette(p);
  return frame;
}

// The first visible top-level widget named "FNav" other than the dialog itself, or null when there
// is none (for example, while the main window is hidden).
QWidget *mainWindowOf(const QWidget *self) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w != self && w->isVisible() && w->objectName() == QLatin1String("FNav"))
      return w;
  return nullptr;
}

} // namespace

TformAbout::TformAbout(QWidget *owner, Layout layout)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FormLayout(layout) {
  setObjectName(QStringLiteral("formAbout"));
  setModal(true);
  if (layout == Layout::Navigation)
    buildNavigation();
  else
    buildEditor();
  // Connected only after a build has run, because BitBtn2 is created there and is null before.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
}

void TformAbout::buildNavigation() {
  setWindowTitle(QStringLiteral("About Tarvik Sondrel"));
  // Fixed single border with no border icons: only a title.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(340, 375);
  setFont(QFont(QStringLiteral("MS Sans Serif")));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(5, 5, 5, 5);
  auto *top = new QFrame(this);
  auto *topColumn = new QVBoxLayout(top);
  SoftName = new QLabel(QStringLiteral("Tarvik Sondrel"), top);
  SoftName->setObjectName(QStringLiteral("SoftName"));
  QFont nameFont(QStringLiteral("Arial"));
  nameFont.setPixelSize(19);
  nameFont.setBold(true);
  SoftName->setFont(nameFont);
  SoftName->setStyleSheet(QStringLiteral("color: black;"));
  SoftName->setAlignment(Qt::AlignCenter);
  Version = new QLabel(QStringLiteral("Version 6.6.11"), top);
  Version->setObjectName(QStringLiteral("Version"));
  QFont bold = font();
  bold.setBold(true);
  Version->setFont(bold);
  Version->setAlignment(Qt::AlignCenter);
  topColumn->addStretch();
  topColumn->addWidget(SoftName);
  topColumn->addWidget(Version);
  topColumn->addStretch();
  // The stretch factors 3 here and 2 below share the height left after the button between the
  // title frame and the maker frame in a 3:2 ratio.
  column->addWidget(top, 3);

  auto *middle = new QFrame(this);
  auto *middleColumn = new QVBoxLayout(middle);
  MakerLine = new QLabel(QString::fromLatin1(makerText), middle);
  WebLine = new QLabel(QString::fromLatin1(webText), middle);
  for (QLabel *l : {MakerLine, WebLine}) {
    l->setAlignment(Qt::AlignCenter);
    middleColumn->addWidget(l);
  }
  column->addWidget(middle, 2);
  // Black on the window's white whatever the style: a dark one's light text would not show.
  for (QLabel *l : {Version, MakerLine, WebLine})
    l->setStyleSheet(QStringLiteral("color: black;"));

  BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setFixedSize(329, 37);
  BitBtn2->setDefault(true);
  column->addWidget(BitBtn2, 0, Qt::AlignHCenter);
}

void TformAbout::buildEditor() {
  setWindowTitle(QStringLiteral("About Tarvik Trimsel"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(380, 400);
  setFont(QFont(QStringLiteral("Segoe UI")));

  // Zero side and top margins let the bands reach the window's edges, and zero spacing lets them
  // touch. The 12-pixel bottom margin and the spacing added below keep the button clear of the
  // bands and of the edge.
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(0);
  QFrame *top = band(this, 15790320);
  auto *topColumn = new QVBoxLayout(top);
  SoftName = new QLabel(QStringLiteral("Tarvik Trimsel"), top);
  SoftName->setObjectName(QStringLiteral("SoftName"));
  QFont nameFont(QStringLiteral("Segoe UI Light"));
  nameFont.setPixelSize(27);
  SoftName->setFont(nameFont);
  SoftName->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(10040064)));
  SoftName->setAlignment(Qt::AlignCenter);
  Version = new QLabel(QStringLiteral("Singlebeam Editor  |  Version 1.0.2"), top);
  Version->setObjectName(QStringLiteral("Version"));
  Version->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(clGray)));
  Version->setAlignment(Qt::AlignCenter);
  topColumn->addStretch();
  topColumn->addWidget(SoftName);
  topColumn->addWidget(Version);
  topColumn->addStretch();
  column->addWidget(top, 3);

  QFrame *middle = band(this, 15263976);
  auto *middleColumn = new QVBoxLayout(middle);
  MakerLine = new QLabel(QString::fromLatin1(makerText), middle);
  WebLine = new QLabel(QString::fromLatin1(webText), middle);
  for (QLabel *l : {MakerLine, WebLine}) {
    l->setAlignment(Qt::AlignCenter);
    // Black on the light band whatever the style.
    l->setStyleSheet(QStringLiteral("color: black;"));
    middleColumn->addWidget(l);
  }
  column->addWidget(middle, 2);
  column->addSpacing(12);

  BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setFixedSize(100, 32);
  QFont bold = BitBtn2->font();
  bold.setBold(true);
  BitBtn2->setFont(bold);
  BitBtn2->setDefault(true);
  column->addWidget(BitBtn2, 0, Qt::AlignHCenter);
}

void TformAbout::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system (a restore, for example), so a position the user
  // gave is kept; only shows the program asks for recentre.
  if (event->spontaneous())
    return;
  QRect area;
  if (FormLayout == Layout::Navigation) {
    if (const QWidget *main = mainWindowOf(this))
      area = main->frameGeometry();
  }
  // With no main window found, or in the editor layout, the primary screen's available area is
  // used. Without a screen the dialog stays where it is. Example: an area 1920x1080 at the origin
  // has its centre at (959, 539), so a 340x375 dialog moves to (789, 352).
  if (!area.isValid())
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      area = screen->availableGeometry();
  if (area.isValid())
    move(area.center() - QPoint(width() / 2, height() / 2));
}
