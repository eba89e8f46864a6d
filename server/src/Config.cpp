#include "Config.h"

#include "conf/ConfLines.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

namespace seaserver {

namespace {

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

// One setting, wherever it may be given: its .conf key in its section, its flag, its bounds and
// its --help lines. Parsing, the refusal of bad values and --help all come from these rows.
struct Option {
  enum Kind { Text, Number, YesNo, Switch, Unset };  // Unset: a number, or empty for "not set"
  const char* section;  // null: the command line's only
  const char* key;
  const char* flag;     // null: the .conf's only
  const char* value;    // what follows the flag in --help ("N", "DIR")
  Kind kind;
  long long lo, hi;
  const char* range;    // the .conf's words for the bounds, when not "lo to hi"
  void (*set)(Config& c, const std::string& text, long long n);
  const char* help;     // lines after the first are indented under it
};

const std::vector<Option>& options() {
  using C = Config;
  using S = const std::string&;
  static const std::vector<Option> rows = {
      {"Server", "PORT", "--port", "N", Option::Number, 0, 65535, nullptr,
       [](C& c, S, long long n) { c.port = int(n); }, "port to listen on (default 8765; 0 picks a free one)"},
      {"Server", "LISTEN", "--listen", "ADDR", Option::Text, 0, 0, nullptr, [](C& c, S t, long long) { c.listen = t; },
       "address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)"},
      {nullptr, nullptr, "--data-dir", "DIR", Option::Text, 0, 0, nullptr, [](C& c, S t, long long) { c.dataDir = t; },
       "folder of seabrisk.db, img/ and the optional seabrisk-server.conf\n"
       "(default $XDG_DATA_HOME/seabrisk-server or ~/.local/share/seabrisk-server)"},
      {"Server", "DATABASE", "--database", "URL", Option::Text, 0, 0, nullptr,
       [](C& c, S t, long long) { c.databaseUrl = t; },
       "a PostgreSQL connection string (postgresql://user@host:port/db or\n"
       "\"host=... dbname=...\"); without it the data is SQLite in the data folder.\n"
       "Give a password through ~/.pgpass or PGPASSWORD, not the URL."},
      // Read in the first pass: it says which file the rows of a file come from.
      {nullptr, nullptr, "--config", "FILE", Option::Text, 0, 0, nullptr, [](C&, S, long long) {},
       "settings file (default DATA_DIR/seabrisk-server.conf when it exists)"},
      {"Server", "IMG_DIR", "--img-dir", "DIR", Option::Text, 0, 0, nullptr, [](C& c, S t, long long) { c.imgDir = t; },
       "folder served under img/ (default DATA_DIR/img)"},
      {"Server", "THREADS", "--threads", "N", Option::Number, 1, 256, nullptr,
       [](C& c, S, long long n) { c.threads = int(n); }, "workers for the actions and database connections (default 8)"},
      {nullptr, nullptr, "--port-file", "FILE", Option::Text, 0, 0, nullptr,
       [](C& c, S t, long long) { c.portFile = t; }, "write the port listened on to FILE once listening"},
      {"Server", "METRICS_LISTEN", nullptr, nullptr, Option::Text, 0, 0, nullptr,
       [](C& c, S t, long long) { c.metricsListen = t; }, nullptr},
      {"Server", "METRICS_PORT", "--metrics-port", "N", Option::Number, -1, 65535, "-1 (off) to 65535",
       [](C& c, S, long long n) { c.metricsPort = int(n); },
       "serve /metrics (Prometheus text) on 127.0.0.1:N (0 picks a free one)"},
      {"Server", "DAY_UTC_OFFSET_MINUTES", nullptr, nullptr, Option::Unset, -14 * 60, 14 * 60, nullptr,
       [](C& c, S t, long long n) {
         c.dayOffsetSet = !t.empty();
         if (c.dayOffsetSet) c.dayOffsetMinutes = int(n);
       },
       nullptr},
      {nullptr, nullptr, "--quiet", nullptr, Option::Switch, 0, 0, nullptr, [](C& c, S, long long) { c.quiet = true; },
       "no line per request"},
      {"Version", "NEWEST_VERSION", nullptr, nullptr, Option::Text, 0, 0, nullptr,
       [](C& c, S t, long long) { c.newestVersion = t; }, nullptr},
      {"Version", "FORCED", nullptr, nullptr, Option::YesNo, 0, 1, nullptr,
       [](C& c, S, long long n) { c.forcedUpdate = n != 0; }, nullptr},
      {"Version", "NOTICE", nullptr, nullptr, Option::Text, 0, 0, nullptr, [](C& c, S t, long long) { c.notice = t; },
       nullptr},
      {"Version", "DOWNLOAD_URL", nullptr, nullptr, Option::Text, 0, 0, nullptr,
       [](C& c, S t, long long) { c.downloadUrl = t; }, nullptr},
      {"Limits", "MAX_BODY_BYTES", nullptr, nullptr, Option::Number, 0, 1 << 20, nullptr,
       [](C& c, S, long long n) { c.maxBodyBytes = size_t(n); }, nullptr},
      {"Limits", "MAX_QUERY_BYTES", nullptr, nullptr, Option::Number, 64, 8192, nullptr,
       [](C& c, S, long long n) { c.maxTargetBytes = size_t(n); }, nullptr},
      {"Limits", "RATE_PER_MINUTE", nullptr, nullptr, Option::Number, 0, 1000000, nullptr,
       [](C& c, S, long long n) { c.ratePerSecond = double(n) / 60.0; }, nullptr},
      {"Limits", "RATE_BURST", nullptr, nullptr, Option::Number, 0, 1000000, nullptr,
       [](C& c, S, long long n) { c.rateBurst = int(n); }, nullptr},
      {"Limits", "REQUEST_TIMEOUT_SECONDS", nullptr, nullptr, Option::Number, 1, 300, nullptr,
       [](C& c, S, long long n) { c.requestTimeoutSeconds = int(n); }, nullptr},
      {"Limits", "KEEP_ALIVE_SECONDS", nullptr, nullptr, Option::Number, 1, 3600, nullptr,
       [](C& c, S, long long n) { c.keepAliveSeconds = int(n); }, nullptr},
      {"Limits", "MAX_CONNECTIONS", nullptr, nullptr, Option::Number, 1, 1000000, nullptr,
       [](C& c, S, long long n) { c.maxConnections = int(n); }, nullptr},
      {"Limits", "MAX_CONNECTIONS_PER_ADDRESS", nullptr, nullptr, Option::Number, 0, 1000000, nullptr,
       [](C& c, S, long long n) { c.maxConnectionsPerAddress = int(n); }, nullptr},
      {nullptr, nullptr, "--version", nullptr, Option::Switch, 0, 0, nullptr, [](C&, S, long long) {},
       "print the version and exit"},
      {nullptr, nullptr, "--help", nullptr, Option::Switch, 0, 0, nullptr, [](C&, S, long long) {},
       "print this and exit"},
  };
  return rows;
}

std::string bounds(const Option& o) { return std::to_string(o.lo) + " to " + std::to_string(o.hi); }

// Checks a value against its row and stores it; false when the row refuses it.
bool apply(const Option& o, const std::string& text, Config& c) {
  long long n = 0;
  bool b = false;
  switch (o.kind) {
    case Option::Number:
      if (!toInt(text, o.lo, o.hi, n)) return false;
      break;
    case Option::Unset:
      if (!text.empty() && !toInt(text, o.lo, o.hi, n)) return false;
      break;
    case Option::YesNo:
      if (!toBool(text, b)) return false;
      n = b;
      break;
    case Option::Text:
    case Option::Switch: break;
  }
  o.set(c, text, n);
  return true;
}

const Option* flagRow(const std::string& flag) {
  for (const Option& o : options())
    if (o.flag && flag == o.flag) return &o;
  return nullptr;
}

std::string help() {
  std::string h =
      "Usage: seabrisk-server [options]\n"
      "The game's server: the api.php requests and the img/ files of missing fish resources.\n"
      "\n";
  constexpr size_t kColumn = 20;
  for (const Option& o : options()) {
    if (!o.flag) continue;
    std::string head = std::string("  ") + o.flag + (o.value ? std::string(" ") + o.value : "");
    head += std::string(head.size() + 2 > kColumn ? 2 : kColumn - head.size(), ' ');
    std::string text = o.help;
    for (size_t nl; (nl = text.find('\n')) != std::string::npos; text = text.substr(nl + 1)) {
      h += head + text.substr(0, nl) + "\n";
      head = std::string(kColumn, ' ');
    }
    h += head + text + "\n";
  }
  return h;
}

}  // namespace

std::string Config::effectiveImgDir() const {
  if (!imgDir.empty()) return imgDir;
  return dataDir.empty() ? std::string("img") : dataDir + "/img";
}

bool Config::readFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string section;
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
  for (const conf::Line& l : conf::lines(bytes, "#;")) {
    lineNo = l.number;
    const std::string& t = l.text;
    if (l.kind == conf::Line::Blank || l.kind == conf::Line::Comment) continue;
    if (l.kind == conf::Line::Section) {
      if (t.back() != ']') return fail("unclosed section");
      section = conf::trim(t.substr(1, t.size() - 2));
      if (section == "Relief") {
        if (reliefHeading) return fail("a second [Relief] section");
        reliefHeading = lineNo;
      }
      continue;
    }
    if (l.kind != conf::Line::Pair) return fail("expected key = value");
    const std::string& key = l.key;
    const std::string& value = l.value;
    const Option* row = nullptr;
    bool knownSection = section == "Relief";
    for (const Option& o : options()) {
      if (!o.section || section != o.section) continue;
      knownSection = true;
      if (key == o.key) row = &o;
    }
    if (!knownSection) return fail("unknown section [" + section + "]");
    if (section == "Relief") {
      long long n = 0;
      long long w = 0;
      if (!toInt(key, 1, 1000, n)) return fail("relief rows are numbered from 1");
      if (!toInt(value, 0, 7 * 86400, w)) return fail("a relief wait is 0 to 604800 seconds");
      if (!sawRelief) relief.clear();
      sawRelief = true;
      relief.emplace_back(n, w);
      continue;
    }
    if (!row) return fail("unknown key " + key);
    if (!apply(*row, value, *this))
      return fail(key + " must be " +
                  (row->kind == Option::YesNo ? std::string("0 or 1") : row->range ? row->range : bounds(*row)));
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
  std::vector<std::pair<const Option*, std::string>> opts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      out = help();
      return 1;
    }
    if (a == "--version") {
      out = std::string("seabrisk-server ") + SEABRISK_VERSION_NAME_SERVER + "\n";
      return 1;
    }
    if (const Option* o = flagRow(a); o && o->kind == Option::Switch) {
      opts.emplace_back(o, "");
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
    const Option* o = flagRow(name);
    if (!o || o->kind == Option::Switch) {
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
    opts.emplace_back(o, value);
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
  for (const auto& [o, value] : opts)
    if (!apply(*o, value, config)) return error = std::string(o->flag) + " needs " + bounds(*o), 2;
  if (!config.validate(&error)) return 2;
  return 0;
}

}  // namespace seaserver
