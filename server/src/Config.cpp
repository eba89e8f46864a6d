#include "Config.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace seaserver {

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool toInt(const std::string& text, long long lo, long long hi, long long& out) {
  if (text.empty() || text.size() > 18) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || !end || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool toBool(const std::string& text, bool& out) {
  if (text == "1" || text == "true" || text == "yes") return out = true, true;
  if (text == "0" || text == "false" || text == "no") return out = false, true;
  return false;
}

const char* kHelp =
    "Usage: seabrisk-server [options]\n"
    "The game's server: the api.php requests and the img/ files of missing fish resources.\n"
    "\n"
    "  --port N          port to listen on (default 8765; 0 picks a free one)\n"
    "  --listen ADDR     address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
    "  --data-dir DIR    folder of seabrisk.db, img/ and the optional seabrisk-server.conf\n"
    "                    (default $XDG_DATA_HOME/seabrisk-server or ~/.local/share/seabrisk-server)\n"
    "  --database URL    a PostgreSQL connection string (postgresql://user@host:port/db or\n"
    "                    \"host=... dbname=...\"); without it the data is SQLite in the data folder.\n"
    "                    Give a password through ~/.pgpass or PGPASSWORD, not the URL.\n"
    "  --config FILE     settings file (default DATA_DIR/seabrisk-server.conf when it exists)\n"
    "  --img-dir DIR     folder served under img/ (default DATA_DIR/img)\n"
    "  --threads N       workers for the actions and database connections (default 8)\n"
    "  --port-file FILE  write the port listened on to FILE once listening\n"
    "  --metrics-port N  serve /metrics (Prometheus text) on 127.0.0.1:N (0 picks a free one)\n"
    "  --quiet           no line per request\n"
    "  --version         print the version and exit\n"
    "  --help            print this and exit\n";

}  // namespace

std::string Config::effectiveImgDir() const {
  if (!imgDir.empty()) return imgDir;
  return dataDir.empty() ? std::string("img") : dataDir + "/img";
}

