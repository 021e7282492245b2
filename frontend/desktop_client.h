#pragma once
#include <filesystem>
#include <string>

namespace hokm {

struct DesktopOptions {
  std::string scene = "Demo";
  bool software = false;             // the software renderer
  int frames = 0;                    // stop after this many frames (0: until the window closes)
  int width = 720, height = 1280;    // window size in pixels
  std::string lang;                  // "fa" or "en" to set the language first; empty keeps it
  std::filesystem::path screenshot;  // after the last frame, the window's picture as PNG
};

// Opens the window and runs the client's frame until the window closes. Returns the process
// exit code; without a display it reports why and returns 1.
int RunDesktopClient(const DesktopOptions& options);

// Creates what lives for the whole run (session data, sounds made at first start) and
// registers the scenes. Shared by the client and the benchmark.
void StartClientServices();
void StopClientServices();

}  // namespace hokm
