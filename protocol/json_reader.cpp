/*
 * Gives each thread its own parser, created on first use.
 */
#include "protocol/json_reader.h"

namespace hokm::protocol {

JsonDocument& ThreadDocument() {
  thread_local JsonDocument document;
  return document;
}

}  // namespace hokm::protocol
