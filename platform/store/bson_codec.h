#pragma once
#include <bson/bson.h>

#include <string>

#include "platform/store/document.h"
#include "platform/store/filter.h"

namespace hokm::store {

// Writes a document as BSON, leaving out a top-level `_id` (the database owns it). False, with
// the reason, when a key cannot be written (empty or containing NUL).
bool EncodeDocument(const Document& document, bson_t* out, std::string* error);
bool AppendValue(bson_t* out, const std::string& key, const Value& value);

// Reads a BSON document; the top-level `_id` and values of kinds the store does not speak
// (object ids, binaries, ...) are skipped; date-times read as int64 milliseconds.
Document DecodeDocument(const bson_t* in);
// Reads one element as a Value; false for kinds the store does not speak.
bool DecodeValue(const bson_iter_t* it, Value* out);

}  // namespace hokm::store
