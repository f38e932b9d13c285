// The NTRIP client against a scripted caster on a loopback socket: request bytes, answers,
// status reports, GGA uploads, retries, the recent-data buffer, and stopping at any moment.
#include "CaseNames.h"
#include "NtripTestPeers.h"
#include "platform/Abort.h"
#include "positioning/NtripResponse.h"

#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace ntriptest;
using Statuses = std::vector<std::pair<int, std::string>>;

// Requests are compared byte for byte with expected text, so every expected request must contain
// exactly this header line.
const std::string userAgent = "User-Agent: NTRIP TarvikNTRIPClient/1.0\r\n";

// A correction stream with every byte value, NUL included.
std::string pattern(std::size_t size, int seed = 0) {
  // With seed 0 the bytes run 0, 7, 14, …. Since 7 shares no factor with 256, any 256 consecutive
  // bytes hold each value once, NUL included. A different seed shifts the sequence, so two streams
  // can be told apart.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 256);
  return bytes;
}

class NtripClient : public ::testing::Test {
protected:
  // The recorder attaches first so it catches the first event. AutoReconnect starts off, so a
  // closed connection starts no retry unless a test asks for one. The 5 s socket time-out keeps a
  // stuck case from hanging.
  NtripClient() {
    recorder.attach(client);
    client.CasterHost = "127.0.0.1";
    client.MountPoint = "MP1";
    client.AutoReconnect = false;
    client.socketTimeoutMs = 5000;
  }

  void connectTo(const ScriptedCaster &caster) {
    client.CasterPort = caster.port();
    client.Connect();
  }
  std::string connecting(const ScriptedCaster &caster) const {
    return "Connecting to 127.0.0.1:" + std::to_string(caster.port());
  }
  // Worker reports reach the recorder only while Qt events are processed, so a wait processes
  // events until the condition holds or the time-out passes, 10 s by default.
  bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout = 10s) {
    return testsupport::processEventsUntil(done, timeout);
  }

  TTarvikNTRIPClient client{nullptr};
  Recorder recorder;
};

struct RequestCase {
  std::string user, password, mount, expected;
};

TEST_F(NtripClient, SendsTheVersionOneRequestWithOptionalBasicAuthentication) {
  const RequestCase cases[] = {
      {"", "", "MP1", "GET /MP1 HTTP/1.0\r\n" + userAgent + "\r\n"},
      {"", "secret", "MP1", "GET /MP1 HTTP/1.0\r\n" + userAgent + "\r\n"},
      {"user", "pass", "MP1",
       "GET /MP1 HTTP/1.0\r\n" + userAgent + "Authorization: Basic dXNlcjpwYXNz\r\n\r\n"},
      {"user", "", "RTCM3_X",
       "GET /RTCM3_X HTTP/1.0\r\n" + userAgent + "Authorization: Basic dXNlcjo=\r\n\r\n"},
      {"user", "pass", "",
       "GET / HTTP/1.0\r\n" + userAgent + "Authorization: Basic dXNlcjpwYXNz\r\n\r\n"},
  };
  // The script only reads the request and returns, which closes the connection, so each Connect
  // ends in one disconnect. waitForDisconnected(n + 1) counts these across rows, and
  // caster.received(n) is the n-th connection's request. The rows show three things: a password
  // without a user name sends no Authorization line, a user name with an empty password still
  // sends one, and an empty mount point asks for "/".
  ScriptedCaster caster([](PeerConnection &c, int) { c.request(); });
  int n = 0;
  for (const RequestCase &c : cases) {
    client.Username = c.user;
    client.Password = c.password;
    client.MountPoint = c.mount;
    connectTo(caster);
    ASSERT_TRUE(recorder.waitForDisconnected(n + 1)) << c.expected;
    EXPECT_EQ(caster.received(n), c.expected);
    ++n;
  }
}

TEST_F(NtripClient, IcyAnswerWithDataInTheSamePacketGivesTheFirstChunkAndOneGga) {
  // The stream itself holds CR LF CR LF: it must not be taken for the end of a header.
  const std::string stream = pattern(1000) + "\r\n\r\n" + pattern(500, 3);
  // release holds the caster's connection open until the checks have run. It is atomic because the
  // caster script reads it while the test thread sets it.
  std::atomic<bool> release{false};
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n" + stream);
    c.readUntil([&](const std::string &) { return release.load(); }, 10s);
  });
  // -33.5 becomes "3330.0000,S", since half a degree is 30 minutes. 151.25 becomes "15115.0000,E",
  // since a quarter degree is 15 minutes. The height prints as 12.0.
  client.SetPosition(-33.5, 151.25, 12);
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return recorder.hasStatus(3, "Receiving correction data"); }));
  ASSERT_TRUE(waitFor([&] { return ggaSentences(caster.received(0)).size() == 1; }));
  EXPECT_EQ(recorder.data, stream);
  EXPECT_EQ(recorder.statuses, (Statuses{{1, connecting(caster)},
                                         {2, "Connected to MP1"},
                                         {3, "Receiving correction data"}}));
  EXPECT_TRUE(client.Connected);
  EXPECT_EQ(client.ConnectionState, 3);
  EXPECT_EQ(client.BytesReceived, static_cast<int>(stream.size()));
  const std::string gga = ggaSentences(caster.received(0))[0];
  EXPECT_NE(gga.find(",3330.0000,S,15115.0000,E,1,10,1.0,12.0,M,0.0,M,,*"), std::string::npos);
  // Sentences from ggaSentences carry no CR LF. The checksum covers the gga.size() - 4 characters
  // from index 1, between "$" and "*". BytesSent adds the 2 line-end bytes to the sentence length.
  EXPECT_EQ(gga.substr(gga.size() - 2),
            TTarvikNTRIPClient::NmeaChecksum(gga.substr(1, gga.size() - 4)));
  EXPECT_EQ(client.BytesSent, static_cast<int>(gga.size() + 2));
  // Releasing the caster ends its script. The close is then reported once as "Connection closed",
  // followed by "Disconnected".
  release = true;
  ASSERT_TRUE(recorder.waitForDisconnected());
  EXPECT_EQ(recorder.statuses.back(), (std::pair<int, std::string>{0, "Disconnected"}));
  EXPECT_EQ(recorder.countStatus(0, "Connection closed"), 1);
  EXPECT_FALSE(client.Connected);
}

