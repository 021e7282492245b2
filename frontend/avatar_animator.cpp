/*
 * Shows a shuffled list of image names one after another; Play stops the running routine before it
 * replaces the list, because Slideshow indexes that same list on every step.
 */
#include "frontend/avatar_animator.h"

namespace hokm {
namespace {
constexpr double kSlideSeconds = 0.2;
}

AvatarAnimator::AvatarAnimator(ui::Image& imgavatar, Catalogue catalogue, uint64_t owner,
                               Random& rng)
    : imgavatar(imgavatar), catalogue_(std::move(catalogue)), owner_(owner), rng_(rng) {}

AvatarAnimator::~AvatarAnimator() {
  Scheduler::Instance().Stop(coro);
}

void AvatarAnimator::Play(bool on) {
  Scheduler::Instance().Stop(coro);
  coro = {};
  if (!on) return;
  ava = catalogue_ ? catalogue_() : std::vector<std::string>{};
  Shuffle(ava, rng_);
  if (ava.empty()) return;
  imgavatar.imageName = ava[0];
  // One avatar has nothing to cycle through.
  if (ava.size() > 1) coro = Scheduler::Instance().Start(Slideshow(), owner_);
}

Routine AvatarAnimator::Slideshow() {
  // Play has already shown ava[0], so this begins at 1 and wraps: three names give 1, 2, 0, 1.
  for (size_t i = 1;; i = (i + 1) % ava.size()) {
    co_await WaitForSeconds{kSlideSeconds};
    imgavatar.imageName = ava[i];
  }
}

}  // namespace hokm
