/*
 * Builds and drives a window that sets up an NTRIP client: caster address, account, mount point,
 * the position sent to the caster, and where corrections are written out. The constructor lays out
 * the widgets and connects them, then FormCreate creates the client, wires its callbacks, loads
 * the profiles and saved settings, and the 500 ms timer starts. Client callbacks update the
 * button, the caption and the log, forward data to the output port and log new base stations. Each
 * tick attaches a newly opened GPS port, runs a pending auto-connect, watches for overdue data and
 * updates the counters. The loading_ flag keeps saves from firing while settings are restored, and
 * FormDestroy saves and tears everything down.
 */
#include "navigator/corrections/NtripSettingsWindow.h"

#include "navigator/corrections/RtcmReportWindow.h"
#include "platform/Abort.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Paths.h"
#include "platform/Time.h"
#include "positioning/NtripBaseStation.h"
#include "positioning/NtripOutputPort.h"
#include "positioning/NtripProfiles.h"
#include "positioning/NtripSettingsModel.h"
#include "positioning/RtcmAnalyser.h"
#include "positioning/TarvikNTRIPClient.h"
#include "positioning/TarvikSerialGPS.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The widgets hold QString while the settings model and the client take std::string; both
// directions go through the platform code page.
QString ansi(const std::string &text) { return platform::fromAnsi(text); }
std::string ansi(const QString &text) { return platform::toAnsi(text); }

QLabel *label(const char *text, QWidget *parent) {
  return new QLabel(QString::fromUtf8(text), parent);
}

// Returns the widget so creating and naming fit in one expression.
template <class W> W *named(W *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A monotonic clock, so a change of the wall clock cannot make data look overdue or fresh.
std::uint64_t monotonicNow() { return platform::currentClock().monotonicMSecs(); }

} // namespace

