// A navigator test whose receiver and sounder ports are pseudo-terminals, linked as COM3 and COM4
// in a ports folder of the test's own.
#pragma once

#include "navigator/NavigatorFixture.h"

#include "navigator/mainwindow/MainWindow.h"
#include "navigator/settings/SensorSettingsWindow.h"
#include "navigator/shared/MessageWindow.h"
#include "positioning/PtyTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStringList>

class SensorPortsTest : public NavigatorTest {
protected:
  SensorPortsTest() : portsEnv_("TARVIK_PORTS_DIR", (ports.path() + "/").c_str()) {}

  TFNav &nav() { return *windows->FNav; }
  TFGPS &gps() { return *windows->FGPS; }
  QStringList messages() const {
    return windows->FMsg->Msg->toPlainText().split('\n', Qt::SkipEmptyParts);
  }

  // The receiver's port on COM3 and the sounder's on COM4, linked to the pseudo-terminals; the
  // sounder read or not.
  void usePorts(bool sensor) {
    gpsPty.linkAs(ports.path(), 3);
    sounderPty.linkAs(ports.path(), 4);
    gps().Port->setCurrentText("COM3");
    gps().SPort->setCurrentText("COM4");
    if (sensor != gps().SensorEnabled->isChecked())
      gps().SensorEnabled->click();
  }

  testsupport::TempDir ports;
  testsupport::PtyPair gpsPty;
  testsupport::PtyPair sounderPty;

private:
  testsupport::EnvVar portsEnv_;
};
