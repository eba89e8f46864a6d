// What the server is told: where it listens and keeps its data, the version it offers, the
// relief waits, the limits. Built-in defaults, then a sectioned .conf file (the game's table
// format: "[Section]" lines, "key = value" lines, "#" comments), then the command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace seaserver {

struct Config {
  // Network and storage.
  std::string listen = "127.0.0.1";
  int port = 8765;
  std::string dataDir;      // holds seabrisk.db and img/
  std::string databaseUrl;  // a PostgreSQL connection string; empty: SQLite in dataDir
  std::string imgDir;       // the fish resources; empty: dataDir/img
  int threads = 8;
  bool quiet = false;
  std::string portFile;  // written with the port once listening
  std::vector<std::string> corsOrigins;  // page origins that may read the answers (Cors.h); none by default
  std::string corsError;                 // why a --cors-origin value was refused
  // /metrics on a port of its own, on loopback only; -1: not served, 0: a free port.
  std::string metricsListen = "127.0.0.1";
  int metricsPort = -1;

  // The version answer.
  std::string newestVersion = SEABRISK_VERSION_NAME_SERVER;
  bool forcedUpdate = false;
  std::string notice;
  std::string downloadUrl;

  // Relief: reliefWaits[n] is the wait in seconds between relief n and relief n + 1 of a day
  // (counted from 0); the number of entries is the number of reliefs a day.
  std::vector<int64_t> reliefWaits = {0, 600, 900, 1200, 1800, 2400, 3000, 3600};

  // The day a claim belongs to: the time of day at this offset from UTC, in minutes; unset,
  // the server machine's own time zone.
  bool dayOffsetSet = false;
  int dayOffsetMinutes = 0;

  // Limits.
  size_t maxBodyBytes = 4096;
  size_t maxTargetBytes = 1024;  // path and query
  double ratePerSecond = 1.0;    // per device, after the burst
  int rateBurst = 30;
  // A whole request (head and body) must arrive within this many seconds of its first byte.
  int requestTimeoutSeconds = 10;
  // A kept-alive connection may wait this long for its next request; it holds no thread.
  int keepAliveSeconds = 10;
  // Connections open at once, and from one client address (0: no cap per address; behind a
  // balancer every client has the balancer's address). Over either: 503 with Retry-After.
  int maxConnections = 4096;
  int maxConnectionsPerAddress = 64;

  std::string effectiveImgDir() const;
  // Reads a .conf file over the current values; false with a reason when it cannot.
  bool readFile(const std::string& path, std::string* error);
  // Checks the values together; false with a reason.
  bool validate(std::string* error) const;
};

// Parses the command line into config. Returns 0 to run, 1 after --help / --version (printed
// to out), 2 on a usage error (reason in error).
int parseCommandLine(int argc, const char* const* argv, Config& config, std::string& out, std::string& error);

// $XDG_DATA_HOME/seabrisk-server, else ~/.local/share/seabrisk-server.
std::string defaultDataDir();

// A connection string with any password replaced, fit for a log line.
std::string redactDatabaseUrl(const std::string& url);

}  // namespace seaserver
