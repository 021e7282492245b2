#pragma once

namespace hokm {

// What the table asks of whoever draws it and plays its sounds. The engine knows nothing of
// SDL: the game scene implements this; headless runs and tests keep the silent default.
class TableView {
 public:
  virtual ~TableView() = default;
  virtual void PlayShoveSound() {}
  virtual void PlayPlaceSound() {}
  virtual void PlayHokmSound() {}
  virtual void StartShuffleSound() {}
  virtual void ShakeCamera() {}

  static TableView& Silent() {
    static TableView silent;
    return silent;
  }
};

}  // namespace hokm