bool Config::readFile(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::string section, line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  std::vector<std::pair<long long, long long>> relief;  // (n, wait)
  bool sawRelief = false;
  // A [Relief] heading with no rows is a mistake, not "no relief": the table it replaces
  // would otherwise stay in force without a word.
  int reliefHeading = 0;
  auto reliefEmpty = [&] {
    if (reliefHeading && !sawRelief) {
      lineNo = reliefHeading;
      return true;
    }
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    if (t.front() == '[') {
      if (t.back() != ']') return fail("unclosed section");
      section = trim(t.substr(1, t.size() - 2));
      if (section == "Relief") {
        if (reliefHeading) return fail("a second [Relief] section");
        reliefHeading = lineNo;
      }
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) return fail("expected key = value");
    const std::string key = trim(t.substr(0, eq));
    const std::string value = trim(t.substr(eq + 1));
    long long n = 0;
    bool b = false;
    if (section == "Server") {
      if (key == "LISTEN") listen = value;
      else if (key == "PORT") { if (!toInt(value, 0, 65535, n)) return fail("PORT must be 0 to 65535"); port = int(n); }
      else if (key == "DATABASE") databaseUrl = value;
      else if (key == "IMG_DIR") imgDir = value;
      else if (key == "THREADS") { if (!toInt(value, 1, 256, n)) return fail("THREADS must be 1 to 256"); threads = int(n); }
      else if (key == "METRICS_LISTEN") metricsListen = value;
      else if (key == "METRICS_PORT") { if (!toInt(value, -1, 65535, n)) return fail("METRICS_PORT must be -1 (off) to 65535"); metricsPort = int(n); }
      else if (key == "DAY_UTC_OFFSET_MINUTES") {
        if (value.empty()) { dayOffsetSet = false; continue; }
        if (!toInt(value, -14 * 60, 14 * 60, n)) return fail("DAY_UTC_OFFSET_MINUTES must be -840 to 840");
        dayOffsetSet = true;
        dayOffsetMinutes = int(n);
      } else return fail("unknown key " + key);
    } else if (section == "Version") {
      if (key == "NEWEST_VERSION") newestVersion = value;
      else if (key == "FORCED") { if (!toBool(value, b)) return fail("FORCED must be 0 or 1"); forcedUpdate = b; }
      else if (key == "NOTICE") notice = value;
      else if (key == "DOWNLOAD_URL") downloadUrl = value;
      else return fail("unknown key " + key);
    } else if (section == "Relief") {
      long long w = 0;
      if (!toInt(key, 1, 1000, n)) return fail("relief rows are numbered from 1");
      if (!toInt(value, 0, 7 * 86400, w)) return fail("a relief wait is 0 to 604800 seconds");
      if (!sawRelief) relief.clear();
      sawRelief = true;
      relief.emplace_back(n, w);
    } else if (section == "Limits") {
      if (key == "MAX_BODY_BYTES") { if (!toInt(value, 0, 1 << 20, n)) return fail("MAX_BODY_BYTES must be 0 to 1048576"); maxBodyBytes = size_t(n); }
      else if (key == "MAX_QUERY_BYTES") { if (!toInt(value, 64, 8192, n)) return fail("MAX_QUERY_BYTES must be 64 to 8192"); maxTargetBytes = size_t(n); }
      else if (key == "RATE_PER_MINUTE") { if (!toInt(value, 0, 1000000, n)) return fail("RATE_PER_MINUTE must be 0 to 1000000"); ratePerSecond = double(n) / 60.0; }
      else if (key == "RATE_BURST") { if (!toInt(value, 0, 1000000, n)) return fail("RATE_BURST must be 0 to 1000000"); rateBurst = int(n); }
      else if (key == "REQUEST_TIMEOUT_SECONDS") { if (!toInt(value, 1, 300, n)) return fail("REQUEST_TIMEOUT_SECONDS must be 1 to 300"); requestTimeoutSeconds = int(n); }
      else if (key == "KEEP_ALIVE_SECONDS") { if (!toInt(value, 1, 3600, n)) return fail("KEEP_ALIVE_SECONDS must be 1 to 3600"); keepAliveSeconds = int(n); }
      else if (key == "MAX_CONNECTIONS") { if (!toInt(value, 1, 1000000, n)) return fail("MAX_CONNECTIONS must be 1 to 1000000"); maxConnections = int(n); }
      else if (key == "MAX_CONNECTIONS_PER_ADDRESS") { if (!toInt(value, 0, 1000000, n)) return fail("MAX_CONNECTIONS_PER_ADDRESS must be 0 to 1000000"); maxConnectionsPerAddress = int(n); }
      else return fail("unknown key " + key);
    } else {
      return fail("unknown section [" + section + "]");
    }
  }
  if (reliefEmpty()) return fail("[Relief] has no rows (a day's reliefs are its rows: 1 = 0 for one a day)");
  if (sawRelief) {
    std::map<long long, long long> rows(relief.begin(), relief.end());
    if (rows.size() != relief.size()) { lineNo = 0; return fail("a relief row appears twice"); }
    reliefWaits.clear();
    long long expect = 1;
    for (const auto& r : rows) {
      if (r.first != expect++) { lineNo = 0; return fail("relief rows must be numbered 1, 2, 3 ... without gaps"); }
      reliefWaits.push_back(r.second);
    }
  }
  return true;
}

bool Config::validate(std::string* error) const {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (port < 0 || port > 65535) return fail("the port must be 0 to 65535");
  if (listen.empty()) return fail("the listen address is empty");
  if (threads < 1 || threads > 256) return fail("threads must be 1 to 256");
  if (databaseUrl.empty() && dataDir.empty()) return fail("no data folder for the SQLite database");
  if (metricsPort >= 0 && metricsListen != "127.0.0.1" && metricsListen != "::1" && metricsListen != "localhost")
    return fail("the metrics are served on loopback only (METRICS_LISTEN 127.0.0.1 or ::1)");
  if (metricsPort > 0 && metricsPort == port) return fail("the metrics need a port of their own");
  // A wait of 0 between two reliefs would read as "no more today" to the game.
  for (size_t i = 1; i < reliefWaits.size(); ++i)
    if (reliefWaits[i] < 1) return fail("relief row " + std::to_string(i + 1) + " needs a wait of at least 1 second");
  return true;
}