TEST_F(NtripClient, HttpHeaderSplitOverManyPacketsIsCollectedBeforeTheData) {
  const std::string stream = pattern(300);
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    // The answer arrives in small pieces, so the header's end is spread over several reads and
    // must be pieced together.
    c.sendInPieces(
        "HTTP/1.1 200 OK\r\nServer: scripted\r\nContent-Type: gnss/data\r\n\r\n" + stream, 3);
  });
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected());
  // The recorded data must equal the stream exactly, with no header byte leaking into it.
  EXPECT_EQ(recorder.data, stream);
  EXPECT_EQ(recorder.statuses.front(), (std::pair<int, std::string>{1, connecting(caster)}));
  EXPECT_EQ(recorder.countStatus(2, "Connected to MP1"), 1);
  EXPECT_EQ(recorder.countStatus(3, "Receiving correction data"), 1);
  EXPECT_EQ(client.BytesReceived, static_cast<int>(stream.size()));
}

// One answer that ends in a rejection. name labels the test case, answer holds the raw bytes sent,
// status is the text expected with state 4, and log is the extra line expected, if any.
struct RejectionCase {
  const char *name;
  std::string answer;
  std::string status;
  std::string log; // an extra log line, when there is one
};

class NtripRejection : public NtripClient, public ::testing::WithParamInterface<RejectionCase> {};

TEST_P(NtripRejection, ReportsTheReasonThenDisconnected) {
  const RejectionCase &c = GetParam();
  ScriptedCaster caster([&](PeerConnection &peer, int) {
    peer.request();
    peer.send(c.answer);
    // When an answer is longer than ntripHeaderLimit, the client stops reading, so the script
    // waits for the client to close instead of closing first.
    if (c.answer.size() > positioning::ntripHeaderLimit)
      peer.waitForClose(); // the client gives up, not the caster
  });
  // AutoReconnect is on so that the timer check below shows a rejection scheduling a retry.
  client.AutoReconnect = true;
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected()) << c.name;
  // A rejected request is retried, unlike a caster that cannot be reached.
  EXPECT_TRUE(client.ReconnectTimer->isActive()) << c.name;
  // The status goes straight from connecting to the rejection: no state 2 is reported and no data
  // reaches the recorder.
  EXPECT_EQ(recorder.statuses,
            (Statuses{{1, connecting(caster)}, {4, c.status}, {0, "Disconnected"}}))
      << c.name;
  if (!c.log.empty()) {
    EXPECT_TRUE(recorder.hasLog(c.log)) << c.name;
  }
  EXPECT_TRUE(recorder.data.empty());
  EXPECT_FALSE(client.Connected);
  EXPECT_EQ(client.ConnectionState, 0);
}

// The garbage row expects its control bytes written as \xNN escapes in the log. The row without an
// end sends 40 KiB after the status line, so the header never ends, and the log keeps only the
// status line.
INSTANTIATE_TEST_SUITE_P(
    Answers, NtripRejection,
    ::testing::Values(
        RejectionCase{"401", "HTTP/1.0 401 Unauthorized\r\n\r\n",
                      "401 - Invalid username or password", ""},
        RejectionCase{"401 without blank line", "HTTP/1.0 401 Unauthorized\r\n",
                      "401 - Invalid username or password", ""},
        RejectionCase{"404", "HTTP/1.1 404 Not Found\r\nServer: x\r\n\r\n",
                      "404 - Mount point not found: MP1", ""},
        RejectionCase{"403", "HTTP/1.1 403 Forbidden\r\n\r\n", "403 - Access forbidden", ""},
        RejectionCase{"unknown status", "HTTP/1.1 500 Internal Server Error\r\nA: b\r\n\r\n",
                      "Unknown server response",
                      "Server response: HTTP/1.1 500 Internal Server Error"},
        RejectionCase{"garbage", std::string("\x16\x03\x01\x00garbage", 11),
                      "Unknown server response", "Server response: \\x16\\x03\\x01\\x00garbage"},
        RejectionCase{"header without end", "HTTP/1.1 200 OK\r\n" + std::string(40 * 1024, 'x'),
                      "Unknown server response", "Server response: HTTP/1.1 200 OK"}),
    [](const auto &info) { return testsupport::caseName(info.param.name); });

