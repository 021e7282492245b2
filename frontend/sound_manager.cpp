/*
 * Plays background music and one-shot effects through an audio backend, by clip id. LoadClips has
 * to run first: until then the lists are empty and the single ids are 0, so nothing sounds.
 * StartMusic picks a random track and starts a watcher routine that picks another when it ends,
 * while effects pass through Effect, which applies the player's sound setting.
 */
#include "frontend/sound_manager.h"

#include <string>

#include "frontend/user_data.h"

namespace hokm {
namespace {
constexpr double kMusicCheckSeconds = 5;
}  // namespace

SoundManager& SoundManager::Create(std::unique_ptr<ui::Audio> audio, Random& rng) {
  if (Instance()) return *Instance();
  return *ui::SceneManager::Instance().KeepAcrossScenes(
      std::unique_ptr<SoundManager>(new SoundManager(std::move(audio), rng)));
}

SoundManager::SoundManager(std::unique_ptr<ui::Audio> audio, Random& rng)
    : InstanceSlot(this), audio_(std::move(audio)), rng_(rng) {
  isStartedMusic = false;
}

SoundManager::~SoundManager() {
  Scheduler::Instance().Stop(musiccheck);
  isStartedMusic = false;
}

void SoundManager::LoadClips(const std::filesystem::path& folder) {
  auto load = [&](const std::string& name) { return audio_->Load(folder / (name + ".wav")); };
  auto loadAll = [&](const std::string& stem, int count) {
    std::vector<int> clips;
    for (int i = 1; i <= count; ++i) clips.push_back(load(stem + std::to_string(i)));
    return clips;
  };
  music = loadAll("music", 3);
  shove = loadAll("shove", 3);
  place = loadAll("place", 3);
  velto = loadAll("velto", 3);
  cheers = load("cheers");
  shuffle = load("shuffle");
  impact = load("impact");
  button = load("button");
  hokm = load("hokm");
}

void SoundManager::StartMusic() {
  if (isStartedMusic || music.empty()) return;
  audio_->StopMusic();
  Scheduler::Instance().Stop(musiccheck);
  // The watcher waits before its first look, so currentmusic is already set by PlayRandomTrack
  // when it is read. Stopping the old handle first keeps a single watcher running.
  musiccheck = Scheduler::Instance().Start(CheckMusic());
  PlayRandomTrack();
  isStartedMusic = true;
}

void SoundManager::StopMusic() {
  isStartedMusic = false;
  Scheduler::Instance().Stop(musiccheck);  // harmless when no watcher runs
  musiccheck = {};
  audio_->StopMusic();
}

void SoundManager::PlayRandomTrack() {
  currentmusic = music[rng_.Range(0, static_cast<int>(music.size()))];
  audio_->PlayMusic(currentmusic);
}

// Starts a new track when the last one has come to its end. Real time: the music goes on
// while the game is paused.
Routine SoundManager::CheckMusic() {
  while (true) {
    co_await WaitRealtime{kMusicCheckSeconds};
    if (!currentmusic) co_return;
    if (!audio_->IsMusicPlaying() && isStartedMusic) PlayRandomTrack();
  }
}

void SoundManager::PlayVeltoSound() {
  const UserData* data = UserData::Instance();
  // Without UserData the line plays; with it, isVelto must be on here and hasSFX in Effect.
  if (data && !data->isVelto) return;
  Effect(Pick(velto));
}

int SoundManager::Pick(const std::vector<int>& clips) {
  // An empty list gives 0, which Effect skips, so missing clips stay silent instead of indexing
  // out of range.
  return clips.empty() ? 0 : clips[rng_.Range(0, static_cast<int>(clips.size()))];
}

void SoundManager::Effect(int clip) {
  const UserData* data = UserData::Instance();
  if (!clip || (data && !data->hasSFX)) return;
  audio_->PlayEffect(clip);
}

}  // namespace hokm
