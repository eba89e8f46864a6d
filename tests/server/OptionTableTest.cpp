// The server's options, on the command line and in its .conf: every bad value of a bounded
// setting is refused with its own words, the values at the bounds are taken, and --help lists
// every flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Config.h"

namespace {

int parse(std::vector<std::string> args, seaserver::Config& c, std::string& out, std::string& err) {
  args.insert(args.begin(), "seabrisk-server");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return seaserver::parseCommandLine(int(argv.size()), argv.data(), c, out, err);
}

TEST(ServerOptions, BadFlagValuesAreRefusedWithTheirBounds) {
  const std::string dir = testing::TempDir() + "/server-options";
  std::filesystem::create_directories(dir);
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: taken
  };
  const Case cases[] = {
      {{"--port", "65536"}, "--port needs 0 to 65535"},
      {{"--port=-1"}, "--port needs 0 to 65535"},
      {{"--port", "8x"}, "--port needs 0 to 65535"},
      {{"--port", ""}, "--port needs 0 to 65535"},
      {{"--port", "65535"}, ""},
      {{"--port=0"}, ""},
      {{"--threads", "257"}, "--threads needs 1 to 256"},
      {{"--threads", "0"}, "--threads needs 1 to 256"},
      {{"--threads", "256"}, ""},
      {{"--metrics-port", "-2"}, "--metrics-port needs -1 to 65535"},
      {{"--metrics-port", "65536"}, "--metrics-port needs -1 to 65535"},
      {{"--metrics-port", "-1"}, ""},
      {{"--threads"}, "--threads needs a value"},
      {{"--quiet=1"}, "unknown option --quiet=1 (see --help)"},
      {{"--prot", "1"}, "unknown option --prot (see --help)"},
      {{"port"}, "unknown option port (see --help)"},
  };
  for (const Case& c : cases) {
    seaserver::Config config;
    std::string out, err;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--data-dir", dir});
    const int rc = parse(args, config, out, err);
    if (*c.error) {
      EXPECT_EQ(rc, 2) << c.args[0];
      EXPECT_EQ(err, c.error);
    } else {
      EXPECT_EQ(rc, 0) << c.args[0] << ": " << err;
    }
  }
}

TEST(ServerOptions, BadSettingsFileValuesAreRefusedWithTheirBounds) {
  const std::string conf = testing::TempDir() + "/server-options.conf";
  struct Case {
    const char* text;
    const char* error;  // after "FILE:LINE: "; empty: taken
  };
  const Case cases[] = {
      {"[Server]\nPORT = 65536\n", "PORT must be 0 to 65535"},
      {"[Server]\nPORT = 65535\n", ""},
      {"[Server]\nTHREADS = 0\n", "THREADS must be 1 to 256"},
      {"[Server]\nMETRICS_PORT = -2\n", "METRICS_PORT must be -1 (off) to 65535"},
      {"[Server]\nDAY_UTC_OFFSET_MINUTES = 841\n", "DAY_UTC_OFFSET_MINUTES must be -840 to 840"},
      {"[Server]\nDAY_UTC_OFFSET_MINUTES = -840\n", ""},
      {"[Server]\nDAY_UTC_OFFSET_MINUTES =\n", ""},
      {"[Version]\nFORCED = maybe\n", "FORCED must be 0 or 1"},
      {"[Version]\nFORCED = yes\n", ""},
      {"[Limits]\nMAX_BODY_BYTES = 1048577\n", "MAX_BODY_BYTES must be 0 to 1048576"},
      {"[Limits]\nMAX_QUERY_BYTES = 63\n", "MAX_QUERY_BYTES must be 64 to 8192"},
      {"[Limits]\nRATE_PER_MINUTE = -1\n", "RATE_PER_MINUTE must be 0 to 1000000"},
      {"[Limits]\nRATE_BURST = 1000001\n", "RATE_BURST must be 0 to 1000000"},
      {"[Limits]\nREQUEST_TIMEOUT_SECONDS = 301\n", "REQUEST_TIMEOUT_SECONDS must be 1 to 300"},
      {"[Limits]\nKEEP_ALIVE_SECONDS = 0\n", "KEEP_ALIVE_SECONDS must be 1 to 3600"},
      {"[Limits]\nMAX_CONNECTIONS = 0\n", "MAX_CONNECTIONS must be 1 to 1000000"},
      {"[Limits]\nMAX_CONNECTIONS_PER_ADDRESS = -1\n", "MAX_CONNECTIONS_PER_ADDRESS must be 0 to 1000000"},
      {"[Limits]\nPORT = 1\n", "unknown key PORT"},
      {"\n[Relief]\n0 = 5\n", "relief rows are numbered from 1"},
  };
  for (const Case& c : cases) {
    std::ofstream(conf) << c.text;
    seaserver::Config config;
    std::string err;
    const bool ok = config.readFile(conf, &err);
    if (*c.error) {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(err.substr(err.find(": ") + 2), c.error) << c.text;
    } else {
      EXPECT_TRUE(ok) << c.text << err;
    }
  }
}

TEST(ServerOptions, TheFileSetsWhatTheCommandLineOverrides) {
  const std::string dir = testing::TempDir() + "/server-options-file";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/seabrisk-server.conf")
      << "[Server]\nPORT = 9000\nTHREADS = 3\nDAY_UTC_OFFSET_MINUTES = 60\n[Limits]\nRATE_PER_MINUTE = 30\n"
         "MAX_BODY_BYTES = 100\n";
  seaserver::Config c;
  std::string out, err;
  ASSERT_EQ(parse({"--data-dir", dir, "--threads=5", "--quiet"}, c, out, err), 0) << err;
  EXPECT_EQ(c.port, 9000);
  EXPECT_EQ(c.threads, 5);
  EXPECT_TRUE(c.quiet);
  EXPECT_TRUE(c.dayOffsetSet);
  EXPECT_EQ(c.dayOffsetMinutes, 60);
  EXPECT_DOUBLE_EQ(c.ratePerSecond, 0.5);
  EXPECT_EQ(c.maxBodyBytes, 100u);
  EXPECT_EQ(c.dataDir, dir);

  seaserver::Config h;
  EXPECT_EQ(parse({"--help"}, h, out, err), 1);
  for (const char* flag : {"--port N ", "--listen ADDR ", "--data-dir DIR ", "--database URL ", "--config FILE ",
                           "--img-dir DIR ", "--threads N ", "--port-file FILE ", "--metrics-port N ", "--quiet ",
                           "--version ", "--help "})
    EXPECT_NE(out.find(std::string("  ") + flag), std::string::npos) << flag;
}

}  // namespace