TEST_F(NtripClient, AFloodOfBinaryIsLoggedAsAShortPrintableExcerpt) {
  ScriptedCaster caster([](PeerConnection &c, int) {
    c.request();
    // The bytes i % 251 start 0, 1, 2, 3 and include many unprintable values. The log must show
    // them escaped, in printable ASCII only and at most 400 characters, with "... (" marking that
    // the excerpt was cut.
    std::string flood(40 * 1024, '\0');
    for (std::size_t i = 0; i < flood.size(); ++i)
      flood[i] = static_cast<char>(i % 251);
    c.send(flood);
    c.waitForClose();
  });
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected());
  EXPECT_TRUE(recorder.hasStatus(4, "Unknown server response"));
  const auto line = std::find_if(recorder.logs.begin(), recorder.logs.end(),
                                 [](const auto &l) { return l.starts_with("Server response: "); });
  ASSERT_NE(line, recorder.logs.end());
  EXPECT_LE(line->size(), 400u);
  EXPECT_TRUE(line->starts_with("Server response: \\x00\\x01\\x02\\x03")) << *line;
  EXPECT_TRUE(std::all_of(line->begin(), line->end(), [](char ch) {
    return ch >= 0x20 && ch < 0x7F;
  })) << *line;
  EXPECT_NE(line->find("... ("), std::string::npos) << *line;
}

TEST_F(NtripClient, AHeaderTrickledByteByByteMeetsOneDeadline) {
  // Every byte comes well within the receive time-out, so only a deadline for the whole header
  // ends the wait; the caster would go on for 20 s.
  ScriptedCaster caster([](PeerConnection &c, int) {
    c.request();
    // After the first part of the header, one byte follows every 100 ms, up to 200 bytes or 20 s
    // in all. The loop ends early when a send fails or the client closes.
    c.send("HTTP/1.1 200 OK\r\nX-Pad: ");
    for (int i = 0; i < 200; ++i)
      if (!c.send("a") || c.waitForClose(100ms))
        break;
  });
  // 600 ms is far above the 100 ms gap, so the receive time-out never fires. Only the header
  // deadline ends the wait, and the log's "within 600 ms" shows it uses the same setting.
  client.socketTimeoutMs = 600;
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected());
  // No state 2 appears, because the header never completed.
  EXPECT_EQ(recorder.statuses,
            (Statuses{{1, connecting(caster)}, {0, "Connection closed"}, {0, "Disconnected"}}));
  EXPECT_TRUE(recorder.hasLog("No complete answer from the caster within 600 ms"));
  EXPECT_FALSE(client.Connected);
}

TEST_F(NtripClient, FetchesASourceTableSpreadOverPacketsWithoutRetry) {
  const std::string table =
      "STR;MP1;Here;RTCM 3.2;1005(10);2;GPS;NET;DEU;50.1;8.6;0;0;x;none;B;N;0;\r\n"
      "CAS;caster.example;2101;Example;;0;DEU;50;8;\r\n"
      "STR;MP2;There;RTCM 3.3;;\r\n"
      "STR;broken\r\n"
      "ENDSOURCETABLE\r\n";
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    // Only the STR lines for MP1 and MP2 become mount points. The CAS line and the short
    // "STR;broken" line are left out.
    c.sendInPieces("SOURCETABLE 200 OK\r\nServer: scripted\r\n\r\n" + table, 17);
    c.waitForClose();
  });
  // With AutoReconnect set and MountPoint set to MP9, the test shows that a fetch asks for "/"
  // whatever the mount point is, and that it turns AutoReconnect off, so no retry follows.
  client.AutoReconnect = true;
  client.MountPoint = "MP9";
  client.CasterPort = caster.port();
  client.FetchSourceTable();
  ASSERT_TRUE(recorder.waitForDisconnected());
  EXPECT_EQ(caster.received(0), "GET / HTTP/1.0\r\n" + userAgent + "\r\n");
  EXPECT_EQ(recorder.sourceTables, 1);
  EXPECT_EQ(recorder.mounts, (std::vector<std::string>{"MP1", "MP2"}));
  EXPECT_EQ(client.MountList, recorder.mounts);
  EXPECT_TRUE(recorder.hasLog("Source table parsed: 2 mount points"));
  // A fetch reports no state 2, only connecting and then disconnected.
  EXPECT_EQ(recorder.statuses, (Statuses{{1, connecting(caster)}, {0, "Disconnected"}}));
  EXPECT_FALSE(client.AutoReconnect);
  EXPECT_FALSE(client.ReconnectTimer->isActive());
}

TEST_F(NtripClient, SourceTableThatNeverEndsIsCut) {
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("SOURCETABLE 200 OK\r\n\r\n");
    const std::string lines = [] {
      std::string s;
      while (s.size() < 64 * 1024)
        s += "STR;MOUNT;Somewhere;RTCM 3.2;;2;GPS;NET;DEU;0;0;0;0;none;B;N;0;\r\n";
      return s;
    }();
    std::size_t sent = 0;
    // The script keeps sending copies of about 64 KiB of STR lines. It stops when twice
    // ntripSourceTableLimit has gone out, or when a send fails after the client has closed.
    while (sent < 2 * positioning::ntripSourceTableLimit && c.send(lines))
      sent += lines.size();
  });
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected());
  EXPECT_EQ(recorder.statuses, (Statuses{{1, connecting(caster)},
                                         {4, "Source table larger than 4 MB: not read"},
                                         {0, "Disconnected"}}));
  EXPECT_EQ(recorder.sourceTables, 0);
}

