// Where and why a JSON text does not parse, in terms a person can find in the
// file: the line and column, and the path of members and list positions down to
// the value the parser was reading.
#pragma once

#include <string>
#include <vector>

struct JsonPathStep {
  bool inList = false;  // a position in a list (`index`), else a member (`key`)
  size_t index = 0;     // from 0
  std::string key;      // empty when the parser stopped before the member's name was read
};

struct JsonError {
  size_t line = 1;    // from 1
  size_t column = 1;  // from 1, in bytes
  std::vector<JsonPathStep> path;
  std::string reason;
};

// The first fault of `text`, which must be one that the JSON parser refuses.
JsonError LocateJsonError(const std::string& text);
