// A process-wide object made on first use and never freed, so it outlives every scene and
// callback that might still reach it at exit.
#pragma once

template <class T>
class Singleton {
 public:
  static T* instance() {
    static T* object = new T();
    return object;
  }
};
