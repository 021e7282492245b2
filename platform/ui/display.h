#pragma once

namespace hokm::ui {

// What the game asks of the device's display; the frame loop of the window applies it.
struct Display {
  static Display& Instance() {
    static Display instance;
    return instance;
  }
  int targetFrameRate = 60;
  bool keepScreenOn = false;
};

}  // namespace hokm::ui
