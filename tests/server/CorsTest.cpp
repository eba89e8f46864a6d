// Which pages may read the server's answers: the origin rules, the option, and the headers a
// real server on loopback sends to an allowed page, a foreign page and a preflight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Config.h"
#include "Cors.h"
#include "ServerFixture.h"

using namespace servertest;

namespace {

TEST(Cors, OriginsAreSchemeHostAndPortOnly) {
  struct Case { const char* in; const char* out; };  // out null: refused
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"HTTPS://Example.ORG", "https://example.org"},
      {"http://localhost:8080/", "http://localhost:8080"},
      {"http://[::1]:8080", "http://[::1]:8080"},
      {"http://[::1]", "http://[::1]"},
      {"*", nullptr},
      {"http://*.example.org", nullptr},
      {"null", nullptr},
      {"ftp://example.org", nullptr},
      {"http://", nullptr},
      {"http://:8080", nullptr},
      {"http://example.org/game", nullptr},
      {"http://user@example.org", nullptr},
      {"http://example.org:", nullptr},
      {"http://example.org:99999", nullptr},
      {"http://example.org:80:81", nullptr},
      {"http://example.org?x=1", nullptr},
      {"http://[::1", nullptr},
  };
  for (const Case& c : cases) {
    std::string out, why;
    const bool ok = seaserver::normalizeOrigin(c.in, out, &why);
    EXPECT_EQ(ok, c.out != nullptr) << c.in << ": " << why;
    // Both conditions are needed: if a row meant to be refused were accepted, `c.out` would be
    // null and comparing a string with it would be undefined.
    if (ok && c.out) {
      EXPECT_EQ(out, c.out) << c.in;
    }
    if (!ok) {
      EXPECT_NE(why.find(c.in), std::string::npos) << "the reason names the origin";
    }
  }
}

TEST(Cors, OnlyANamedOriginIsAllowed) {
  const std::vector<std::string> allowed = {"http://127.0.0.1:8080", "https://play.example.org"};
  auto value = [](const seaserver::HeaderList& h, const std::string& name) {
    for (const auto& kv : h)
      if (kv.first == name) return kv.second;
    return std::string("<none>");
  };
  struct Case { const char* origin; bool allow; };
  const Case cases[] = {
      {"http://127.0.0.1:8080", true},
      {"https://PLAY.example.org", true},  // browsers send lower case; case does not matter
      {"http://127.0.0.1:8081", false},
      {"http://127.0.0.1", false},
      {"https://127.0.0.1:8080", false},
      {"http://evil.example.org", false},
      {"null", false},
      {"", false},
  };
  for (const Case& c : cases) {
    seaserver::HeaderList plain = seaserver::corsHeaders(allowed, c.origin, false);
    // Vary is expected for refused origins too: the answer depends on Origin, and a cache must not
    // hand one page's copy to another.
    EXPECT_EQ(value(plain, "Vary"), "Origin") << c.origin;
    EXPECT_EQ(value(plain, "Access-Control-Allow-Origin"), c.allow ? std::string(c.origin) : "<none>") << c.origin;
    EXPECT_EQ(value(plain, "Access-Control-Allow-Methods"), "<none>") << "only a preflight is told the methods";
    seaserver::HeaderList pre = seaserver::corsHeaders(allowed, c.origin, true);
    EXPECT_EQ(value(pre, "Access-Control-Allow-Methods"), c.allow ? "GET, POST" : "<none>") << c.origin;
  }
  // An empty list yields no headers at all, not even Vary, and a preflight makes no difference.
  EXPECT_TRUE(seaserver::corsHeaders({}, "http://127.0.0.1:8080", true).empty()) << "nothing is open by default";
}

// Status 0 is an accepted command line and 2 a refused one. A value is split at commas, blanks
// around an entry are dropped, and a repeated option adds to the list. The fourth row names
// a.example twice and still expects it once, in first place. A trailing comma leaves an empty
// entry, which is refused.
TEST(Cors, TheOptionTakesListsAndRefusesBadOrigins) {
  struct Case { std::vector<const char*> args; int status; std::vector<std::string> origins; };
  const Case cases[] = {
      {{}, 0, {}},
      {{"--cors-origin", "http://127.0.0.1:8080"}, 0, {"http://127.0.0.1:8080"}},
      {{"--cors-origin=http://a.example, https://B.example"}, 0, {"http://a.example", "https://b.example"}},
      {{"--cors-origin", "http://a.example", "--cors-origin", "http://a.example,http://c.example"}, 0,
       {"http://a.example", "http://c.example"}},
      {{"--cors-origin", "*"}, 2, {}},
      {{"--cors-origin", "http://a.example,"}, 2, {}},
      {{"--cors-origin"}, 2, {}},
  };
  for (const Case& c : cases) {
    // Arguments and Config are built anew for each row, so no origin carries over from the row
    // before.
    std::vector<const char*> argv = {"seabrisk-server", "--data-dir", "/tmp/seabrisk-cors-test"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    seaserver::Config config;
    std::string out, error;
    EXPECT_EQ(seaserver::parseCommandLine(int(argv.size()), argv.data(), config, out, error), c.status)
        << (c.args.empty() ? "(none)" : c.args.back()) << ": " << error;
    if (c.status == 0) {
      EXPECT_EQ(config.corsOrigins, c.origins);
    }
  }
}

TEST(Cors, TheServerAnswersAnAllowedPageAndNoOther) {
  TestStore store("sqlite");
  seaserver::Config config = testConfig();
  config.corsOrigins = {"http://127.0.0.1:8080"};
  RunningServer server(store, config);
  httplib::Client cli("127.0.0.1", server.port());
  const char* target = "/api.php?m=main&a=checkversion&ClientVersion=0.1.0&ChannelID=100";

  auto allowed = cli.Get(target, {{"Origin", "http://127.0.0.1:8080"}});
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->status, 200);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
  EXPECT_EQ(allowed->get_header_value("Vary"), "Origin");

  auto foreign = cli.Get(target, {{"Origin", "http://127.0.0.1:9999"}});
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 200) << "the answer is the same; only the browser withholds it";
  EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));

  // An error answer needs the header as well; without it the browser would hide the body from the
  // page's script.
  auto refused = cli.Get("/api.php?m=main&a=nosuchaction", {{"Origin", "http://127.0.0.1:8080"}});
  ASSERT_TRUE(refused);
  EXPECT_GE(refused->status, 400);
  EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080")
      << "the page can read why it was refused";

  auto preflight = cli.Options("/api.php", {{"Origin", "http://127.0.0.1:8080"}, {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "GET, POST");

  // The second server shares the store, and its config names no origin. Vary is absent there
  // because no answer depends on who asks.
  RunningServer closed(store, testConfig());
  httplib::Client cli2("127.0.0.1", closed.port());
  auto none = cli2.Get(target, {{"Origin", "http://127.0.0.1:8080"}});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_header("Access-Control-Allow-Origin")) << "no origin is open by default";
  EXPECT_FALSE(none->has_header("Vary"));
}

}  // namespace
