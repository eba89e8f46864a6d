// seabrisk-server: the game's server. See --help and the README.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "ApiServer.h"
#include "Config.h"
#include "Database.h"

namespace {

// Makes each missing parent in turn, open to this user only: "a/b" tries "a", then "a/b". The
// empty piece before a leading slash is skipped, and a folder that already exists is no failure.
bool makeDirs(const std::string& path) {
  std::string cur;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!cur.empty() && ::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) cur += path[i];
  }
  // mkdir reports EEXIST for a plain file too, so the finished path must still prove to be a
  // directory.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace seaserver;
  Config config;
  std::string out, error;
  int rc = parseCommandLine(argc, argv, config, out, error);
  if (rc == 1) {
    std::fputs(out.c_str(), stdout);
    return 0;
  }
  if (rc != 0) {
    std::fprintf(stderr, "seabrisk-server: %s\n", error.c_str());
    return 2;
  }

  // Signals are taken by one thread that stops the server or rereads its settings; the request
  // threads never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Database> db;
  try {
    if (config.databaseUrl.empty()) {
      if (!makeDirs(config.dataDir)) {
        std::fprintf(stderr, "seabrisk-server: cannot make the data folder %s\n", config.dataDir.c_str());
        return 1;
      }
      ::umask(077);  // the database names devices: for this user only
      const std::string path = config.dataDir + "/seabrisk.db";
      db = openSqlite(path, config.threads);
      std::fprintf(stderr, "seabrisk-server: database sqlite %s\n", path.c_str());
    } else {
      db = openPostgres(config.databaseUrl, config.threads);
      std::fprintf(stderr, "seabrisk-server: database postgresql %s\n", redactDatabaseUrl(config.databaseUrl).c_str());
    }
    db->migrate();
  } catch (const DbError& e) {
    std::fprintf(stderr, "seabrisk-server: %s\n", redactDatabaseUrl(e.what()).c_str());
    return 1;
  }

  ApiServer server(config, *db);
  if (!server.bind(&error)) {
    std::fprintf(stderr, "seabrisk-server: %s\n", error.c_str());
    return 1;
  }
  if (!config.portFile.empty()) {
    const std::string tmp = config.portFile + ".tmp";
    std::ofstream(tmp) << server.port() << "\n";
    std::rename(tmp.c_str(), config.portFile.c_str());
  }
  std::fprintf(stderr, "seabrisk-server: listening on http://%s:%d/ (img/ from %s)\n", config.listen.c_str(),
               server.port(), config.effectiveImgDir().c_str());
  if (server.metricsPort() > 0)
    std::fprintf(stderr, "seabrisk-server: metrics on http://%s:%d/metrics\n", config.metricsListen.c_str(),
                 server.metricsPort());

  std::atomic<bool> stopping{false};
  std::thread stopper([&] {
    for (;;) {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      if (sig == SIGHUP && !stopping) {
        // The same command line over the file as it is now; a file that no longer reads
        // leaves the running settings as they were.
        Config next;
        std::string out2, why;
        if (parseCommandLine(argc, argv, next, out2, why) != 0) {
          server.metrics().reloaded(false);
          std::fprintf(stderr, "seabrisk-server: settings not reloaded: %s\n", why.c_str());
          continue;
        }
        std::string kept;
        server.reload(next, &kept);
        server.metrics().reloaded(true);
        std::fprintf(stderr, "seabrisk-server: settings reloaded (%zu relief rows)%s%s\n", next.reliefWaits.size(),
                     kept.empty() ? "" : "; needs a restart to change: ", kept.c_str());
        continue;
      }
      stopping = true;
      std::fprintf(stderr, "seabrisk-server: stopping (signal %d)\n", sig);
      server.stop();
      return;
    }
  });
  bool ok = server.serve();
  // serve() also ends when listening fails; wake the stopper so it can be joined.
  if (!stopping) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return ok ? 0 : 1;
}
