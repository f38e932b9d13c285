/*
 * Builds the navigator's windows into one shared NavigatorWindows holder and tears them down
 * again. CreateNavigatorWindows starts a settings session, sets the canvas's event label globals,
 * then creates each window in a fixed order, passing most of them the holder itself. It shows the
 * settings and joystick windows, links the NTRIP window to the RTCM window and to the first
 * window's GPS port, and has that first window wire the sounding road. The destructor deletes
 * every window in the exact reverse of the creation order.
 */
#include "navigator/CreateNavigatorWindows.h"

#include "canvas/TarvikCanvas.h"
#include "navigator/corrections/NtripSettingsWindow.h"
#include "navigator/corrections/RtcmReportWindow.h"
#include "navigator/mainwindow/MainWindow.h"
#include "navigator/runlines/RunlineWindow.h"
#include "navigator/settings/NavigationSettingsWindow.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "navigator/settings/StyleWindow.h"
#include "navigator/settings/VesselShapeWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "navigator/soundvelocity/SoundVelocityWindow.h"
#include "navigator/soundvelocity/SvpGraphWindow.h"
#include "navigator/windows/EchogramWindow.h"
#include "navigator/windows/LatencyWindow.h"
#include "navigator/windows/OffsetsWindow.h"
#include "navigator/windows/RealtimeWindow.h"
#include "navigator/windows/RemoteBoatPadWindow.h"
#include "platform/About.h"
#include "platform/FormPosition.h"
#include "platform/UnkeptSettings.h"

namespace {
// Nulling the pointer after delete makes a repeated destroy of it harmless, since deleting a null
// pointer does nothing.
template <class T> void destroy(T *&window) {
  delete window;
  window = nullptr;
}
} // namespace

// Runs in reverse of creation: fRTCMParsing, made last, goes first, and FNav, made first, goes
// last.
NavigatorWindows::~NavigatorWindows() {
  destroy(fRTCMParsing);
  destroy(frmNTRIPSettings);
  destroy(fSVPGraph);
  destroy(fJoystick);
  destroy(fTheme);
  destroy(fCanvas);
  destroy(fLatency);
  destroy(fRunline1);
  destroy(fSVP);
  destroy(formAbout);
  destroy(Offsets);
  destroy(FMsg);
  destroy(fRealtime);
  destroy(FGPS);
  destroy(FShape);
  destroy(Navset);
  destroy(FNav);
}

void CreateNavigatorWindows(NavigatorWindows &w) {
  platform::beginSettingsSession();
  // The canvas leaves the event labels at the editor's 12 points; this program wants them large.
  EventLabelFontSize = 24;
  EventLabelColor = clRed;

  w.FNav = new TFNav(nullptr, w);
  platform::placeWindowsOnFirstShow(w.FNav);
  w.Navset = new TNavset(nullptr, w);
  w.Navset->show();
  w.FShape = new TFShape(nullptr, w);
  w.FGPS = new TFGPS(nullptr, w);
  w.fRealtime = new TfRealtime(nullptr, w);
  w.FMsg = new TFMsg(nullptr, w);
  w.Offsets = new TOffsets(nullptr, w);
  w.formAbout = new TformAbout(nullptr, TformAbout::Layout::Navigation);
  w.fSVP = new TfSVP(nullptr, w);
  w.fRunline1 = new TfRunline1(nullptr, w);
  w.fLatency = new TfLatency(nullptr, w);
  w.fCanvas = new TfCanvas(nullptr, w);
  w.fTheme = new TfTheme(nullptr, w);
  w.fJoystick = new TfJoystick(nullptr, w);
  w.fJoystick->show();
  w.fSVPGraph = new TfSVPGraph(nullptr, w);
  // These two windows are made without the holder, so the assignments below hand the NTRIP window
  // what it needs.
  w.frmNTRIPSettings = new TfrmNTRIPSettings(nullptr);
  w.fRTCMParsing = new TfRTCMParsing(nullptr);
  // The NTRIP window lives in positioning and cannot look these up itself.
  w.frmNTRIPSettings->fRTCMParsing = w.fRTCMParsing;
  // Reads FNav's port, so FNav must already exist; it is created first.
  w.frmNTRIPSettings->GpsPort = w.FNav->ZGPS1;
  // The road of a sounding takes its values from the windows that hold them.
  w.FNav->WireRoad();
}
