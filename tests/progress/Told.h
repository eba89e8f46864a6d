// What the player was told, read from the engine's message box (which headless runs and tests
// record): the messages, or with `titles` their titles, in order.
#pragma once
#include <string>

#include "engine/platform/MessageBox.h"

struct Told {
  bool titles = false;
  size_t size() const { return engine::MessageBox::recorded().size(); }
  bool empty() const { return size() == 0; }
  void clear() { engine::MessageBox::clearRecorded(); }
  const std::string& operator[](size_t i) const {
    const auto& shown = engine::MessageBox::recorded().at(i);
    return titles ? shown.title : shown.message;
  }
  const std::string& front() const { return (*this)[0]; }
};