// After a good header the table itself comes one byte at a time, each well within the receive
// time-out: only the table's own deadline ends the wait (the caster would go on for a minute).
TEST_F(NtripClient, ASourceTableTrickledByteByByteMeetsItsDeadline) {
  ScriptedCaster caster([](PeerConnection &c, int) {
    c.request();
    c.send("SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n");
    const std::string table = "STR;MP1;Here;RTCM 3.2;;2;GPS;NET;DEU;50.1;8.6;0;0;x;none;B;N;0;\r\n"
                              "ENDSOURCETABLE\r\n";
    // One table byte follows every 500 ms. The loop stops when a send fails or the client closes.
    for (std::size_t i = 0; i < table.size(); ++i)
      if (!c.send(table.substr(i, 1)) || c.waitForClose(500ms))
        break;
  });
  // The 1500 ms socket time-out stays above each 500 ms gap, so only the 700 ms table deadline
  // ends the fetch, and no retry timer starts.
  client.socketTimeoutMs = 1500;
  client.sourceTableTimeoutMs = 700;
  client.CasterPort = caster.port();
  client.FetchSourceTable();
  ASSERT_TRUE(recorder.waitForDisconnected());
  EXPECT_EQ(recorder.statuses,
            (Statuses{{1, connecting(caster)}, {0, "Connection closed"}, {0, "Disconnected"}}));
  EXPECT_TRUE(recorder.hasLog("No complete source table from the caster within 700 ms"));
  EXPECT_EQ(recorder.sourceTables, 0);
  EXPECT_FALSE(client.ReconnectTimer->isActive());
}

// A fetch under way is called off at once, whatever the caster does next.
TEST_F(NtripClient, AFetchUnderWayIsCalledOffByDisconnect) {
  std::atomic<bool> clientLeft{false};
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("SOURCETABLE 200 OK\r\n\r\nSTR;MP1;");
    // clientLeft records whether the client closed within 20 s. It is atomic because the script
    // sets it while the test thread reads it.
    clientLeft = c.waitForClose(20s);
  });
  client.CasterPort = caster.port();
  client.FetchSourceTable();
  // The first wait makes sure the request has reached the caster. The second makes sure the
  // connecting status is recorded, so Disconnect hits a fetch that is under way.
  ASSERT_TRUE(waitFor([&] { return caster.received(0).find("\r\n\r\n") != std::string::npos; }));
  ASSERT_TRUE(waitFor([&] { return client.ConnectionState == 1 && !recorder.statuses.empty(); }));
  // Disconnect returns with the worker gone and state 0 at once. Once the caster has seen the
  // close and queued events are processed, the recorder still holds only the connecting status, so
  // nothing the worker had pending is delivered.
  client.Disconnect();
  EXPECT_FALSE(client.Worker);
  EXPECT_EQ(client.ConnectionState, 0);
  ASSERT_TRUE(waitFor([&] { return clientLeft.load(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.statuses, (Statuses{{1, connecting(caster)}}));
  EXPECT_EQ(recorder.sourceTables, 0);
}

TEST_F(NtripClient, SourceTableCutShortIsDropped) {
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    // The table has no ENDSOURCETABLE line before the caster closes, so the lines already received
    // are never reported as a table.
    c.send("SOURCETABLE 200 OK\r\n\r\nSTR;MP1;x;\r\n");
  });
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected());
  EXPECT_EQ(recorder.statuses,
            (Statuses{{1, connecting(caster)}, {0, "Connection closed"}, {0, "Disconnected"}}));
  EXPECT_EQ(recorder.sourceTables, 0);
}

TEST_F(NtripClient, SilentCasterIsDroppedAfterTheReceiveTimeOut) {
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n");
    c.waitForClose(20s);
  });
  // 300 ms of silence after the ICY answer ends a connection that was already reported as
  // connected.
  client.socketTimeoutMs = 300;
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected());
  EXPECT_EQ(recorder.statuses, (Statuses{{1, connecting(caster)},
                                         {2, "Connected to MP1"},
                                         {0, "Connection closed"},
                                         {0, "Disconnected"}}));
  // Why it was closed, before the status says that it was.
  const auto why = std::find(recorder.logs.begin(), recorder.logs.end(),
                             "No correction data from the caster within 300 ms");
  ASSERT_NE(why, recorder.logs.end());
  EXPECT_EQ(*(why + 1), "Connection closed");
}

// A caster that stops before its answer is whole: the log says why, right before the status
// says the connection closed. The table's own deadline (a minute) is far off, so only the receive
// time-out or the close ends the wait.
struct UnfinishedAnswerCase {
  // name labels the case in the trace, and sent is what the caster writes. close chooses between
  // closing afterwards and staying silent for 20 s. reason is the log line expected right before
  // "Connection closed".
  std::string name, sent;
  bool close;
  std::string reason;
};

