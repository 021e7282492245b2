#include "platform/ui/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/runtime/log.h"

namespace hokm::ui {

int NullAudio::Load(const std::filesystem::path& file) {
  names_.push_back(file.stem().string());
  return static_cast<int>(names_.size());
}

void NullAudio::PlayMusic(int clip) {
  if (clip <= 0) return;
  tracks.push_back(clip);
  playing_ = clip;
}

std::string NullAudio::NameOf(int clip) const {
  return clip > 0 && clip <= static_cast<int>(names_.size()) ? names_[clip - 1] : "";
}

namespace {
// Backends share the one mixer device, which SDL_mixer counts opens of. Freeing a clip stops
// it wherever it plays; only the last backend to close may silence everything, or dropping a
// second backend would cut the first one's music and effects.
int openMixers = 0;

class MixerAudio final : public Audio {
 public:
  MixerAudio() { ++openMixers; }
  ~MixerAudio() override {
    if (--openMixers == 0) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
    }
    for (Mix_Chunk* chunk : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    for (Mix_Music* music : music_)
      if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int Load(const std::filesystem::path& file) override {
    // Clips load as effects; a clip played as music is opened as a stream the first time.
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) Log("Sound not loaded: " + file.string());
    chunks_.push_back(chunk);
    files_.push_back(file);
    music_.push_back(nullptr);
    return static_cast<int>(chunks_.size());
  }

  void PlayEffect(int clip) override {
    if (Mix_Chunk* chunk = Chunk(clip)) Mix_PlayChannel(-1, chunk, 0);
  }

  void PlayMusic(int clip) override {
    if (clip <= 0 || clip > static_cast<int>(music_.size())) return;
    Mix_Music*& music = music_[clip - 1];
    if (!music) music = Mix_LoadMUS(files_[clip - 1].c_str());
    if (music) Mix_PlayMusic(music, 0);
  }
  void StopMusic() override { Mix_HaltMusic(); }
  bool IsMusicPlaying() const override { return Mix_PlayingMusic() != 0; }

 private:
  Mix_Chunk* Chunk(int clip) const {
    return clip > 0 && clip <= static_cast<int>(chunks_.size()) ? chunks_[clip - 1] : nullptr;
  }
  std::vector<Mix_Chunk*> chunks_;
  std::vector<Mix_Music*> music_;
  std::vector<std::filesystem::path> files_;
};
}  // namespace

std::unique_ptr<Audio> Audio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log(std::string("Audio unavailable, playing silently: ") + SDL_GetError());
    return std::make_unique<NullAudio>();
  }
  Mix_AllocateChannels(16);
  return std::make_unique<MixerAudio>();
}

}  // namespace hokm::ui
