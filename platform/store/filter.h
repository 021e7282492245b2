#pragma once
#include <string>
#include <vector>

#include "platform/store/document.h"

namespace hokm::store {

// Which documents an operation applies to: equality or inequality of one top-level field with a
// scalar value, combined with and/or. Equality with null also matches a missing field, and
// inequality matches documents that lack the field (as a document database does).
class Filter {
 public:
  enum class Op { kAll, kEq, kNe, kAnd, kOr };

  static Filter All() { return Filter(Op::kAll); }
  static Filter Eq(std::string field, Value value);
  static Filter Ne(std::string field, Value value);
  static Filter And(std::vector<Filter> parts);
  static Filter Or(std::vector<Filter> parts);

  Op op() const { return op_; }
  const std::string& field() const { return field_; }
  const Value& value() const { return value_; }
  const std::vector<Filter>& parts() const { return parts_; }

  // Empty when the filter can be run; otherwise what is wrong with it (a compared value that is
  // not a scalar, an empty field name).
  std::string Validate() const;

 private:
  explicit Filter(Op op) : op_(op) {}

  Op op_;
  std::string field_;
  Value value_;
  std::vector<Filter> parts_;
};

struct SortKey {
  std::string field;
  bool descending = false;
};
using SortOrder = std::vector<SortKey>;

}  // namespace hokm::store
