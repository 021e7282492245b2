#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hokm::ui {

// Sound output: short effects that mix freely and one music track at a time. Clips are loaded
// from files once and then referred to by their id (0 = none).
class Audio {
 public:
  virtual ~Audio() = default;
  virtual int Load(const std::filesystem::path& file) = 0;
  virtual void PlayEffect(int clip) = 0;
  virtual void PlayMusic(int clip) = 0;  // replaces the track that plays
  virtual void StopMusic() = 0;
  virtual bool IsMusicPlaying() const = 0;

  // SDL_mixer on the opened audio device; the null backend (with a log line) when no device
  // can be opened, so the game runs silently on a machine without sound.
  static std::unique_ptr<Audio> Open();
};

// Plays nothing and remembers what it was asked to play: the backend of tests and of machines
// without sound. A track "plays" until StopMusic or FinishMusic.
class NullAudio final : public Audio {
 public:
  int Load(const std::filesystem::path& file) override;
  void PlayEffect(int clip) override { effects.push_back(clip); }
  void PlayMusic(int clip) override;
  void StopMusic() override { playing_ = 0; }
  bool IsMusicPlaying() const override { return playing_ != 0; }

  void FinishMusic() { playing_ = 0; }  // the track came to its end
  int playingTrack() const { return playing_; }
  std::string NameOf(int clip) const;

  std::vector<int> effects;  // every effect played, in order
  std::vector<int> tracks;   // every track started, in order

 private:
  std::vector<std::string> names_;
  int playing_ = 0;
};

}  // namespace hokm::ui
