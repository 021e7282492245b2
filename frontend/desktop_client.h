#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace hokm {

struct DesktopOptions {
  std::string scene = "Home";
  bool software = false;           // the software renderer
  int frames = 0;                  // stop after this many frames (0: until the window closes)
  int width = 720, height = 1280;  // window size in pixels
  bool fullscreen = false;
  std::string lang;                  // "fa" or "en" to set the language first; empty keeps it
  std::filesystem::path screenshot;  // after the last frame, the window's picture as PNG
};

// Opens the window and runs the client's frame until the window closes. Returns the process
// exit code; without a display it reports why and returns 1.
int RunDesktopClient(const DesktopOptions& options);

// A picture of the client rendered headless (software renderer, virtual clock): the scene
// "game" is a seeded offline match with the computer playing seat 0, run to `seconds`; "home"
// the offline home menu. Runs in a data folder of its own, so nothing of the player's is
// read or changed. Returns the exit code.
struct ShotOptions {
  std::filesystem::path file;
  std::string scene = "game";
  double seconds = 10;
  uint64_t seed = 1;
  int width = 720, height = 1280;
  std::string lang;  // "fa" or "en"; empty: English
};
int RenderShot(const ShotOptions& options);
// Sets up the next "Game" as the seeded match a shot shows.
void PrepareShotMatch(uint64_t seed);

// Creates what lives for the whole run (session data, sounds made at first start) and
// registers the scenes. Shared by the client and the benchmark.
void StartClientServices();
void StopClientServices();

}  // namespace hokm
