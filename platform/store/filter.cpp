/*
 * Builds filter trees, with comparisons as leaves and and/or as inner nodes, and checks them
 * before use. MongoSession calls Validate before it translates a filter into a query.
 */
#include "platform/store/filter.h"

namespace hokm::store {

Filter Filter::Eq(std::string field, Value value) {
  Filter filter(Op::kEq);
  filter.field_ = std::move(field);
  filter.value_ = std::move(value);
  return filter;
}

Filter Filter::Ne(std::string field, Value value) {
  Filter filter = Eq(std::move(field), std::move(value));
  filter.op_ = Op::kNe;
  return filter;
}

Filter Filter::And(std::vector<Filter> parts) {
  Filter filter(Op::kAnd);
  filter.parts_ = std::move(parts);
  return filter;
}

Filter Filter::Or(std::vector<Filter> parts) {
  Filter filter(Op::kOr);
  filter.parts_ = std::move(parts);
  return filter;
}

// Walks the tree depth first and returns the first problem found.
std::string Filter::Validate() const {
  switch (op_) {
    case Op::kAll:
      return {};
    case Op::kEq:
    case Op::kNe:
      if (field_.empty() || field_.find('\0') != std::string::npos) return "bad field name";
      if (value_.kind() == Kind::kArray || value_.kind() == Kind::kDocument) {
        return "filter on " + field_ + " compares with an array or a document";
      }
      return {};
    case Op::kAnd:
    case Op::kOr:
      // An empty list passes. MongoSession gives it a meaning: an empty kAnd matches every
      // document, an empty kOr matches none.
      for (const Filter& part : parts_) {
        if (std::string error = part.Validate(); !error.empty()) return error;
      }
      return {};
  }
  return {};
}

}  // namespace hokm::store
