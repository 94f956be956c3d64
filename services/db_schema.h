// The JSON Schema (draft 2020-12) of a kind's JSON source, made from the kinds
// table, so that an editor checks and completes a source as it is typed. It
// says what the source reader (db_json.h) takes from the same table: the
// document or the bare list, a "kind" naming the kind, each record with every
// field of its kind in the field's JSON type and no other member. What it
// cannot say (a key held by two records, the databases' own checks) stays with
// `qordata db check`; its descriptions name the key.
#pragma once

#include <string>

#include "services/db_kind.h"

// "qordata-jax.schema.json": the schema's $id, the name its file is installed
// under, and what a JSON dump names in its "$schema" member. An editor finds
// the file beside the source it edits, or where its settings map the name.
std::string SourceSchemaId(const DbKind& kind);

// The schema of a JSON source of the kind. Each record's schema is under
// "$defs" / "record", its fields under "properties" by their names.
Json SourceSchema(const DbKind& kind);
