#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace hokm {

// The user's data folder: $HOKM_DATA_DIR, else $XDG_DATA_HOME/hokm, else ~/.local/share/hokm.
std::filesystem::path DataDir();

// The plain preference store: string keys with integer or string values. Writes stay in
// memory until Save(), which replaces the file atomically (a temporary file renamed into
// place), so a crash mid-save leaves the previous contents. With no path the store lives in
// memory only (tests, the simulator).
class PlainPrefs {
 public:
  PlainPrefs() = default;  // in memory
  explicit PlainPrefs(std::filesystem::path file);

  // The store of the game: <DataDir>/prefs.json.
  static PlainPrefs& Instance();
  static void ResetInstance();  // drops the cached instance (tests switch HOKM_DATA_DIR)

  bool HasKey(const std::string& key) const;
  // A key that holds the other kind of value reads as the default.
  int GetInt(const std::string& key, int def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the file; false (with a log line) when it could not be written.
  bool Save();

 private:
  void Load();
  std::filesystem::path file_;
  std::map<std::string, std::variant<int, std::string>> values_;
};

// The protected preference store: bool, integer and string values, each sealed with a keyed
// hash over the key, the kind and the value under a secret that belongs to this install. A
// value edited by hand, or copied from another install, fails its check and reads as the
// default. Every Set saves at once.
class ProtectedPrefs {
 public:
  explicit ProtectedPrefs(std::filesystem::path file, std::filesystem::path secretFile);
  ProtectedPrefs();  // in memory, with a fresh secret

  // The store of the game: <DataDir>/protected.json with <DataDir>/install.key.
  static ProtectedPrefs& Instance();
  static void ResetInstance();

  bool HasKey(const std::string& key) const;  // present and intact
  bool GetBool(const std::string& key, bool def = false) const;
  int GetInt(const std::string& key, int def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetBool(const std::string& key, bool value);
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  bool Save();

 private:
  struct Entry {
    char kind;  // 'b', 'i', 's'
    std::string value;
    std::string seal;
  };
  std::string Seal(const std::string& key, char kind, const std::string& value) const;
  const std::string* Read(const std::string& key, char kind) const;
  void Write(const std::string& key, char kind, std::string value);
  void Load();

  std::filesystem::path file_;
  std::string secret_;
  std::map<std::string, Entry> values_;
};

}  // namespace hokm
