// The connection pool both backends share: statements borrow a connection, run and hand it
// back; a connection found broken is dropped and replaced on the next borrow.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "Database.h"

namespace seaserver {

// Thrown by a connection that can no longer be used (the server went away).
struct BrokenConnection : DbError {
  using DbError::DbError;
};

class Pool : public Database {
 public:
  Pool(const char* kind, std::function<std::unique_ptr<Connection>()> open, int connections);
  ~Pool() override;
  const char* kind() const override { return kind_; }
  std::vector<Row> query(const std::string& sql, const std::vector<Param>& params = {}) override;
  int64_t exec(const std::string& sql, const std::vector<Param>& params = {}) override;
  void migrate() override;
  int schemaVersion() override;

 private:
  std::unique_ptr<Connection> take();
  void give(std::unique_ptr<Connection> c);
  template <typename F>
  auto with(F&& f) -> decltype(f(std::declval<Connection&>()));

  const char* kind_;
  std::function<std::unique_ptr<Connection>()> open_;
  int max_;
  int made_ = 0;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace seaserver
