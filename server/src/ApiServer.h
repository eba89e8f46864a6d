// The HTTP front of the server: api.php as the game calls it, the img/ files, and a clear
// JSON error for anything else. Checks the shape of every request (sizes, repeated
// parameters, device ids, the per-device rate) before an action runs.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "Config.h"
#include "Database.h"
#include "GameApi.h"
#include "RateLimiter.h"

namespace httplib {
class Server;
}

namespace seaserver {

class ApiServer {
 public:
  ApiServer(const Config& config, Database& db, Clock clock = systemClock());
  ~ApiServer();

  // Binds to the configured address and port (0: a free one); false with a reason.
  bool bind(std::string* error);
  int port() const { return port_; }
  // Serves until stop(); returns false when serving failed.
  bool serve();
  void stop();
  bool isRunning() const;

  // What a log line may show of a device id: its first four characters.
  static std::string idForLog(const std::string& id);

 private:
  void routes();

  const Config& config_;
  Database& db_;
  GameApi api_;
  RateLimiter limiter_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
};

}  // namespace seaserver
