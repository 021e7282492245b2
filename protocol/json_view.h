#pragma once
// A parsed JSON text and read-only views into it. The parser behind it (simdjson) is hidden
// here so that headers of records and envelopes stay light; only json_view.cpp includes it.
#include <cstdint>
#include <memory>
#include <string_view>

namespace hokm::protocol {

// One value inside a JsonDocument; valid until that document parses its next text.
class JsonView {
 public:
  enum class Type : uint8_t { Null, Bool, Int64, Uint64, Double, String, Array, Object };

  Type type() const;
  bool GetBool(bool& out) const;
  // Integer numbers, and numbers written with a fraction or exponent whose value is whole
  // (1.0, 1e3); false for anything else or outside the 64-bit range.
  bool GetInt64(int64_t& out) const;
  bool GetDouble(double& out) const;
  // Unescaped UTF-8 (\u escapes, surrogate pairs included, are already decoded).
  bool GetString(std::string_view& out) const;

  // Calls visit(key, value) for every member, in text order, until it returns false. Returns
  // false when this is not an object or a call returned false.
  template <typename F>
  bool ForEachMember(F& visit) const {
    return VisitMembers([](void* context, std::string_view key,
                           JsonView value) { return (*static_cast<F*>(context))(key, value); },
                        &visit);
  }
  // The same for the elements of an array.
  template <typename F>
  bool ForEachElement(F& visit) const {
    return VisitElements(
        [](void* context, JsonView value) { return (*static_cast<F*>(context))(value); }, &visit);
  }

 private:
  friend class JsonDocument;
  friend struct JsonViewAccess;
  using MemberFn = bool (*)(void*, std::string_view, JsonView);
  using ElementFn = bool (*)(void*, JsonView);
  bool VisitMembers(MemberFn fn, void* context) const;
  bool VisitElements(ElementFn fn, void* context) const;

  alignas(8) unsigned char storage_[16];
};

// Parses one JSON text at a time. Keep one per thread and reuse it: its buffers grow to the
// largest text seen and are not given back.
class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  // False when `text` is not exactly one well-formed JSON value in valid UTF-8.
  bool Parse(std::string_view text);
  // The top value of the last successful Parse.
  JsonView Root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hokm::protocol
