/*
 * Wraps simdjson's DOM behind JsonDocument and JsonView. Parse copies the text into a padded
 * buffer and keeps the root element; Root hands it out as a view. A view stores the raw bytes of
 * one element, which its methods turn back into an element before asking for a type, value or
 * children. Elements refer to memory owned by the parser, so a document must outlive its views.
 */
#include "protocol/json_view.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace hokm::protocol {

namespace dom = simdjson::dom;

struct JsonViewAccess {
  // The header fixes the storage at 16 bytes aligned to 8 without seeing simdjson's type; these
  // checks stop the build if an element no longer fits or can't be copied with memcpy.
  static_assert(sizeof(dom::element) <= sizeof(JsonView::storage_));
  static_assert(alignof(dom::element) <= 8);
  static_assert(std::is_trivially_copyable_v<dom::element>);

  static JsonView Make(const dom::element& element) {
    JsonView view;
    std::memcpy(view.storage_, &element, sizeof element);
    return view;
  }
  static dom::element Get(const JsonView& view) {
    dom::element element;
    std::memcpy(&element, view.storage_, sizeof element);
    return element;
  }
};

JsonView::Type JsonView::type() const {
  switch (JsonViewAccess::Get(*this).type()) {
    case dom::element_type::ARRAY:
      return Type::Array;
    case dom::element_type::OBJECT:
      return Type::Object;
    case dom::element_type::INT64:
      return Type::Int64;
    case dom::element_type::UINT64:
      return Type::Uint64;
    case dom::element_type::DOUBLE:
      return Type::Double;
    case dom::element_type::STRING:
      return Type::String;
    case dom::element_type::BOOL:
      return Type::Bool;
    case dom::element_type::NULL_VALUE:
      return Type::Null;
  }
  return Type::Null;
}

bool JsonView::GetBool(bool& out) const {
  return JsonViewAccess::Get(*this).get_bool().get(out) == simdjson::SUCCESS;
}

bool JsonView::GetInt64(int64_t& out) const {
  const dom::element element = JsonViewAccess::Get(*this);
  if (element.type() == dom::element_type::INT64) {
    return element.get_int64().get(out) == simdjson::SUCCESS;
  }
  // Integers above the int64 maximum have the type UINT64 and are refused here, so only doubles go
  // on.
  if (element.type() != dom::element_type::DOUBLE) return false;
  double value = 0;
  if (element.get_double().get(value) != simdjson::SUCCESS) return false;
  // 2^63 is the first double past the int64 range.
  if (value != std::trunc(value) || value < -9223372036854775808.0 ||
      value >= 9223372036854775808.0) {
    return false;
  }
  // The range test has to come first, since converting an out-of-range double is undefined. 1e3
  // arrives here as 1000; 1.5 differs from its truncation and was refused.
  out = static_cast<int64_t>(value);
  return true;
}

bool JsonView::GetDouble(double& out) const {
  // simdjson also converts integers here, so a field holding 3 reads as 3.0.
  return JsonViewAccess::Get(*this).get_double().get(out) == simdjson::SUCCESS;
}

bool JsonView::GetString(std::string_view& out) const {
  return JsonViewAccess::Get(*this).get_string().get(out) == simdjson::SUCCESS;
}

bool JsonView::VisitMembers(MemberFn fn, void* context) const {
  dom::object object;
  if (JsonViewAccess::Get(*this).get_object().get(object) != simdjson::SUCCESS) return false;
  for (const dom::key_value_pair member : object) {
    // A visitor's false ends the walk at once and becomes the result, so a caller can't tell it
    // from a value that is not an object.
    if (!fn(context, member.key, JsonViewAccess::Make(member.value))) return false;
  }
  return true;
}

bool JsonView::VisitElements(ElementFn fn, void* context) const {
  dom::array array;
  if (JsonViewAccess::Get(*this).get_array().get(array) != simdjson::SUCCESS) return false;
  for (const dom::element element : array) {
    if (!fn(context, JsonViewAccess::Make(element))) return false;
  }
  return true;
}

struct JsonDocument::Impl {
  dom::parser parser;
  // The parser reads up to SIMDJSON_PADDING bytes past the text; a reused padded copy saves an
  // allocation per text.
  std::vector<char> padded;
  dom::element root;
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;

bool JsonDocument::Parse(std::string_view text) {
  if (text.empty()) return false;
  if (impl_->padded.size() < text.size() + simdjson::SIMDJSON_PADDING) {
    impl_->padded.resize(text.size() + simdjson::SIMDJSON_PADDING);
  }
  std::memcpy(impl_->padded.data(), text.data(), text.size());
  // Clears what a longer earlier text may have left in the reused buffer just past this one.
  std::memset(impl_->padded.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
  // The false argument tells simdjson not to make its own padded copy, which is only allowed
  // because the padding was provided above.
  return impl_->parser.parse(impl_->padded.data(), text.size(), false).get(impl_->root) ==
         simdjson::SUCCESS;
}

JsonView JsonDocument::Root() const {
  return JsonViewAccess::Make(impl_->root);
}

}  // namespace hokm::protocol
