#pragma once

namespace hokm {

// How cards are shown, as the motion model asks it: whether they are drawn frame by frame,
// and the shove sound of a card set in motion. The silent default draws nothing.
class CardView {
 public:
  virtual ~CardView() = default;
  virtual void PlayShoveSound() {}
  // True when cards are drawn: only then do motions run frame by frame. Otherwise a card
  // snaps to where its motion ends and the motion still takes its time.
  virtual bool DrawsCards() const { return false; }

  static CardView& Silent() {
    static CardView silent;
    return silent;
  }
};

}  // namespace hokm