TEST_F(NtripClient, AnAnswerLeftUnfinishedIsClosedWithItsReason) {
  const UnfinishedAnswerCase cases[] = {
      {"TableHeaderThenSilence", "SOURCETABLE 200 OK\r\nServer: x\r\n\r\n", false,
       "No source table data from the caster within 300 ms"},
      {"HalfATableThenSilence", "SOURCETABLE 200 OK\r\n\r\nSTR;MP1;x;\r\n", false,
       "No source table data from the caster within 300 ms"},
      {"HalfATableThenClose", "SOURCETABLE 200 OK\r\n\r\nSTR;MP1;x;\r\n", true,
       "The caster closed the connection before the end of the source table"},
      {"HalfAHeaderThenClose", "HTTP/1.1 200 OK\r\nX-Pad: a", true,
       "The caster closed the connection before its answer was complete"},
  };
  client.socketTimeoutMs = 300;
  for (const UnfinishedAnswerCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The shared recorder is cleared so each case starts empty; each case gets its own caster and
    // port.
    recorder.statuses.clear();
    recorder.logs.clear();
    ScriptedCaster caster([&](PeerConnection &peer, int) {
      peer.request();
      peer.send(c.sent);
      if (!c.close)
        peer.waitForClose(20s);
    });
    client.CasterPort = caster.port();
    // Every case goes through FetchSourceTable, even the one answered with an HTTP header.
    client.FetchSourceTable();
    ASSERT_TRUE(recorder.waitForDisconnected());
    EXPECT_EQ(recorder.statuses,
              (Statuses{{1, connecting(caster)}, {0, "Connection closed"}, {0, "Disconnected"}}));
    const auto why = std::find(recorder.logs.begin(), recorder.logs.end(), c.reason);
    ASSERT_NE(why, recorder.logs.end()) << testing::PrintToString(recorder.logs);
    ASSERT_NE(why + 1, recorder.logs.end());
    EXPECT_EQ(*(why + 1), "Connection closed");
    EXPECT_EQ(recorder.sourceTables, 0);
  }
}

// A second fetch's log begins with its own attempt; the first one's end was already logged.
TEST_F(NtripClient, ANewFetchLogsNoStrayDisconnect) {
  ScriptedCaster caster([](PeerConnection &c, int) {
    c.request();
    c.send("SOURCETABLE 200 OK\r\n\r\nSTR;MP1;x;\r\nENDSOURCETABLE\r\n");
    c.waitForClose();
  });
  client.CasterPort = caster.port();
  client.FetchSourceTable();
  ASSERT_TRUE(recorder.waitForDisconnected());
  // before marks where the second fetch's log lines begin.
  const std::size_t before = recorder.logs.size();
  recorder.statuses.clear();
  client.FetchSourceTable();
  ASSERT_TRUE(recorder.waitForDisconnected());
  ASSERT_GT(recorder.logs.size(), before);
  EXPECT_EQ(recorder.logs[before], connecting(caster));
  // Only one "Disconnected" may appear among the second fetch's lines.
  EXPECT_EQ(std::count(recorder.logs.begin() + std::ptrdiff_t(before), recorder.logs.end(),
                       "Disconnected"),
            1);
  EXPECT_EQ(recorder.sourceTables, 2);
}

TEST_F(NtripClient, ConnectionFailuresReportAnErrorAndNeverRetry) {
  const std::pair<std::string, std::string> cases[] = {
      {"127.0.0.1", "Failed to connect to 127.0.0.1"},
      {"nonexistent.invalid", "Failed to resolve host: nonexistent.invalid"},
  };
  // With a 10 ms retry interval, any retry would start almost at once, which gives the
  // inactive-timer check below its meaning.
  client.ReconnectTimer->setInterval(10);
  for (const auto &[host, status] : cases) {
    recorder.statuses.clear();
    client.CasterHost = host;
    client.CasterPort = unusedPort();
    client.AutoReconnect = true;
    client.Connect();
    ASSERT_TRUE(waitFor([&] { return recorder.statuses.size() >= 2; })) << host;
    client.Worker->WaitFor(); // ends without a further report
    // Processing events delivers any queued report before the statuses are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.statuses,
              (Statuses{{1, "Connecting to " + host + ":" + std::to_string(client.CasterPort)},
                        {4, status}}));
    EXPECT_EQ(client.ConnectionState, 4);
    EXPECT_FALSE(client.ReconnectTimer->isActive());
  }
}

TEST_F(NtripClient, EmptyCasterAddressIsOnlyLogged) {
  // With an empty host, Connect only logs: no worker starts and no status is reported, even after
  // events are processed.
  client.CasterHost.clear();
  client.Connect();
  EXPECT_TRUE(recorder.hasLog("Error: Caster address is empty"));
  EXPECT_FALSE(client.Worker);
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.statuses.empty());
}

TEST_F(NtripClient, ConnectWithoutAddressStillEndsTheRunningConnection) {
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n");
    c.waitForClose();
  });
  client.AutoReconnect = true;
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return client.Connected.load(); }));
  // A Connect with no host still ends the running connection, logging "Disconnected" before the
  // error. Unlike Disconnect, it leaves AutoReconnect set.
  client.CasterHost.clear();
  client.Connect();
  EXPECT_FALSE(client.Worker);
  EXPECT_FALSE(client.Connected);
  EXPECT_EQ(client.ConnectionState, 0);
  EXPECT_TRUE(client.AutoReconnect);
  EXPECT_EQ(std::vector<std::string>(recorder.logs.end() - 2, recorder.logs.end()),
            (std::vector<std::string>{"Disconnected", "Error: Caster address is empty"}));
}

