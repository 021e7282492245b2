/*
 * Keeps two key-value stores as JSON object files, each mirrored in a map that all getters read.
 * Construction loads the file; plain writes change only the map until Save rewrites the whole
 * document, while protected writes are sealed and saved at once. Protected reads recompute the
 * seal, so a damaged entry stays in the map but reads as absent. No lock guards the maps, so a
 * store belongs to one thread at a time.
 */
#include "platform/prefs/prefs.h"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/crypto/crypto.h"
#include "platform/prefs/atomic_file.h"
#include "platform/runtime/log.h"

namespace hokm {
namespace {
using Json = nlohmann::json;

// Parses a store file. A file that exists but cannot be read as a JSON object is moved aside
// (never silently overwritten by the next save) and the store starts empty.
std::optional<Json> LoadObject(const std::filesystem::path& file) {
  auto text = ReadWholeFile(file);
  if (!text) return std::nullopt;
  // With exceptions turned off a parse error yields a discarded value, which fails is_object just
  // as a valid array or number does, so both end up aside.
  Json doc = Json::parse(*text, nullptr, false);
  if (doc.is_object()) return doc;
  auto aside = file;
  aside += ".unreadable";
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  Log("Preferences file unreadable, kept aside: " + aside.string());
  return std::nullopt;
}

bool SaveObject(const std::filesystem::path& file, const Json& doc) {
  if (WriteFileAtomically(file, doc.dump())) return true;
  Log("Preferences could not be saved: " + file.string());
  return false;
}

// The slot holds a pointer so that ResetInstance can empty it and the next Instance asks DataDir
// again. A reference obtained before the reset dangles after it.
std::unique_ptr<PlainPrefs>& PlainInstance() {
  static std::unique_ptr<PlainPrefs> instance;
  return instance;
}
std::unique_ptr<ProtectedPrefs>& ProtectedInstance() {
  static std::unique_ptr<ProtectedPrefs> instance;
  return instance;
}
}  // namespace

// A variable that is set but empty counts as unset. Only HOKM_DATA_DIR is used as it stands;
// XDG_DATA_HOME=/data gives /data/hokm.
std::filesystem::path DataDir() {
  if (const char* dir = std::getenv("HOKM_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "hokm";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "hokm";
  return std::filesystem::current_path() / "hokm-data";
}

// ---- plain store ----

PlainPrefs::PlainPrefs(std::filesystem::path file) : file_(std::move(file)) { Load(); }

PlainPrefs& PlainPrefs::Instance() {
  auto& p = PlainInstance();
  if (!p) p = std::make_unique<PlainPrefs>(DataDir() / "prefs.json");
  return *p;
}
void PlainPrefs::ResetInstance() { PlainInstance().reset(); }

void PlainPrefs::Load() {
  auto doc = LoadObject(file_);
  if (!doc) return;
  // Floats, booleans, null and nested values are skipped, so the next Save leaves them out of the
  // file.
  for (auto& [key, value] : doc->items()) {
    if (value.is_number_integer()) values_[key] = value.get<int>();
    else if (value.is_string()) values_[key] = value.get<std::string>();
  }
}

bool PlainPrefs::HasKey(const std::string& key) const { return values_.count(key) > 0; }

int PlainPrefs::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

std::string PlainPrefs::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void PlainPrefs::SetInt(const std::string& key, int value) { values_[key] = value; }
void PlainPrefs::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
}
void PlainPrefs::DeleteKey(const std::string& key) { values_.erase(key); }
void PlainPrefs::DeleteAll() { values_.clear(); }

bool PlainPrefs::Save() {
  // A store without a path reports success, so callers need not tell it from one on disk.
  if (file_.empty()) return true;
  Json doc = Json::object();
  for (auto& [key, value] : values_) {
    if (auto* i = std::get_if<int>(&value)) doc[key] = *i;
    else doc[key] = std::get<std::string>(value);
  }
  return SaveObject(file_, doc);
}

// ---- protected store ----

ProtectedPrefs::ProtectedPrefs() : secret_(crypto::SecureRandomBytes(32)) {}

ProtectedPrefs::ProtectedPrefs(std::filesystem::path file, std::filesystem::path secretFile)
    : file_(std::move(file)) {
  // The secret is what ties the values to this install: a store copied without it, or next to
  // another install's secret, reads as defaults.
  auto secret = ReadWholeFile(secretFile);
  // 32 random bytes make 64 hex characters, and that text itself is the key, never decoded. A file
  // of 65 characters, say with a newline added, is replaced, and values sealed under the old
  // secret then read as defaults.
  if (secret && secret->size() == 64) {
    secret_ = *secret;
  } else {
    secret_ = crypto::ToHex(crypto::SecureRandomBytes(32));
    if (!WriteFileAtomically(secretFile, secret_)) Log("Install key could not be saved");
  }
  Load();
}

ProtectedPrefs& ProtectedPrefs::Instance() {
  auto& p = ProtectedInstance();
  if (!p)
    p = std::make_unique<ProtectedPrefs>(DataDir() / "protected.json", DataDir() / "install.key");
  return *p;
}
void ProtectedPrefs::ResetInstance() { ProtectedInstance().reset(); }

// The zero bytes mark where the key ends: key "ab" with value "c" and key "a" with value "bc"
// would otherwise give the same message. Hashing the key and kind too means a sealed value cannot
// be moved to another key or read as another kind. The 3 extra bytes are the kind and the two
// separators.
std::string ProtectedPrefs::Seal(const std::string& key, char kind,
                                 const std::string& value) const {
  std::string message;
  message.reserve(key.size() + value.size() + 3);
  message += kind;
  message += '\0';
  message += key;
  message += '\0';
  message += value;
  return crypto::ToHex(crypto::HmacSha256(secret_, message));
}

// Seals are not checked here but at each Read, so entries that fail still load.
void ProtectedPrefs::Load() {
  auto doc = LoadObject(file_);
  if (!doc) return;
  for (auto& [key, entry] : doc->items()) {
    // value() throws on anything but an object, so other entries are passed over first.
    if (!entry.is_object()) continue;
    auto k = entry.value("k", std::string());
    auto v = entry.value("v", std::string());
    auto s = entry.value("s", std::string());
    if (k.size() != 1) continue;
    values_[key] = Entry{k[0], v, s};
  }
}

// Returns null for a missing key, another kind or a failed seal alike. The pointer leads into the
// map and holds only until the key is written or deleted.
const std::string* ProtectedPrefs::Read(const std::string& key, char kind) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.kind != kind) return nullptr;
  if (!crypto::ConstantTimeEquals(it->second.seal, Seal(key, kind, it->second.value)))
    return nullptr;
  return &it->second.value;
}

