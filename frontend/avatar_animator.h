#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"
#include "platform/ui/image.h"
#include "platform/ui/scene.h"

namespace hokm {

// Cycles an image through the avatars in a shuffled order while a match is searched for.
class AvatarAnimator : public ui::SceneObject {
 public:
  using Catalogue = std::function<std::vector<std::string>()>;
  AvatarAnimator(ui::Image& imgavatar, Catalogue catalogue, uint64_t owner,
                 Random& rng = Random::Instance());
  ~AvatarAnimator() override;

  // true: (re)starts the slideshow from a fresh shuffled copy; false: stops on the last image.
  void Play(bool on);

  ui::Image& imgavatar;
  std::vector<std::string> ava;
  RoutineHandle coro;

 private:
  Routine Slideshow();
  Catalogue catalogue_;
  uint64_t owner_;
  Random& rng_;
};

}  // namespace hokm