TEST_F(NtripClient, LogsConnectAndDisconnect) {
  ScriptedCaster caster([&](PeerConnection &c, int) { c.request(); });
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected());
  client.Disconnect();
  const std::string connectLog = "Connecting to 127.0.0.1:" + std::to_string(caster.port());
  // The attempt is logged once, as the worker's status, then why and that the connection ended.
  EXPECT_EQ(recorder.logs, (std::vector<std::string>{
                               connectLog, "The caster closed the connection without an answer",
                               "Connection closed", "Disconnected", "Disconnected"}));
  // Setting the serial handle leaves a log line, even for -1.
  client.SetSerialHandle(-1);
  EXPECT_EQ(recorder.logs.back(), "Serial port handle set");
}

// Answers the first `accepted` connection numbers with a stream that then ends; the others close
// at once without a word.
ScriptedCaster::Script acceptOnly(std::vector<int> accepted) {
  // Connection numbers start at 0. An accepted connection gets an ICY answer and 100 bytes, and
  // the script then returns, which closes it. Every other connection is closed right after its
  // request, with no answer.
  return [accepted](PeerConnection &c, int number) {
    c.request();
    if (std::find(accepted.begin(), accepted.end(), number) != accepted.end())
      c.send("ICY 200 OK\r\n" + pattern(100));
  };
}

TEST_F(NtripClient, RetriesUpToTheLimitAfterAStreamDrops) {
  ScriptedCaster caster(acceptOnly({0}));
  // Connection 0 streams and then drops. Retries 1/3 to 3/3 meet silent closes on connections 1 to
  // 3. After the third, ReconnectCount is 3, the caster has seen 4 connections and no timer runs.
  client.ReconnectTimer->setInterval(200);
  client.MaxReconnect = 3;
  client.AutoReconnect = true;
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected(4));
  EXPECT_FALSE(client.ReconnectTimer->isActive());
  EXPECT_EQ(caster.connections(), 4);
  EXPECT_EQ(client.ReconnectCount, 3);
  EXPECT_TRUE(recorder.hasLog("Reconnect attempt 1/3"));
  EXPECT_TRUE(recorder.hasLog("Reconnect attempt 3/3"));
  EXPECT_FALSE(recorder.hasLog("Reconnect attempt 4/3"));
}

TEST_F(NtripClient, AnAcceptedStreamRestartsTheRetryCount) {
  // Connection 0 streams and drops. Retries 1/2 and 2/2 reach connections 1 and 2. Connection 2
  // streams again, which restarts the count, so retries 1/2 and 2/2 follow on connections 3 and 4.
  // After 5 connections the limit stops it.
  ScriptedCaster caster(acceptOnly({0, 2}));
  client.ReconnectTimer->setInterval(200);
  client.MaxReconnect = 2;
  client.AutoReconnect = true;
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected(5));
  EXPECT_FALSE(client.ReconnectTimer->isActive());
  EXPECT_EQ(caster.connections(), 5);
  std::vector<std::string> attempts;
  for (const std::string &line : recorder.logs)
    if (line.starts_with("Reconnect attempt"))
      attempts.push_back(line);
  EXPECT_EQ(attempts, (std::vector<std::string>{"Reconnect attempt 1/2", "Reconnect attempt 2/2",
                                                "Reconnect attempt 1/2", "Reconnect attempt 2/2"}));
}

TEST_F(NtripClient, DisconnectDuringTheRetryDelayCancelsTheRetry) {
  ScriptedCaster caster(acceptOnly({0}));
  client.AutoReconnect = true;
  connectTo(caster);
  ASSERT_TRUE(recorder.waitForDisconnected());
  // The drop has started the retry timer. Disconnect stops it and also clears AutoReconnect.
  EXPECT_TRUE(client.ReconnectTimer->isActive());
  client.Disconnect();
  EXPECT_FALSE(client.ReconnectTimer->isActive());
  EXPECT_FALSE(client.AutoReconnect);
  EXPECT_FALSE(client.Worker);
}

TEST_F(NtripClient, RecentDataHoldsTheLast8192Bytes) {
  // 10000 bytes arrive in several pieces. RecentData must return only the last 8192, bytes 1808 to
  // 9999, while BytesReceived counts all of them and OnData fires more than once.
  const std::string stream = pattern(10000, 5);
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n");
    c.sendInPieces(stream, 1500);
    c.waitForClose();
  });
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return recorder.data.size() >= stream.size(); }));
  EXPECT_EQ(client.RecentData(), stream.substr(stream.size() - 8192));
  EXPECT_EQ(client.BytesReceived, 10000);
  EXPECT_GT(recorder.dataEvents, 1);
}

// GGA uploads the caster saw on its first connection.
std::size_t ggaCount(const ScriptedCaster &caster) {
  // Only the first connection's bytes are searched for GGA sentences.
  return ggaSentences(caster.received(0)).size();
}