TfrmNTRIPSettings::TfrmNTRIPSettings(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmNTRIPSettings"));
  setWindowTitle(QStringLiteral("Tarvik NTRIP Client"));
  setFont(QFont(QStringLiteral("Segoe UI")));
  setFixedSize(320, 498);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(4);
  auto *grid = new QGridLayout;
  grid->setVerticalSpacing(3);
  column->addLayout(grid);
  // Each row's last addWidget uses row++, moving to the next grid row.
  int row = 0;

  boxProfile = named(new QComboBox(this), "boxProfile");
  btnSaveProfile = named(new QPushButton(QStringLiteral("+"), this), "btnSaveProfile");
  btnSaveProfile->setFixedWidth(28);
  auto *profileRow = new QHBoxLayout;
  profileRow->addWidget(boxProfile, 1);
  profileRow->addWidget(btnSaveProfile);
  grid->addWidget(label("Profile", this), row, 0);
  grid->addLayout(profileRow, row++, 1, 1, 3);

  // The default values fill the fields until LoadNtripSettings overwrites them with the saved
  // ones.
  const NtripSettingsValues designed;
  edtServer = named(new QLineEdit(ansi(designed.Server), this), "edtServer");
  grid->addWidget(label("Server Address", this), row, 0);
  grid->addWidget(edtServer, row, 1);
  edtPort = named(new QLineEdit(ansi(designed.Port), this), "edtPort");
  edtPort->setFixedWidth(50);
  grid->addWidget(label("Port", this), row, 2);
  grid->addWidget(edtPort, row++, 3);

  edtUsername = named(new QLineEdit(this), "edtUsername");
  grid->addWidget(label("Username", this), row, 0);
  grid->addWidget(edtUsername, row++, 1, 1, 3);
  edtPassword = named(new QLineEdit(this), "edtPassword");
  edtPassword->setEchoMode(QLineEdit::Password);
  grid->addWidget(label("Password", this), row, 0);
  grid->addWidget(edtPassword, row++, 1, 1, 3);

  rbFromGPS = named(new QRadioButton(QStringLiteral("From GPS"), this), "rbFromGPS");
  rbManual = named(new QRadioButton(QStringLiteral("Manual"), this), "rbManual");
  // Checked before any connect, so no click handler runs for this default.
  rbFromGPS->setChecked(true);
  auto *positionRow = new QHBoxLayout;
  positionRow->addWidget(rbFromGPS);
  positionRow->addWidget(rbManual);
  positionRow->addStretch();
  grid->addWidget(label("Output Position", this), row, 0);
  grid->addLayout(positionRow, row++, 1, 1, 3);

  edtLatitude = named(new QLineEdit(ansi(designed.Latitude), this), "edtLatitude");
  grid->addWidget(label("Latitude (deg)", this), row, 0);
  grid->addWidget(edtLatitude, row++, 1, 1, 3);
  edtLongitude = named(new QLineEdit(ansi(designed.Longitude), this), "edtLongitude");
  grid->addWidget(label("Longitude (deg)", this), row, 0);
  grid->addWidget(edtLongitude, row++, 1, 1, 3);

  boxMountpoint = named(new QComboBox(this), "boxMountpoint");
  btnFetchSources =
      named(new QPushButton(QStringLiteral("Fetch Sources"), this), "btnFetchSources");
  auto *mountRow = new QHBoxLayout;
  mountRow->addWidget(boxMountpoint, 1);
  mountRow->addWidget(btnFetchSources);
  grid->addWidget(label("Mountpoint", this), row, 0);
  grid->addLayout(mountRow, row++, 1, 1, 3);

  chkShowLog = named(new QCheckBox(QStringLiteral("Show Log"), this), "chkShowLog");
  chkShowLog->setChecked(true);
  pbProgress = named(new QProgressBar(this), "pbProgress");
  // ProgressValue maps the received byte count onto this 0..100 range.
  pbProgress->setRange(0, 100);
  pbProgress->setValue(0);
  pbProgress->setTextVisible(false);
  auto *logRow = new QHBoxLayout;
  logRow->addWidget(chkShowLog);
  logRow->addWidget(pbProgress, 1);
  column->addLayout(logRow);

  memoLog = named(new QPlainTextEdit(this), "memoLog");
  memoLog->setReadOnly(true);
  memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoLog->setFont(QFont(QStringLiteral("Consolas")));
  column->addWidget(memoLog, 1);

  auto *outputGrid = new QGridLayout;
  column->addLayout(outputGrid);
  chkOutputPort = named(new QCheckBox(QStringLiteral("Enable"), this), "chkOutputPort");
  boxOutputPort = named(new QComboBox(this), "boxOutputPort");
  outputGrid->addWidget(label("Output Port", this), 0, 0);
  outputGrid->addWidget(chkOutputPort, 0, 1);
  outputGrid->addWidget(boxOutputPort, 0, 2);
  boxOutputBaud = named(new QComboBox(this), "boxOutputBaud");
  // The baud is kept as an index into this list, both in the combo and in the settings file
  // (OutputBaud).
  for (const int rate : NtripSettingsModel::BaudRates())
    boxOutputBaud->addItem(QString::number(rate));
  boxOutputBaud->setCurrentIndex(designed.OutputBaud);
  outputGrid->addWidget(label("Baud", this), 1, 0);
  outputGrid->addWidget(boxOutputBaud, 1, 2);

  QPalette green;
  green.setColor(QPalette::WindowText, Qt::darkGreen);
  lblBytesReceivedValue = named(new QLabel(QStringLiteral("0"), this), "lblBytesReceivedValue");
  lblBytesSentValue = named(new QLabel(QStringLiteral("0"), this), "lblBytesSentValue");
  lblBytesReceivedValue->setPalette(green);
  lblBytesSentValue->setPalette(green);
  auto *counters = new QHBoxLayout;
  counters->addWidget(label("Bytes Received", this));
  counters->addWidget(lblBytesReceivedValue, 1);
  counters->addWidget(label("Bytes Sent", this));
  counters->addWidget(lblBytesSentValue, 1);
  column->addLayout(counters);

  btnConnect = named(new QPushButton(QStringLiteral("Connect"), this), "btnConnect");
  // Both fetch buttons share one handler and are enabled and disabled together by setFetchEnabled.
  btnFetch = named(new QPushButton(QStringLiteral("Fetch Sources"), this), "btnFetch");
  Button1 = named(new QPushButton(QStringLiteral("RTCM Parsing"), this), "Button1");
  btnClose = named(new QPushButton(QStringLiteral("Close"), this), "btnClose");
  auto *buttons = new QGridLayout;
  buttons->addWidget(btnConnect, 0, 0);
  buttons->addWidget(btnFetch, 0, 1);
  buttons->addWidget(Button1, 1, 0);
  buttons->addWidget(btnClose, 1, 1);
  column->addLayout(buttons);

  tmrUpdate = new QTimer(this);
  tmrUpdate->setInterval(500);

  IniPath = platform::SettingsFilePath();
  ProfilesPath = platform::ExeDir() + "profiles.txt";
  // DataOverdue counts from construction until the first data arrive.
  LastDataTime = monotonicNow();

  connect(boxProfile, &QComboBox::activated, this,
          platform::guarded([this] { boxProfileChange(boxProfile); }));
  connect(btnSaveProfile, &QPushButton::clicked, this,
          platform::guarded([this] { btnSaveProfileClick(btnSaveProfile); }));
  connect(btnFetchSources, &QPushButton::clicked, this,
          platform::guarded([this] { btnFetchSourcesClick(btnFetchSources); }));
  connect(btnFetch, &QPushButton::clicked, this,
          platform::guarded([this] { btnFetchSourcesClick(btnFetch); }));
  connect(btnConnect, &QPushButton::clicked, this,
          platform::guarded([this] { btnConnectClick(btnConnect); }));
  // Switching the position fires toggled on both radio buttons, so UpdatePositionControls runs
  // twice; both runs read the same checked state.
  connect(rbFromGPS, &QRadioButton::toggled, this,
          platform::guarded([this] { rbFromGPSClick(rbFromGPS); }));
  connect(rbManual, &QRadioButton::toggled, this,
          platform::guarded([this] { rbManualClick(rbManual); }));
  connect(chkShowLog, &QCheckBox::toggled, this,
          platform::guarded([this] { chkShowLogClick(chkShowLog); }));
  // Toggled also fires when LoadNtripSettings restores the box, opening the port at once; its save
  // is then skipped by loading_.
  connect(chkOutputPort, &QCheckBox::toggled, this,
          platform::guarded([this] { chkOutputPortClick(chkOutputPort); }));
  connect(btnClose, &QPushButton::clicked, this,
          platform::guarded([this] { btnCloseClick(btnClose); }));
  connect(Button1, &QPushButton::clicked, this,
          platform::guarded([this] { Button1Click(Button1); }));
  connect(tmrUpdate, &QTimer::timeout, this,
          platform::guarded([this] { tmrUpdateTimer(tmrUpdate); }));

  // Runs after every connection is made and before the timer starts, so the first tick finds the
  // client.
  platform::guarded([this] { FormCreate(this); })();
  tmrUpdate->start();
}

