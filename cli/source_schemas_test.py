"""The JSON Schemas of the database sources, read by a JSON Schema validator as an
editor reads them: each one valid draft 2020-12, every JSON dump of the sample
folder valid against the schema it names, and each broken source refused by the
schema and by 'qordata db pack' alike, both naming the same field.

Usage: source_schemas_test.py QORDATA SCHEMA_DIR SAMPLE_FOLDER WORK_DIR
Exit status 77 (skipped) when the jsonschema module is not installed.
"""

import copy
import json
import os
import subprocess
import sys
import unittest

try:
    from jsonschema import Draft202012Validator
except ImportError:
    print("skipped: no jsonschema module with draft 2020-12 (Debian: python3-jsonschema)")
    sys.exit(77)

TOOL, SCHEMA_DIR, SAMPLE_FOLDER, WORK_DIR = sys.argv[1:5]


def run(*args):
    return subprocess.run([TOOL, *args], capture_output=True)


def sample_files():
    """The sample folder's database files by kind: the extension names it."""
    files = {}
    for name in sorted(os.listdir(SAMPLE_FOLDER)):
        if not name.startswith("QorDb$."):
            continue
        kind = name.rsplit(".", 1)[-1]
        files[kind] = os.path.join(SAMPLE_FOLDER, name)
    return files


def dump(path):
    done = run("db", "dump", path, "--format", "json")
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def schema_of(kind):
    with open(os.path.join(SCHEMA_DIR, f"qordata-{kind}.schema.json"), "rb") as file:
        return json.loads(file.read())


def named_by_validator(error, schema):
    """What the validator's first error names: (record number from 1 or None,
    the field or top-level member, or None)."""
    path = list(error.absolute_path)
    if len(path) > 1 and path[0] == "records":
        path = path[1:]
    elif path and isinstance(path[0], str):
        return None, path[0]
    record = path[0] + 1 if path and isinstance(path[0], int) else None
    field = path[1] if len(path) > 1 else None
    if error.validator == "required":
        field = next(name for name in error.validator_value if name not in error.instance)
    elif error.validator == "additionalProperties":
        known = schema["$defs"]["record"]["properties"]
        field = next(name for name in error.instance if name not in known)
    return record, field


def pil_record(**changes):
    record = {"Family": 14, "Optim": 256, "PilID": 1, "PMin": 0, "PMax": 10}
    record.update(changes)
    return record


class SourceSchemas(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(WORK_DIR, exist_ok=True)
        cls.files = sample_files()
        assert "jax" in cls.files and "pil" in cls.files, f"no sample files in {SAMPLE_FOLDER}"

    def test_every_schema_is_valid_draft_2020_12_and_what_db_schema_writes(self):
        for kind in self.files:
            with self.subTest(kind=kind):
                schema = schema_of(kind)
                Draft202012Validator.check_schema(schema)
                self.assertEqual(f"qordata-{kind}.schema.json", schema["$id"])
                written = run("db", "schema", kind)
                self.assertEqual(0, written.returncode, written.stderr)
                self.assertEqual(schema, json.loads(written.stdout))

    def test_every_dump_of_the_sample_folder_validates_against_the_schema_it_names(self):
        for kind, path in self.files.items():
            with self.subTest(kind=kind):
                document = dump(path)
                self.assertEqual(schema_of(kind)["$id"], document["$schema"])
                errors = [e.message for e in Draft202012Validator(schema_of(kind)).iter_errors(document)]
                self.assertEqual([], errors)
                self.assertTrue(document["records"], "a sample file with records")

    def broken_sources(self):
        """(case, kind, document): one fault each, in a dump of the sample file."""
        devices = dump(self.files["jax"])
        intervals = dump(self.files["pil"])

        def edited(document, edit):
            changed = copy.deepcopy(document)
            edit(changed)
            return changed

        number = next(name for name, value in devices["records"][0].items() if isinstance(value, float))
        return [
            ("text for a number", "jax", edited(devices, lambda d: d["records"][1].update({number: "1.5"}))),
            ("text for an integer", "jax", edited(devices, lambda d: d["records"][0].update({"ID": "7"}))),
            ("fraction for an integer", "pil", edited(intervals, lambda d: d["records"][2].update({"Optim": 2.5}))),
            ("integer past 32 bits", "pil", edited(intervals, lambda d: d["records"][0].update({"PilID": 2**31}))),
            ("null for a text", "jax", edited(devices, lambda d: d["records"][0].update({"Name": None}))),
            ("boolean for a number", "pil", edited(intervals, lambda d: d["records"][0].update({"PMax": True}))),
            ("missing field", "pil", edited(intervals, lambda d: d["records"][1].pop("PMin"))),
            ("unknown field", "jax", edited(devices, lambda d: d["records"][0].update({"Pakage": 1}))),
            ("record not an object", "pil", edited(intervals, lambda d: d["records"].__setitem__(0, 5))),
            ("records not a list", "pil", edited(intervals, lambda d: d.update({"records": {}}))),
            ("no records", "pil", edited(intervals, lambda d: d.pop("records"))),
            ("kind not a string", "jax", edited(devices, lambda d: d.update({"kind": 7}))),
            ("another kind", "jax", edited(devices, lambda d: d.update({"kind": "pil"}))),
            ("bare list, text for a number", "pil", [pil_record(), pil_record(PilID=2, PMax="20")]),
            ("number for the document", "pil", 5),
            ("text for the document", "pil", "records"),
        ]

    def test_a_source_the_schema_refuses_db_pack_refuses_naming_the_same_field(self):
        for number, (case, kind, document) in enumerate(self.broken_sources()):
            with self.subTest(case=case):
                schema = schema_of(kind)
                errors = list(Draft202012Validator(schema).iter_errors(document))
                self.assertTrue(errors, "the schema takes it")
                record, field = named_by_validator(errors[0], schema)
                source = os.path.join(WORK_DIR, f"broken{number}.{kind}.json")
                with open(source, "w", encoding="utf-8") as file:
                    json.dump(document, file)
                packed = os.path.join(WORK_DIR, f"broken{number}.{kind}")
                done = run("db", "pack", source, packed)
                message = done.stderr.decode()
                self.assertEqual(2, done.returncode, message)
                self.assertFalse(os.path.exists(packed))
                self.assertIn(source, message)
                if record is not None:
                    self.assertIn(f"record {record}", message)
                if field is not None:
                    self.assertIn(f'"{field}"', message)

    def test_what_db_pack_takes_the_schema_takes(self):
        intervals = dump(self.files["pil"])
        older = {key: value for key, value in intervals.items() if key != "$schema"}
        cases = [
            ("a dump without $schema", older),
            ("the kind's alias in another case", dict(intervals, kind="Intervals")),
            ("members the reader passes over", dict(intervals, file=3, form=None, note="hand-edited")),
            ("a bare list", [pil_record(), pil_record(PilID=2, PMin=10, PMax=20)]),
        ]
        for number, (case, document) in enumerate(cases):
            with self.subTest(case=case):
                errors = [e.message for e in Draft202012Validator(schema_of("pil")).iter_errors(document)]
                self.assertEqual([], errors)
                source = os.path.join(WORK_DIR, f"taken{number}.pil.json")
                with open(source, "w", encoding="utf-8") as file:
                    json.dump(document, file)
                done = run("-q", "db", "pack", source, os.path.join(WORK_DIR, f"taken{number}.pil"))
                self.assertEqual(0, done.returncode, done.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