TEST_F(NtripClient, GgaIsUploadedAgainOnlyWhenDataArrivesAfterTheInterval) {
  std::atomic<int> phase{0};
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n");
    // The caster waits for the first upload and lets 1.1 s pass before sending data. With
    // GgaIntervalSeconds at 1, that data makes the client upload a second GGA.
    c.readUntil([](const std::string &r) { return ggaSentences(r).size() == 1; });
    std::this_thread::sleep_for(1100ms);
    c.send(pattern(10)); // a second and more after the upload: the next one goes out
    c.readUntil([](const std::string &r) { return ggaSentences(r).size() == 2; });
    phase = 1;
    c.waitForClose(20s);
  });
  client.GgaIntervalSeconds = 1;
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return phase == 1; }));
  // Without data nothing goes out, however long the interval has passed.
  EXPECT_FALSE(waitFor([&] { return ggaCount(caster) > 2; }, 1500ms));
}

TEST_F(NtripClient, GgaIsNotRepeatedWithinTheIntervalOrWhenTheIntervalIsZero) {
  // With 3600 s, the five chunks arrive within about 25 ms, well inside the interval. With 0, the
  // chunks are 300 ms apart, yet still only the first GGA may go out.
  for (const int interval : {3600, 0}) {
    std::atomic<bool> done{false};
    ScriptedCaster caster([&](PeerConnection &c, int) {
      c.request();
      c.send("ICY 200 OK\r\n");
      c.readUntil([](const std::string &r) { return ggaSentences(r).size() == 1; });
      for (int i = 0; i < 5; ++i) {
        c.send(pattern(50, i));
        std::this_thread::sleep_for(interval == 0 ? 300ms : 5ms);
      }
      // Collect whatever the data made the client upload.
      c.readUntil([](const std::string &r) { return ggaSentences(r).size() > 1; }, 300ms);
      done = true;
    });
    // The recorder is replaced for each interval, so it has to be attached again.
    recorder = Recorder();
    recorder.attach(client);
    client.GgaIntervalSeconds = interval;
    connectTo(caster);
    ASSERT_TRUE(recorder.waitForDisconnected()) << interval;
    EXPECT_TRUE(done);
    // Five chunks of 50 bytes give the 250 bytes recorded.
    EXPECT_EQ(recorder.data.size(), 250u);
    EXPECT_EQ(ggaCount(caster), 1u) << interval;
  }
}

TEST_F(NtripClient, DisconnectWakesAWorkerBlockedInReceive) {
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n");
    c.waitForClose(60s);
  });
  // A 60 s time-out keeps the worker blocked in receive. Disconnect must end it without waiting
  // out the time-out, and the worker's closing statuses are never delivered.
  client.socketTimeoutMs = 60000;
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return client.Connected.load(); }));
  client.Disconnect();
  EXPECT_FALSE(client.Worker);
  EXPECT_FALSE(client.Connected);
  EXPECT_EQ(client.ConnectionState, 0);
  EXPECT_EQ(recorder.logs.back(), "Disconnected");
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.countStatus(0, "Connection closed"), 0);
  EXPECT_EQ(recorder.countStatus(0, "Disconnected"), 0);
}

TEST_F(NtripClient, DisconnectReleasesAWorkerWaitingForTheGuiThread) {
  std::atomic<bool> sendData{false};
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n");
    c.readUntil([&](const std::string &) { return sendData.load(); });
    c.send(pattern(100));
    c.waitForClose();
  });
  connectTo(caster);
  // The worker is held in its first status report: the GUI thread runs no events.
  while (client.ConnectionState != 1)
    std::this_thread::sleep_for(1ms);
  // Disconnect must release the worker held in its status report. Processing events afterwards
  // delivers nothing.
  client.Disconnect();
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.statuses.empty());

  // Again, held while it hands over its first data chunk.
  recorder = Recorder();
  recorder.attach(client);
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return client.Connected.load(); }));
  sendData = true;
  // A nonzero BytesReceived means the worker has the chunk and is handing it over. After
  // Disconnect, OnData never fires, yet RecentData holds the 100 bytes.
  while (client.BytesReceived == 0)
    std::this_thread::sleep_for(1ms);
  client.Disconnect();
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.dataEvents, 0);
  EXPECT_EQ(client.RecentData(), pattern(100));
}

TEST_F(NtripClient, DisconnectFromInsideAnEventDoesNotWaitForItself) {
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n" + pattern(100));
    c.sendInPieces(pattern(1000), 100);
    c.waitForClose();
  });
  // Disconnect is called from inside the data handler. It must return rather than wait for the
  // delivery that is calling it.
  client.OnData = [&](QObject *, const char *, int) {
    ++recorder.dataEvents;
    client.Disconnect();
  };
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return recorder.dataEvents > 0; }));
  EXPECT_FALSE(client.Worker);
  // No further chunk arrives within 300 ms, and the state 3 status never reaches the recorder.
  EXPECT_FALSE(waitFor([&] { return recorder.dataEvents > 1; }, 300ms));
  EXPECT_FALSE(recorder.hasStatus(3, "Receiving correction data"));
}

TEST_F(NtripClient, AStatusWhoseHandlerDisconnectsIsStillLogged) {
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n");
    c.waitForClose();
  });
  // This handler replaces the recorder's status handler: it records each status itself and
  // disconnects as soon as state 2 arrives.
  client.OnStatus = [&](QObject *, int state, const std::string &text) {
    recorder.statuses.emplace_back(state, text);
    if (state == 2)
      client.Disconnect();
  };
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return recorder.hasLog("Connected to MP1"); }));
  EXPECT_FALSE(client.Worker);
  EXPECT_FALSE(client.Connected);
  // The last status is the one whose handler disconnected: no state 0 status follows it.
  EXPECT_EQ(recorder.statuses.back(), (std::pair<int, std::string>{2, "Connected to MP1"}));
  // The handler's own disconnect is logged first, as it ran before the status text was logged.
  EXPECT_EQ(recorder.logs.end()[-2], "Disconnected");
}

