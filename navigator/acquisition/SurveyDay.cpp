/*
 * Keeps one TSurveyDay in a function-local static that only InitSurveySession writes and every
 * other function reads through SurveyDay(). It builds the date and time texts for file names and
 * makes the day's folders, parents first. It also appends event-log records. The flag
 * eventLogFailureReported is shared by InitSurveySession and AppendAutoEvent, so a failed append
 * is reported once per outage and once more after each new session start. The sink set by
 * SetAutoEventFailureSink hears of each such report at once.
 */
#include "navigator/acquisition/SurveyDay.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Time.h"
#include "platform/WholeRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <vector>

namespace {

// Built on first use; SurveyDay() gives out a const view of it, so only this file can change the
// values.
TSurveyDay &surveyDay() {
  static TSurveyDay day;
  return day;
}

// Pads to two digits, e.g. 7 gives "07", for month, day, hour and minute.
std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Creates a folder when it is missing; a failure is left to whoever opens files in it.
void makeFolder(const std::string &path) {
  // QDir::mkdir makes only the last level, so callers must create a parent before its child.
  const QString folder = platform::pathText(path);
  if (!QDir(folder).exists())
    QDir().mkdir(folder);
}

// Set from the first failed append until an append succeeds or InitSurveySession runs again.
bool eventLogFailureReported = false;

// Empty until SetAutoEventFailureSink sets it, and then failures are only boxed.
std::function<void(const QString &)> &failureSink() {
  static std::function<void(const QString &)> sink;
  return sink;
}

} // namespace

const TSurveyDay &SurveyDay() { return surveyDay(); }

void InitSurveySession() {
  TSurveyDay &d = surveyDay();
  d.SessionDate = SessionDateString();
  d.SurveyRoot = platform::SurveyRoot();
  // Every folder ends in "/", e.g. SurveyRoot + "YYYY-MM-DD/" + "LOG/".
  d.SurveyFolder = d.SurveyRoot + d.SessionDate + "/";
  d.DrawingFolder = d.SurveyFolder + "ZRV/";
  d.LogFolder = d.SurveyFolder + "LOG/";
  d.XyzFolder = d.SurveyFolder + "XYZ/";
  d.SvpFolder = d.SurveyFolder + "SVP/";
  d.CoordinatesPath = d.LogFolder + d.SessionDate + " Coordinates.csv";
  // A new start may report an event-log failure again, even if the previous outage was never
  // cleared by a successful write.
  eventLogFailureReported = false;
}

std::string SessionDateString() {
  const platform::TDateTime now = platform::Now();
  // The year is not padded; month 3 and day 9 give "-03-09".
  return std::to_string(now.Year) + "-" + twoDigits(now.Month) + "-" + twoDigits(now.Day);
}

std::string SessionTimeHHMM() {
  const platform::TDateTime now = platform::Now();
  return twoDigits(now.Hour) + twoDigits(now.Minute);
}

// The date is taken now but the folder at start-up, so after midnight the log takes the new date
// inside the old day's LOG folder.
std::string EventLogPath() { return SurveyDay().LogFolder + SessionDateString() + " Events.log"; }

void CreateSurveyFolders() {
  try {
    const std::string root = platform::SurveyRoot();
    const std::string day = root + SessionDateString();
    // Drops the root's trailing "/"; the root is made first because each makeFolder creates a
    // single level.
    makeFolder(root.substr(0, root.size() - 1));
    makeFolder(day);
    makeFolder(day + "/ZRV");
    makeFolder(day + "/LOG");
    makeFolder(day + "/SVP");
  } catch (...) {
    platform::ShowMessage(QStringLiteral("Cannot create log folder C:\\ZRV\\log\\. Check if you "
                                         "are authorized create folder at this address."));
  }
}

void MakeSurveyDayFolders() {
  const TSurveyDay &d = SurveyDay();
  // Before InitSurveySession every field is empty and there is no tree to make.
  if (d.SurveyFolder.empty())
    return;
  // Parents come before children, and JPG and MP4 are made here though TSurveyDay has no field for
  // them.
  for (const std::string &folder :
       {d.SurveyRoot, d.SurveyFolder, d.DrawingFolder, d.LogFolder, d.XyzFolder, d.SvpFolder,
        d.SurveyFolder + "JPG/", d.SurveyFolder + "MP4/"})
    makeFolder(folder.substr(0, folder.size() - 1));
}

void SweepStaleTemporaries(const std::string &lastDrawing) {
  const TSurveyDay &d = SurveyDay();
  std::vector<std::string> folders{d.DrawingFolder, d.SvpFolder, d.LogFolder, platform::ExeDir()};
  const auto slash = lastDrawing.rfind('/');
  // slash + 1 keeps the trailing "/", which the loop then strips like the other folders'.
  if (slash != std::string::npos)
    folders.push_back(lastDrawing.substr(0, slash + 1));
  for (std::string folder : folders) {
    // The size check leaves a bare "/" whole.
    if (folder.size() > 1 && folder.back() == '/')
      folder.pop_back();
    if (!folder.empty())
      platform::removeStaleTemporaries(folder);
  }
}

void AppendAutoEvent(const std::string &text, const std::string &path) {
  // The leading newline starts each record on its own line; the file's last record has no line
  // end.
  const std::string record =
      "\nAuto Event:\t" + platform::DateTimeToStr(platform::Now()) + "\t" + text;
  const platform::AppendOutcome outcome = platform::appendWholeRecord(path, {}, record);
  if (outcome) {
    // A success ends the outage, so the next failure is reported again.
    eventLogFailureReported = false;
    return;
  }
  // A missing folder or a full disk would otherwise raise a box for every event; the surveyor
  // hears of it once per outage and acquisition goes on.
  if (eventLogFailureReported)
    return;
  eventLogFailureReported = true;
  const QString message = QStringLiteral("Cannot write the event log ") + platform::pathText(path) +
                          QStringLiteral(": ") + QString::fromLocal8Bit(outcome.reason()) +
                          QStringLiteral(".");
  if (failureSink())
    failureSink()(message);
  // The box waits for the surveyor; the caller (a port's line handler, say) must not.
  if (QCoreApplication *app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [message] { platform::MessageDlg(message, mtError, mbOK); }, Qt::QueuedConnection);
}

void SetAutoEventFailureSink(std::function<void(const QString &)> sink) {
  failureSink() = std::move(sink);
}
