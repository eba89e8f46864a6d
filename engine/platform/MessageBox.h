// A blocking notice for the player. On the desktop with a window it is SDL's message box;
// headless runs and tests only record it (read back with recorded()).
#pragma once
#include <string>
#include <vector>

namespace engine {

class MessageBox {
 public:
  struct Shown {
    std::string title;
    std::string message;
  };
  static void show(const std::string& message, const std::string& title);
  // The desktop host turns this on when it has a window; off by default.
  static void setInteractive(bool on);
  static bool isInteractive();
  static const std::vector<Shown>& recorded();
  static void clearRecorded();
};

}  // namespace engine
