#pragma once
#include <filesystem>
#include <memory>
#include <vector>
#include "frontend/instance_slot.h"

#include "platform/runtime/random.h"
#include "platform/runtime/scheduler.h"
#include "platform/ui/audio.h"
#include "platform/ui/scene.h"

namespace hokm {

// Music and the effects of the menus and the table. One instance for the whole run; effects
// are silent while UserData.hasSFX is off, voice lines also while isVelto is off.
class SoundManager : public ui::SceneObject, public InstanceSlot<SoundManager> {
 public:
  // Creates the instance over `audio` and keeps it across scenes; a later call returns the
  // first one and drops the new backend.
  static SoundManager& Create(std::unique_ptr<ui::Audio> audio, Random& rng = Random::Instance());
  ~SoundManager() override;

  // Loads the clips of `folder` (see WriteGameSounds for the names).
  void LoadClips(const std::filesystem::path& folder);

  void StartMusic();
  void StopMusic();
  void StartButtonSound() { Effect(button); }
  void StartShuffleSound() { Effect(shuffle); }
  void StartImpactSound() { Effect(impact); }
  void PlayShoveSound() { Effect(Pick(shove)); }
  void PlayPlaceSound() { Effect(Pick(place)); }
  void PlayVeltoSound();
  void PlayCheersSound() { Effect(cheers); }
  void PlayHokmSound() { Effect(hokm); }

  ui::Audio& audio() { return *audio_; }

  std::vector<int> music;  // clip ids
  int currentmusic = 0;    // the track playing, 0 = none
  RoutineHandle musiccheck;
  std::vector<int> shove, velto, place;
  int cheers = 0, shuffle = 0, impact = 0, button = 0, hokm = 0;
  static inline bool isStartedMusic = false;

 private:
  SoundManager(std::unique_ptr<ui::Audio> audio, Random& rng);
  Routine CheckMusic();
  void PlayRandomTrack();
  int Pick(const std::vector<int>& clips);
  void Effect(int clip);

  std::unique_ptr<ui::Audio> audio_;
  Random& rng_;
};

}  // namespace hokm
