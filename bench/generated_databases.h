// Databases of any size, made through the library's own API (AddRecord with
// checking), for the load and start-up benchmarks; and the same records as NDJSON,
// one JSON object per line, with the parse a host would write for that form.
//
// Record n of every kind is the same whatever the size, so that larger databases
// only add records. Record IDs run from 0 to count - 1. The fixed-column text forms
// keep only the last three or four digits of an ID, so a text file written from
// more records than that holds repeated IDs, which a text load refuses.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class IQorAbstractDB;

struct GeneratedKind {
  std::string name;      // "jax", "elf", "trf", "err", "pil", "opl"
  std::string fileName;  // "QorDb$.jax" and so on
  // A new, empty database of the kind.
  std::function<std::unique_ptr<IQorAbstractDB>()> make;
  // Adds records 0 to count - 1, each with checking; aborts on a refusal.
  std::function<void(IQorAbstractDB& db, int count)> fill;
  // Every record of `db` as one line of JSON.
  std::function<void(IQorAbstractDB& db, std::ostream& out)> writeNdjson;
  // Parses NDJSON text into records of the kind, each filled from its object, and
  // returns how many there were. The records are dropped on return.
  std::function<size_t(const std::string& text)> parseNdjson;
};

// The six keyed component databases, in the order above. The interval keys of
// "pil" record n and of "opl" records 48n to 48n + 47 are the same, so that limit
// definitions always find their interval.
const std::vector<GeneratedKind>& GeneratedKinds();

// A capacitor list of `count` distinct values in its text form.
void WriteCapacitorList(const std::string& path, int count);
