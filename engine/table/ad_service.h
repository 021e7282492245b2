#pragma once

namespace hokm {

// The few advertising calls the table makes. The client wires the real service in; headless
// runs keep the default, which does nothing.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual bool IsBannerLoaded() const { return false; }
  virtual void ShowBanner() {}
  virtual void HideBanner() {}

  static AdService& None() {
    static AdService none;
    return none;
  }
};

}  // namespace hokm
