// The HTTP front of the server: api.php as the game calls it, the img/ files, /health, and a
// clear JSON error for anything else; /metrics on a loopback port of its own. Connections are
// served by a few event threads, so a slow or idle socket holds no thread; the actions run on
// a pool of workers. Checks the framing of every request and its shape (sizes, repeated
// parameters, device ids, the per-device rate) before an action runs.
#pragma once
#include <memory>
#include <string>

#include "Config.h"
#include "Database.h"
#include "GameApi.h"
#include "Metrics.h"

namespace seaserver {

class ApiServer {
 public:
  ApiServer(const Config& config, Database& db, Clock clock = systemClock());
  ~ApiServer();

  // Binds to the configured address and port (0: a free one), and the metrics port when one
  // is set; false with a reason.
  bool bind(std::string* error);
  int port() const;
  int metricsPort() const;  // 0 when /metrics is not served
  // Serves until stop(); returns false when serving failed.
  bool serve();
  void stop();
  bool isRunning() const;
  // Takes new settings for the requests that start from now on; open connections stay. What
  // only a restart changes (addresses, ports, database, threads) is kept and named in `kept`.
  void reload(const Config& next, std::string* kept);
  Metrics& metrics();

  // What a log line may show of a device id: its first four characters.
  static std::string idForLog(const std::string& id);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace seaserver