std::string defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/seabrisk-server";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/seabrisk-server";
}

std::string redactDatabaseUrl(const std::string& url) {
  // postgresql://user:secret@host/db -> postgresql://user:***@host/db
  static const std::regex uriPassword(R"(^(postgres(?:ql)?://[^:/@?]*):[^@]*@)");
  // password=secret or password='se cret' in a key/value string
  static const std::regex kvPassword(R"((password\s*=\s*)('([^'\\]|\\.)*'|\S+))", std::regex::icase);
  // ?password=secret in a URI's query
  static const std::regex queryPassword(R"(([?&]password=)[^&]*)", std::regex::icase);
  std::string s = std::regex_replace(url, uriPassword, "$1:***@");
  s = std::regex_replace(s, queryPassword, "$1***");
  if (s.find("://") == std::string::npos) s = std::regex_replace(s, kvPassword, "$1***");
  return s;
}

int parseCommandLine(int argc, const char* const* argv, Config& config, std::string& out, std::string& error) {
  std::string configFile;
  bool dataDirGiven = false;
  // First pass: the options that decide which settings file to read.
  std::vector<std::pair<std::string, std::string>> opts;
  static const char* const withValue[] = {"--port", "--listen", "--data-dir", "--database", "--config",
                                          "--img-dir", "--threads", "--port-file", "--metrics-port"};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      out = kHelp;
      return 1;
    }
    if (a == "--version") {
      out = std::string("seabrisk-server ") + SEABRISK_VERSION_NAME_SERVER + "\n";
      return 1;
    }
    if (a == "--quiet") {
      opts.emplace_back(a, "");
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    size_t eq = a.find('=');
    if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    bool known = false;
    for (const char* w : withValue) known = known || name == w;
    if (!known) {
      error = "unknown option " + a + " (see --help)";
      return 2;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return 2;
      }
      value = argv[++i];
    }
    opts.emplace_back(name, value);
    if (name == "--config") configFile = value;
    if (name == "--data-dir") {
      config.dataDir = value;
      dataDirGiven = true;
    }
  }
  if (!dataDirGiven && config.dataDir.empty()) config.dataDir = defaultDataDir();
  if (configFile.empty()) {
    std::string candidate = config.dataDir + "/seabrisk-server.conf";
    if (std::ifstream(candidate)) configFile = candidate;
  }
  if (!configFile.empty() && !config.readFile(configFile, &error)) return 2;
  // The command line wins over the file.
  for (const auto& o : opts) {
    long long n = 0;
    if (o.first == "--port") {
      if (!toInt(o.second, 0, 65535, n)) return error = "--port needs 0 to 65535", 2;
      config.port = int(n);
    } else if (o.first == "--listen") {
      config.listen = o.second;
    } else if (o.first == "--data-dir") {
      config.dataDir = o.second;
    } else if (o.first == "--database") {
      config.databaseUrl = o.second;
    } else if (o.first == "--img-dir") {
      config.imgDir = o.second;
    } else if (o.first == "--threads") {
      if (!toInt(o.second, 1, 256, n)) return error = "--threads needs 1 to 256", 2;
      config.threads = int(n);
    } else if (o.first == "--metrics-port") {
      if (!toInt(o.second, -1, 65535, n)) return error = "--metrics-port needs -1 to 65535", 2;
      config.metricsPort = int(n);
    } else if (o.first == "--port-file") {
      config.portFile = o.second;
    } else if (o.first == "--quiet") {
      config.quiet = true;
    }
  }
  if (!config.validate(&error)) return 2;
  return 0;
}

}  // namespace seaserver