TEST_F(NtripClient, AnExceptionInAHandlerIsShownAndTheStreamGoesOn) {
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n");
    c.sendInPieces(pattern(300), 100);
    c.waitForClose();
  });
  QStringList shown;
  // setExceptionDisplay returns the display it replaces, and that display is restored before the
  // checks.
  const platform::ExceptionDisplay previous =
      platform::setExceptionDisplay([&](const QString &text) { shown << text; });
  int events = 0;
  // Every delivery throws; the client must show each exception and keep receiving.
  client.OnData = [&](QObject *, const char *, int) {
    ++events;
    throw std::runtime_error("handler failed");
  };
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return client.BytesReceived == 300 && events >= 1; }));
  ASSERT_TRUE(waitFor([&] { return recorder.hasStatus(3, "Receiving correction data"); }));
  platform::setExceptionDisplay(previous);
  EXPECT_TRUE(client.Connected);
  // Each thrown exception is shown once, and its text gets a period appended.
  EXPECT_EQ(shown.size(), events);
  EXPECT_EQ(shown.front(), "handler failed.");
}

TEST_F(NtripClient, ReconnectStartsAFreshConnectionAndCounters) {
  ScriptedCaster caster([&](PeerConnection &c, int) {
    c.request();
    c.send("ICY 200 OK\r\n" + pattern(64));
    c.waitForClose();
  });
  connectTo(caster);
  ASSERT_TRUE(waitFor([&] { return client.BytesReceived == 64; }));
  // Connecting again while connected ends the first connection and logs "Disconnected". It resets
  // both byte counters to 0 before the second connection's 64 bytes arrive.
  connectTo(caster);
  EXPECT_EQ(client.BytesReceived, 0);
  EXPECT_EQ(client.BytesSent, 0);
  EXPECT_TRUE(recorder.hasLog("Disconnected"));
  ASSERT_TRUE(waitFor([&] { return client.BytesReceived == 64 && caster.connections() == 2; }));
}

// Every default of a new client, in one table.
TEST(NtripClientDefaults, ANewClientHasTheDocumentedDefaults) {
  TTarvikNTRIPClient client{nullptr};
  // Every value is turned into a string, so one table and one loop can compare fields of different
  // types, and each failure names its field. Booleans print as 0 or 1, and "events set" adds up
  // the four handlers, so 0 means none is set.
  const std::pair<const char *, std::pair<std::string, std::string>> fields[] = {
      {"CasterHost", {client.CasterHost, ""}},
      {"CasterPort", {std::to_string(client.CasterPort), "2101"}},
      {"Username", {client.Username, ""}},
      {"Password", {client.Password, ""}},
      {"MountPoint", {client.MountPoint, ""}},
      {"Latitude", {std::to_string(client.Latitude.load()), std::to_string(0.0)}},
      {"Longitude", {std::to_string(client.Longitude.load()), std::to_string(0.0)}},
      {"Height", {std::to_string(client.Height.load()), std::to_string(0.0)}},
      {"UseManualPosition", {std::to_string(client.UseManualPosition), "0"}},
      {"SerialHandle", {std::to_string(client.SerialHandle()), "-1"}},
      {"ForwardToSerial", {std::to_string(client.ForwardToSerial.load()), "1"}},
      {"ConnectionState", {std::to_string(client.ConnectionState.load()), "0"}},
      {"Connected", {std::to_string(client.Connected.load()), "0"}},
      {"BytesReceived", {std::to_string(client.BytesReceived.load()), "0"}},
      {"BytesSent", {std::to_string(client.BytesSent.load()), "0"}},
      {"ReconnectCount", {std::to_string(client.ReconnectCount.load()), "0"}},
      {"MaxReconnect", {std::to_string(client.MaxReconnect), "10"}},
      {"AutoReconnect", {std::to_string(client.AutoReconnect), "1"}},
      {"RecentData", {client.RecentData(), ""}},
      {"Worker", {client.Worker ? "some" : "none", "none"}},
      {"ReconnectTimer interval", {std::to_string(client.ReconnectTimer->interval()), "5000"}},
      {"ReconnectTimer single shot", {std::to_string(client.ReconnectTimer->isSingleShot()), "1"}},
      {"ReconnectTimer running", {std::to_string(client.ReconnectTimer->isActive()), "0"}},
      {"GgaIntervalSeconds", {std::to_string(client.GgaIntervalSeconds.load()), "10"}},
      {"MountList", {std::to_string(client.MountList.size()), "0"}},
      {"socket time-out (ms)", {std::to_string(client.socketTimeoutMs), "30000"}},
      {"events set",
       {std::to_string(bool(client.OnStatus) + bool(client.OnData) + bool(client.OnSourceTable) +
                       bool(client.OnLog)),
        "0"}},
  };
  for (const auto &[name, values] : fields)
    EXPECT_EQ(values.first, values.second) << name;
}

} // namespace
