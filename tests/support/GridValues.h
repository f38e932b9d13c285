// Geodetic values of the sensor settings window as a test or a benchmark types them: a grid
// without the window, for tests that need a projection and nothing else of it.
#pragma once

#include "navigator/settings/SensorSettingsModel.h"

#include <QString>

namespace testsupport {

// Sets the values to a Transverse Mercator grid on WGS 84 without a datum shift: central
// meridian, scale factor, false easting and false northing as typed in the window.
inline void useTransverseMercator(SensorSettingsValues &v, const char *cm, const char *k0,
                                  const char *fe, const char *fn) {
  v.edSMA = QStringLiteral("6378137.0");
  v.edIF = QStringLiteral("0.0033528106647474");
  for (QString *t : {&v.edPPM, &v.edRX, &v.edRY, &v.edRZ, &v.edSX, &v.edSY, &v.edSZ, &v.edRL})
    *t = QStringLiteral("0");
  v.edCM = cm;
  v.edSF = k0;
  v.edFE = fe;
  v.edFN = fn;
  v.cbUseLCCProjection = false;
}

} // namespace testsupport