bool ProtectedPrefs::HasKey(const std::string& key) const {
  auto it = values_.find(key);
  // Passing the entry's own kind leaves the seal as the only thing that can fail.
  return it != values_.end() && Read(key, it->second.kind) != nullptr;
}

bool ProtectedPrefs::GetBool(const std::string& key, bool def) const {
  auto* v = Read(key, 'b');
  return v ? *v == "1" : def;
}

int ProtectedPrefs::GetInt(const std::string& key, int def) const {
  auto* v = Read(key, 'i');
  if (!v) return def;
  char* end = nullptr;
  long n = std::strtol(v->c_str(), &end, 10);
  // The whole text must be a number: "12x" stops at the x and gives the default. Empty text also
  // leaves end on the terminator, hence the separate check.
  return (end && *end == '\0' && !v->empty()) ? static_cast<int>(n) : def;
}

std::string ProtectedPrefs::GetString(const std::string& key, const std::string& def) const {
  auto* v = Read(key, 's');
  return v ? *v : def;
}

void ProtectedPrefs::Write(const std::string& key, char kind, std::string value) {
  // The seal is computed before the value is moved into the entry; afterwards there would be no
  // dependable text left to hash.
  auto seal = Seal(key, kind, value);
  values_[key] = Entry{kind, std::move(value), std::move(seal)};
  Save();
}

void ProtectedPrefs::SetBool(const std::string& key, bool value) {
  Write(key, 'b', value ? "1" : "0");
}
void ProtectedPrefs::SetInt(const std::string& key, int value) {
  Write(key, 'i', std::to_string(value));
}
void ProtectedPrefs::SetString(const std::string& key, const std::string& value) {
  Write(key, 's', value);
}
void ProtectedPrefs::DeleteKey(const std::string& key) {
  values_.erase(key);
  Save();
}

bool ProtectedPrefs::Save() {
  if (file_.empty()) return true;
  Json doc = Json::object();
  // Stored seals are written back unchanged, so saving never makes a damaged entry valid. The kind
  // goes out as a one-character string because a bare char would become a JSON number.
  for (auto& [key, e] : values_)
    doc[key] = Json{{"k", std::string(1, e.kind)}, {"v", e.value}, {"s", e.seal}};
  return SaveObject(file_, doc);
}

}  // namespace hokm
