#include "platform/prefs/atomic_file.h"

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <fstream>
#include <sstream>

namespace hokm {

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& contents) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto tmp = file;
  tmp += ".tmp" + std::to_string(::getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), file.c_str()) == 0;
  if (!ok) std::filesystem::remove(tmp, ec);
#ifdef __EMSCRIPTEN__
  // In a browser the file lives in memory until the page writes its store folder back to
  // IndexedDB (the page's hook; none in a page that keeps nothing).
  if (ok)
    EM_ASM({
      if (Module.hokmStored) Module.hokmStored();
    });
#endif
  return ok;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

}  // namespace hokm