TfrmNTRIPSettings::~TfrmNTRIPSettings() {
  // The timer stops first so no tick reaches the client while FormDestroy dismantles it.
  tmrUpdate->stop();
  FormDestroy(this);
}

void TfrmNTRIPSettings::FormCreate(QObject *) {
  const QString icon = QString::fromStdString(platform::ExeDir() + "TarvikNTRIP.ico");
  if (QFileInfo(icon).isFile())
    setWindowIcon(QIcon(icon));
  // Filled before LoadNtripSettings, which selects the saved port by its text.
  FillOutputPortList();
  client = new TTarvikNTRIPClient(this);
  // Each callback captures this; FormDestroy clears all four before deleting the client.
  client->OnStatus = [this](QObject *s, int state, const std::string &text) {
    ClientStatusChanged(s, state, text);
  };
  client->OnData = [this](QObject *s, const char *data, int length) {
    ScanBaseStation(s, data, length);
  };
  client->OnSourceTable = [this](QObject *s, const std::vector<std::string> &list) {
    ClientSourceTable(s, list);
  };
  client->OnLog = [this](QObject *s, const std::string &text) { ClientLog(s, text); };
  LoadProfileList();
  LoadNtripSettings();
  AddLogLine("Tarvik NTRIP Client initialized");
}

