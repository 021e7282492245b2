/*
 * Checks when music and effects may sound, and what a second manager does to the first. The
 * SoundTest cases move time on with RunFor and read the outcome from the lists of tracks and
 * effects that audio records, with data holding the settings. The last two tests do without the
 * fixture and work on clips written to a temporary folder, one through an opened audio backend and
 * one through SDL's WAV loader.
 */
#include "frontend/sound_manager.h"

#include <SDL2/SDL.h>

#include "frontend/sound_synth.h"
#include "frontend/tests/frontend_fixture.h"

namespace hokm::testing {
namespace {

using SoundTest = FrontendTest;

TEST_F(SoundTest, MusicOffAndOnWithinTheWatchPeriodStartsExactlyOneTrack) {
  sound->StartMusic();
  sound->StartMusic();  // already started: nothing
  EXPECT_EQ(audio->tracks.size(), 1u);
  RunFor(1);
  sound->StopMusic();
  EXPECT_FALSE(audio->IsMusicPlaying());
  RunFor(1);
  sound->StartMusic();
  EXPECT_EQ(audio->tracks.size(), 2u);
  // The track ends at 3.5 s. A watcher of the first start (due at 5 s) would pile a track on
  // top; only the new watcher (due at 7 s) may start the next one.
  RunFor(1.5);
  audio->FinishMusic();
  // Time goes from 3.5 s to 5.5 s, past the first watcher's 5 s, so a count still at 2 shows that
  // StopMusic ended it.
  RunFor(2);
  EXPECT_EQ(audio->tracks.size(), 2u);
  RunFor(2);
  EXPECT_EQ(audio->tracks.size(), 3u);
  EXPECT_TRUE(audio->IsMusicPlaying());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  for (int track : audio->tracks) EXPECT_EQ(audio->NameOf(track).rfind("music", 0), 0u);
}

TEST_F(SoundTest, StoppingWithoutWatcherIsHarmlessAndNoTracksPlayNothing) {
  sound->StopMusic();
  sound->music.clear();
  sound->StartMusic();
  // Six seconds outlast the five of the watch period, so a watcher would have had its turn.
  RunFor(6);
  EXPECT_TRUE(audio->tracks.empty());
  EXPECT_FALSE(SoundManager::isStartedMusic);
}

TEST_F(SoundTest, EffectsFollowTheSettings) {
  struct Case {
    bool sfx, velto;
    size_t effects;  // after one velto line and one button click
  };
  // A velto line needs both flags, a click only hasSFX: with sfx on and velto off just the click
  // is counted, hence 1.
  for (const Case& c : {Case{true, true, 2}, Case{true, false, 1}, Case{false, true, 0}}) {
    audio->effects.clear();
    data->hasSFX = c.sfx;
    data->isVelto = c.velto;
    sound->PlayVeltoSound();
    sound->StartButtonSound();
    EXPECT_EQ(audio->effects.size(), c.effects) << "sfx " << c.sfx << " velto " << c.velto;
  }
}

TEST_F(SoundTest, EachEffectPlaysItsOwnSource) {
  sound->PlayShoveSound();
  sound->PlayPlaceSound();
  sound->PlayCheersSound();
  sound->PlayHokmSound();
  sound->StartShuffleSound();
  sound->StartImpactSound();
  std::vector<std::string> names;
  for (int clip : audio->effects) names.push_back(audio->NameOf(clip));
  // Stops the test on a wrong count, since the lines below index into the list.
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[0].rfind("shove", 0), 0u);
  EXPECT_EQ(names[1].rfind("place", 0), 0u);
  EXPECT_EQ((std::vector<std::string>(names.begin() + 2, names.end())),
            (std::vector<std::string>{"cheers", "hokm", "shuffle", "impact"}));
}

TEST_F(SoundTest, SecondManagerDestroysItselfAndKeepsTheFirst) {
  EXPECT_EQ(&SoundManager::Create(std::make_unique<ui::NullAudio>()), sound);
  EXPECT_EQ(&UserData::Create(), data);
}

// On the real mixer (the dummy device): a second manager's backend that is dropped must not
// silence the music of the first.
TEST(SoundMixer, DroppedSecondBackendLeavesTheFirstPlaying) {
  Scheduler::ResetInstance();
  ui::SceneManager::ResetInstance();
  TempDir dir;
  ASSERT_TRUE(WriteGameSounds(dir.path()));
  SoundManager& sound = SoundManager::Create(ui::Audio::Open());
  sound.LoadClips(dir.path());
  sound.StartMusic();
  ASSERT_TRUE(sound.audio().IsMusicPlaying());
  EXPECT_EQ(&SoundManager::Create(ui::Audio::Open()), &sound);
  EXPECT_TRUE(sound.audio().IsMusicPlaying());
  sound.StopMusic();
  ui::SceneManager::ResetInstance();
  Scheduler::ResetInstance();
}

TEST(SoundSynth, WritesEveryClipAsAWavSdlCanRead) {
  TempDir dir;
  ASSERT_TRUE(WriteGameSounds(dir.path()));
  for (const auto& name : GameSoundNames()) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    const auto file = dir.path() / (name + ".wav");
    // A failed load returns null and leaves no samples to read, so the test must end here.
    ASSERT_NE(SDL_LoadWAV(file.c_str(), &spec, &buffer, &length), nullptr) << name;
    EXPECT_EQ(spec.freq, kSynthRate);
    EXPECT_GT(length, 1000u) << name;
    int16_t peak = 0;
    // The length is in bytes and a sample takes two; testing i + 1 keeps an odd last byte from
    // being read as half a sample. A length of 5 reads at 0 and 2.
    for (Uint32 i = 0; i + 1 < length; i += 2)
      peak = std::max<int16_t>(peak, std::abs(*reinterpret_cast<int16_t*>(buffer + i)));
    EXPECT_GT(peak, 1000) << name << " is silent";
    SDL_FreeWAV(buffer);
  }
}

}  // namespace
}  // namespace hokm::testing