void TfrmNTRIPSettings::FormDestroy(QObject *) {
  // Without a client there is nothing to save or close, and a second call does nothing.
  if (!client)
    return;
  // The window is going away: nothing may leave its destructor.
  try {
    SaveNtripSettings();
  } catch (...) {
  }
  // Cleared before Disconnect, so nothing the disconnect reports can reach a window that is being
  // destroyed.
  client->OnStatus = nullptr;
  client->OnData = nullptr;
  client->OnSourceTable = nullptr;
  client->OnLog = nullptr;
  CloseOutputPort();
  client->Disconnect();
  delete client;
  client = nullptr;
}

void TfrmNTRIPSettings::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A show by the system, such as a restore, keeps the position; only a show by the program
  // centres it on the visible main window.
  if (event->spontaneous())
    return;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *main = qobject_cast<QMainWindow *>(top); main && main->isVisible()) {
      move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
      break;
    }
}

void TfrmNTRIPSettings::AddLogLine(const std::string &Text) {
  const std::string time = platform::FormatDateTime("hh:nn:ss", platform::Now());
  memoLog->appendPlainText(ansi(time + " " + Text));
  QTextDocument *document = memoLog->document();
  // Keeps at most 100 lines by removing the first block together with its line break, e.g. 101
  // blocks lead to one removal.
  while (document->blockCount() > 100) {
    QTextCursor cursor(document->firstBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
}

void TfrmNTRIPSettings::ClientLog(QObject *, const std::string &Text) { AddLogLine(Text); }

void TfrmNTRIPSettings::LoadNtripSettings() {
  // Restoring the check boxes runs their click actions; one of them saves the settings, which
  // must not write back the values not read yet (auto-connect would be lost).
  loading_ = true;
  try {
    // Load may throw; the catch clears loading_ before rethrowing, so later saves are not blocked
    // for good.
    const NtripSettingsValues v = NtripSettingsModel(IniPath).Load();
    edtServer->setText(ansi(v.Server));
    edtPort->setText(ansi(v.Port));
    edtUsername->setText(ansi(v.Username));
    edtPassword->setText(ansi(v.Password));
    // The saved mount point becomes the only item; the full list comes only from a source-table
    // fetch.
    if (!v.MountPoint.empty()) {
      boxMountpoint->addItem(ansi(v.MountPoint));
      boxMountpoint->setCurrentIndex(boxMountpoint->count() - 1);
    }
    if (v.UseManualPosition)
      rbManual->setChecked(true);
    else
      rbFromGPS->setChecked(true);
    edtLatitude->setText(ansi(v.Latitude));
    edtLongitude->setText(ansi(v.Longitude));
    // An exact, case-sensitive match; a saved port that no longer exists leaves item 0, the GPS
    // port.
    const int port =
        boxOutputPort->findText(ansi(v.OutputPort), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (port >= 0)
      boxOutputPort->setCurrentIndex(port);
    boxOutputBaud->setCurrentIndex(v.OutputBaud);
    // Port and baud are selected before this, because the check runs chkOutputPortClick, which
    // opens the port with them.
    chkOutputPort->setChecked(v.OutputEnabled);
    AutoConnectEnabled = v.AutoConnect;
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
  // Called outright because setChecked on a button that is already checked fires no toggled.
  UpdatePositionControls();
  // The connect itself waits for the first tick, after the window has been fully built.
  if (AutoConnectEnabled && !boxMountpoint->currentText().isEmpty()) {
    PendingAutoConnect = true;
    AddLogLine("Auto-connect enabled - will connect on startup");
  }
}

void TfrmNTRIPSettings::SaveNtripSettings() {
  // During a load the widgets still hold values that were not read, and saving them would
  // overwrite the file.
  if (loading_)
    return;
  NtripSettingsValues v;
  v.Server = ansi(edtServer->text());
  v.Port = ansi(edtPort->text());
  v.Username = ansi(edtUsername->text());
  v.Password = ansi(edtPassword->text());
  v.MountPoint = ansi(boxMountpoint->currentText());
  v.UseManualPosition = rbManual->isChecked();
  v.Latitude = ansi(edtLatitude->text());
  v.Longitude = ansi(edtLongitude->text());
  v.OutputPort = ansi(boxOutputPort->currentText());
  v.OutputBaud = boxOutputBaud->currentIndex();
  v.OutputEnabled = chkOutputPort->isChecked();
  // The only saved value that comes from a field rather than a widget.
  v.AutoConnect = AutoConnectEnabled;
  NtripSettingsModel(IniPath).Save(v);
}

void TfrmNTRIPSettings::UpdatePositionControls() {
  // Manual makes the fields editable with the Base colour; From GPS makes them read-only with the
  // Button colour.
  const bool manual = rbManual->isChecked();
  for (QLineEdit *edit : {edtLatitude, edtLongitude}) {
    edit->setReadOnly(!manual);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(manual ? QPalette::Base : QPalette::Button));
    edit->setPalette(palette);
  }
  if (client)
    client->UseManualPosition = manual;
}

void TfrmNTRIPSettings::rbFromGPSClick(QObject *) { UpdatePositionControls(); }
void TfrmNTRIPSettings::rbManualClick(QObject *) { UpdatePositionControls(); }

void TfrmNTRIPSettings::AttachGpsPort(int Handle, const std::string &PortName) {
  if (!client)
    return;
  client->SetSerialHandle(Handle);
  // Token 0 stands for no handle; the timer attaches a port only when its token differs from this
  // one.
  attachedGpsToken_ = Handle >= 0 ? platform::portTokenFor(Handle) : 0;
  AddLogLine("Serial port handle connected");
  if (!PortName.empty()) {
    GpsPortName = PortName;
    // Item 0 always stands for the GPS port and takes its name here.
    if (boxOutputPort->count() > 0)
      boxOutputPort->setItemText(0, ansi(PortName + " This Port (GPS)"));
  }
}

void TfrmNTRIPSettings::UpdatePositionFromGps(double Latitude, double Longitude, double Height) {
  // A manual position is never overwritten by the receiver.
  if (rbManual->isChecked())
    return;
  edtLatitude->setText(QString::fromStdString(platform::FormatFloat("0.00000000", Latitude)));
  edtLongitude->setText(QString::fromStdString(platform::FormatFloat("0.00000000", Longitude)));
  if (client)
    client->SetPosition(Latitude, Longitude, Height);
}

// Item 0 is "<New Profile>", so item i of the box matches ProfileLines[i - 1].
void TfrmNTRIPSettings::LoadProfileList() {
  boxProfile->clear();
  ProfileLines.clear();
  boxProfile->addItem(QStringLiteral("<New Profile>"));
  std::string unreadable;
  for (const NtripProfiles::Entry &entry : NtripProfiles(ProfilesPath).List(&unreadable)) {
    boxProfile->addItem(ansi(entry.Name));
    ProfileLines.push_back(entry.Line);
  }
  // The saved profiles are not lost, only not shown: the surveyor is told why.
  if (!unreadable.empty())
    AddLogLine("Profiles not loaded: " + platform::pathToAnsi(unreadable));
  // Setting the index emits no activated signal, so the fields are not filled from the profile
  // here.
  boxProfile->setCurrentIndex(boxProfile->count() > 1 ? 1 : 0);
}

void TfrmNTRIPSettings::boxProfileChange(QObject *) {
  const int item = boxProfile->currentIndex();
  // "<New Profile>" or an index beyond the list leaves the fields unchanged.
  if (item <= 0 || static_cast<std::size_t>(item) > ProfileLines.size())
    return;
  const NtripProfiles::Stored stored =
      NtripProfiles(ProfilesPath).Read(ProfileLines[static_cast<std::size_t>(item - 1)]);
  const NtripProfile &p = stored.Profile;
  // Only the parts the stored line carries are applied; the other fields keep their texts.
  if (stored.HasAccount) {
    edtServer->setText(ansi(p.Server));
    edtPort->setText(ansi(p.Port));
    edtUsername->setText(ansi(p.Username));
    edtPassword->setText(ansi(p.Password));
  }
  if (stored.HasPosition) {
    edtLatitude->setText(ansi(p.Latitude));
    edtLongitude->setText(ansi(p.Longitude));
  }
}

void TfrmNTRIPSettings::btnSaveProfileClick(QObject *) { SaveProfile(); }

void TfrmNTRIPSettings::SaveProfile() {
  NtripProfile profile;
  profile.Server = ansi(edtServer->text());
  profile.Port = ansi(edtPort->text());
  profile.Username = ansi(edtUsername->text());
  profile.Password = ansi(edtPassword->text());
  profile.Latitude = ansi(edtLatitude->text());
  profile.Longitude = ansi(edtLongitude->text());
  // The name is taken before the save so the profile can be selected again after the list reloads.
  const std::string name = profile.Name();
  try {
    NtripProfiles(ProfilesPath).Save(profile);
    AddLogLine("Profile saved: " + name);
  } catch (const std::exception &e) {
    // Why, in the words of the failure: a full disk, a folder at the name, a list too large.
    AddLogLine("Error saving profile: " + platform::pathToAnsi(e.what()));
  } catch (...) {
    AddLogLine("Error saving profile");
  }
  // The list reloads even after a failed save.
  LoadProfileList();
  const int item = boxProfile->findText(ansi(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (item >= 0)
    boxProfile->setCurrentIndex(item);
}

void TfrmNTRIPSettings::setFetchEnabled(bool enabled) {
  btnFetchSources->setEnabled(enabled);
  btnFetch->setEnabled(enabled);
}

void TfrmNTRIPSettings::btnFetchSourcesClick(QObject *) {
  // The fetch uses the fields as they stand, not the saved settings.
  client->CasterHost = ansi(edtServer->text());
  client->CasterPort = NtripSettingsModel::CasterPort(ansi(edtPort->text()));
  client->Username = ansi(edtUsername->text());
  client->Password = ansi(edtPassword->text());
  AddLogLine("Fetching source table...");
  setFetchEnabled(false);
  client->FetchSourceTable();
  // Without a caster address no connection starts and no status will give the buttons back.
  if (!client->Worker)
    setFetchEnabled(true);
}

void TfrmNTRIPSettings::ClientSourceTable(QObject *, const std::vector<std::string> &MountList) {
  // The list arrives with the buttons still disabled from the click; they are enabled again here.
  setFetchEnabled(true);
  boxMountpoint->clear();
  for (const std::string &mount : MountList)
    boxMountpoint->addItem(ansi(mount));
  if (boxMountpoint->count() > 0)
    boxMountpoint->setCurrentIndex(0);
  AddLogLine("Found " + std::to_string(MountList.size()) + " mount points");
}

void TfrmNTRIPSettings::btnConnectClick(QObject *) {
  // While a connection or a source-table fetch is under way the button reads "Connecting...":
  // a click calls it off, as "Disconnect" does for a stream. The caster may take its time, and
  // the surveyor must not have to wait for it.
  const bool connecting = client->Worker && client->ConnectionState == 1;
  if (client->Connected || connecting) {
    AddLogLine("Disconnecting (manual)...");
    // A manual disconnect turns off auto-connect for the next start and saves that at once.
    AutoConnectEnabled = false;
    SaveNtripSettings();
    // Cleared before Disconnect so the client does not reconnect by itself.
    client->AutoReconnect = false;
    client->Disconnect();
    btnConnect->setText(QStringLiteral("Connect"));
    if (connecting) {
      // No status follows a manual disconnect: the window must not go on saying "Connecting...".
      setWindowTitle(QString::fromLatin1(NtripSettingsModel::WindowCaption(0)));
      setFetchEnabled(true);
    }
    return;
  }
  if (boxMountpoint->currentText().isEmpty()) {
    AddLogLine("Please select a mountpoint first");
    return;
  }
  // Auto-connect is saved as it stands here; it becomes true only when the status reaches 3.
  SaveNtripSettings();
  client->CasterHost = ansi(edtServer->text());
  client->CasterPort = NtripSettingsModel::CasterPort(ansi(edtPort->text()));
  client->Username = ansi(edtUsername->text());
  client->Password = ansi(edtPassword->text());
  client->MountPoint = ansi(boxMountpoint->currentText());
  client->UseManualPosition = rbManual->isChecked();
  client->Latitude = NtripSettingsModel::Degrees(ansi(edtLatitude->text()));
  client->Longitude = NtripSettingsModel::Degrees(ansi(edtLongitude->text()));
  AddLogLine("Position: " + ansi(edtLatitude->text()) + ", " + ansi(edtLongitude->text()));
  AddLogLine("Connecting to " + client->CasterHost + ":" + std::to_string(client->CasterPort) +
             "/" + client->MountPoint);
  client->AutoReconnect = true;
  client->Connect();
  btnConnect->setText(QStringLiteral("Disconnect"));
}

void TfrmNTRIPSettings::ClientStatusChanged(QObject *, int State, const std::string &) {
  // In states 0 and 4 the fetch buttons come back; if state 3 had been seen before, the hidden
  // window shows itself once.
  if (State == 0 || State == 4) {
    setFetchEnabled(true);
    if (WasReceiving) {
      WasReceiving = false;
      if (!isVisible()) {
        show();
        AddLogLine("Connection lost - showing NTRIP settings");
      }
    }
  }
  if (State == 3) {
    // The first time state 3 is reached, auto-connect is turned on and saved.
    WasReceiving = true;
    if (!AutoConnectEnabled) {
      AutoConnectEnabled = true;
      SaveNtripSettings();
      AddLogLine("Auto-connect enabled for next startup");
    }
  }
  const std::string button = NtripSettingsModel::ConnectButtonText(State);
  // An empty text leaves both the button and the caption as they are.
  if (!button.empty()) {
    btnConnect->setText(QString::fromLatin1(button));
    setWindowTitle(QString::fromLatin1(NtripSettingsModel::WindowCaption(State)));
  }
}

void TfrmNTRIPSettings::tmrUpdateTimer(QObject *) {
  if (!client)
    return;
  // A GPS port opened (or reopened) since the client was last given one takes the corrections.
  if (GpsPort && GpsPort->PortOpen && GpsPort->PortHandle >= 0) {
    const platform::PortToken token = platform::portTokenFor(GpsPort->PortHandle);
    if (token != 0 && token != attachedGpsToken_)
      AttachGpsPort(GpsPort->PortHandle, GpsPort->PortNameFromNumber(GpsPort->PortNumber));
  }
  // Runs once, on the first tick after a load that asked for it, by the same path as a click.
  if (PendingAutoConnect) {
    PendingAutoConnect = false;
    if (!client->Connected) {
      AddLogLine("Auto-reconnecting...");
      btnConnectClick(btnConnect);
    }
  }
  // Checked only after data had been received and while connected; a window hidden again is shown
  // again on the next overdue tick.
  if (WasReceiving && client->Connected &&
      NtripSettingsModel::DataOverdue(monotonicNow(), LastDataTime) && !isVisible()) {
    show();
    AddLogLine("No data received for 30 seconds - showing NTRIP settings");
  }
  lblBytesReceivedValue->setText(
      QString::fromStdString(NtripSettingsModel::CounterText(client->BytesReceived)));
  lblBytesSentValue->setText(
      QString::fromStdString(NtripSettingsModel::CounterText(client->BytesSent)));
  pbProgress->setValue(NtripSettingsModel::ProgressValue(client->BytesReceived));
}

void TfrmNTRIPSettings::FillOutputPortList() {
  boxOutputPort->clear();
  // Item 0 sends the corrections to the GPS port through the client itself.
  boxOutputPort->addItem(QStringLiteral("This port (GPS)"));
  for (const std::string &port : platform::listComPorts())
    boxOutputPort->addItem(ansi(port));
  boxOutputPort->setCurrentIndex(0);
}

void TfrmNTRIPSettings::chkOutputPortClick(QObject *) {
  if (chkOutputPort->isChecked())
    OpenOutputPort();
  else
    CloseOutputPort();
  // A save here is skipped during a load.
  SaveNtripSettings();
}

void TfrmNTRIPSettings::OpenOutputPort() {
  if (OutputActive)
    CloseOutputPort();
  const int item = boxOutputPort->currentIndex();
  if (item < 0) {
    AddLogLine("No output port selected");
    chkOutputPort->setChecked(false);
    return;
  }
  // No separate port is opened: the client forwards to the GPS port.
  if (item == 0) {
    OutputActive = true;
    client->ForwardToSerial = true;
    AddLogLine("Output enabled: Using GPS input port");
    return;
  }
  // For any other port, the client stops forwarding and ScanBaseStation writes the data through
  // OutputSerial.
  client->ForwardToSerial = false;
  const NtripOutputOpening opening = openNtripOutputPort(
      OutputSerial, ansi(boxOutputPort->currentText()), boxOutputBaud->currentIndex());
  AddLogLine(opening.LogLine);
  if (!opening.Opened) {
    // Unchecking fires toggled at once, so chkOutputPortClick runs CloseOutputPort and saves
    // before this returns.
    chkOutputPort->setChecked(false);
    return;
  }
  OutputActive = true;
}

void TfrmNTRIPSettings::CloseOutputPort() {
  if (OutputSerial.isOpen()) {
    OutputSerial.close();
    AddLogLine("Output port closed");
  }
  OutputActive = false;
  // With no output port of its own, corrections go back to the GPS port.
  if (client)
    client->ForwardToSerial = true;
}

void TfrmNTRIPSettings::WriteOutputPort(const char *Data, int Length) {
  // Item 0 is served by the client, so only another port is written here.
  if (OutputActive && boxOutputPort->currentIndex() != 0 && OutputSerial.isOpen() && Length > 0)
    OutputSerial.write(Data, static_cast<std::size_t>(Length));
}

void TfrmNTRIPSettings::ScanBaseStation(QObject *, const char *Data, int Length) {
  // Any callback, even one with no bytes, counts as data for the overdue check.
  LastDataTime = monotonicNow();
  if (OutputActive && OutputSerial.isOpen())
    WriteOutputPort(Data, Length);
  if (Length <= 0)
    return;
  // Each station that newBaseStations finds in this chunk is logged and noted as an event.
  for (const NtripBaseStation &station :
       newBaseStations(LastBaseStation, std::string_view(Data, static_cast<std::size_t>(Length)))) {
    AddLogLine(baseStationLogLine(station));
    noteBaseStationEvent(station);
  }
}

void TfrmNTRIPSettings::chkShowLogClick(QObject *) { memoLog->setVisible(chkShowLog->isChecked()); }

void TfrmNTRIPSettings::btnCloseClick(QObject *) { close(); }

std::string TfrmNTRIPSettings::RtcmMessageName(int Number) const {
  return positioning::rtcmMessageName(Number);
}

void TfrmNTRIPSettings::Button1Click(QObject *) {
  // One copy, taken under the client's lock, serves the whole analysis.
  const std::string bytes = client ? client->RecentData() : std::string();
  // Fewer than 6 bytes is too little to analyse.
  if (!client || bytes.size() < 6) {
    AddLogLine("No RTCM data to parse");
    return;
  }
  // The report window is made once and owned by ownReport_ as a top-level window.
  if (!fRTCMParsing) {
    ownReport_ = std::make_unique<TfRTCMParsing>(nullptr);
    fRTCMParsing = ownReport_.get();
  }
  fRTCMParsing->ClearReport();
  fRTCMParsing->show();

  // The position sent to the analysis is the client's current one, manual or from GPS.
  const NtripSettingsModel::AnalyserRun run = NtripSettingsModel::Analyse(
      bytes, client->Latitude, client->Longitude, client->Height, client->UseManualPosition);
  for (const std::string &line : run.Report)
    fRTCMParsing->AddReportLine(line);

  const positioning::RtcmAnalysis &analysis = run.Analysis;
  if (!analysis.PositionValid)
    return;
  const BaseStation found{analysis.StationId, analysis.Latitude, analysis.Longitude,
                          analysis.Height};
  // A newly found station is logged and kept as LastBaseStation, the same value ScanBaseStation
  // passes to newBaseStations.
  if (analysedBaseStationIsNew(LastBaseStation, found)) {
    AddLogLine(baseStationLogLine(found));
    LastBaseStation = found;
  }
}
