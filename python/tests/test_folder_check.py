"""The check of a whole database folder: the sample is clean, and a fault
planted in a copy of it is found and named by file, record, field and rule."""

import json
import shutil

import pytest

import qordata

FIELDS = ["file", "kind", "record", "field", "found", "expected", "rule", "severity"]


@pytest.fixture
def copy(sample_dir, tmp_path):
    folder = tmp_path / "QorData"
    shutil.copytree(sample_dir, folder)
    return folder


def plant(folder, kind, record_id, field, value):
    """Sets one field of one record through the database's own API and packs
    the file again."""
    path = str(folder / ("QorDb$." + kind))
    database = qordata.open_database(path)
    setattr(database.by_id(record_id), field, value)
    database.save(path, form="binary")


def dumped(tool, path):
    """The document `qordata db dump --format json` makes of a database file."""
    return json.loads(tool("db", "dump", path, "--format", "json").stdout)


def edit_through_tool(tool, folder, kind, change):
    """Changes the records of the kind's binary file as a maintainer does:
    dumped to JSON by the tool, `change` applied to the list of records, packed
    back by the tool."""
    packed = folder / ("QorDb$." + kind)
    document = dumped(tool, packed)
    change(document["records"])
    source = folder.parent / ("QorDb$.%s.json" % kind)
    source.write_text(json.dumps(document), encoding="utf-8")
    tool("db", "pack", source, packed)


def matches(record, key):
    return all(record[name] == value for name, value in key.items())


def record_with(records, **key):
    """The record whose fields have the values of `key`."""
    return next(r for r in records if matches(r, key))


def set_field(field, value, **key):
    """A change of one field of the record `key` finds."""
    def change(records):
        record_with(records, **key)[field] = value
    return change


def remove(**key):
    """A change that removes every record whose fields have the values of `key`."""
    def change(records):
        records[:] = [r for r in records if not matches(r, key)]
    return change


def planted(kind, change, record, field, file=None):
    """A case's planting through the tool's dump and pack; its finding is named
    by `file` (the kind's own when None), `record` and `field`."""
    def plant_case(tool, folder):
        edit_through_tool(tool, folder, kind, change)
        return file or "QorDb$." + kind, record, field
    return plant_case


def write_damaged_cores(tool, folder):
    (folder / "QorDb$.trf").write_bytes(b"\x01\x02 not a block")
    return "QorDb$.trf", "", ""


def remove_cores(tool, folder):
    (folder / "QorDb$.trf").unlink()
    return "QorDb$.trf", "", ""


def repeat_a_capacitor(tool, folder):
    # Neither the tool's pack nor the module's databases write a record their
    # database refuses; the capacitor list is text a maintainer edits by hand,
    # and its read refuses a value it already holds.
    values = folder / "QorDb$.cap"
    text = values.read_bytes()
    values.write_bytes(text.split(b"\r\n", 1)[0] + b"\r\n" + text)
    return "QorDb$.cap", "", ""


def remove_intervals_of_family_14(tool, folder):
    edit_through_tool(tool, folder, "pil", remove(Family=14))
    # The family's missing intervals are told at its device of lowest ID.
    devices = dumped(tool, folder / "QorDb$.jax")["records"]
    return "QorDb$.jax", str(min(d["ID"] for d in devices if d["Family"] == 14)), "Family"


# The module has no table of the packages a family allows: family 14 allows
# 3, 12 and 16, and package 1 is one the devices know.
PACKAGE_NOT_OF_FAMILY_14 = 1

# The message the design checks raise when a design has no limits.
RAISED_MESSAGE = "OPT_NO_LIMITS"

# One fault for each rule: rule, planting (tool, folder) -> (file, record,
# field) of its finding, and severity.
PLANTED_CASES = [
    ("file-missing", remove_cores, "error"),
    ("file-unreadable", write_damaged_cores, "error"),
    ("record-refused", repeat_a_capacitor, "error"),
    ("device-group-without-efficiency", planted("jax", set_field("GID", 999, ID=100), "100", "GID"), "error"),
    ("device-family-unknown", planted("jax", set_field("Family", 99, ID=100), "100", "Family"), "error"),
    ("device-package-unknown", planted("jax", set_field("Package", 5, ID=100), "100", "Package"), "error"),
    ("device-package-not-of-family",
     planted("jax", set_field("Package", PACKAGE_NOT_OF_FAMILY_14, ID=100), "100", "Package"), "error"),
    ("family-without-intervals", remove_intervals_of_family_14, "error"),
    ("interval-not-from-zero",
     planted("pil", set_field("PMin", 1.0, Family=14, Optim=512, PilID=1), "14/512/1", "PMin"), "error"),
    ("interval-gap",
     planted("pil", set_field("PMin", 12.0, Family=14, Optim=512, PilID=2), "14/512/2", "PMin"), "error"),
    ("interval-overlap",
     planted("pil", set_field("PMin", 8.0, Family=14, Optim=512, PilID=2), "14/512/2", "PMin"), "error"),
    ("limit-without-interval", planted("opl", set_field("PilID", 42, ID=1), "1", "PilID"), "error"),
    ("min-above-max", planted("jax", set_field("ILimitMin", 0.5, ID=100), "100", "ILimitMin"), "error"),
    ("efficiency-out-of-range",
     planted("elf", set_field("Efficiency", 130.0, ID=1), "1", "Efficiency"), "error"),
    ("not-positive", planted("trf", set_field("AE", 0.0, ID=1), "1", "AE"), "error"),
    ("message-missing", planted("err", remove(Name=RAISED_MESSAGE), "", "Name"), "error"),
    ("message-without-section",
     planted("err", set_field("Text", "no sections here", ID=1), "1", "Text"), "error"),
    ("efficiency-without-device", planted("elf", set_field("GID", 998, ID=1), "1", "GID"), "warning"),
    ("interval-missing-limit", planted("opl", remove(ID=1), "14/256/1", "", "QorDb$.pil"), "warning"),
]

# Rules whose fault Python cannot plant. duplicate-core-name: the check reads
# the cores only as a binary block, and every way to write one from here - the
# tool's pack, the module's add, update, data frames and save - goes through
# the cores' checked add or update, which refuses a name another core has in
# any case; only a block written behind the database holds one.
NOT_PLANTABLE = {"duplicate-core-name"}


def test_the_sample_folder_has_no_finding(sample_dir):
    check = qordata.check_folder(sample_dir)
    assert [f.to_dict() for f in check] == []
    assert check.errors == 0 and check and len(check) == 0


def test_the_rules_table_names_each_rule_once():
    rules = qordata.check_rules()
    names = [rule.name for rule in rules]
    assert len(names) == len(set(names)) and "limit-without-interval" in names
    assert {rule.severity for rule in rules} == {"error", "warning"}
    assert all(rule.fix for rule in rules)
    assert [r.name for r in rules if r.stops_startup] == ["file-missing", "file-unreadable", "limit-without-interval"]


@pytest.mark.parametrize("kind, record_id, field, value, rule, severity", [
    ("opl", 1, "PilID", 42, "limit-without-interval", "error"),
    ("jax", 100, "ILimitMin", 0.3, "min-above-max", "error"),
    ("jax", 100, "GID", 777, "device-group-without-efficiency", "error"),
    ("elf", 1, "Efficiency", 130.0, "efficiency-out-of-range", "error"),
    ("trf", 1, "AE", 0.0, "not-positive", "error"),
    ("err", 7, "Text", "The output power is too high.", "message-without-section", "error"),
])
def test_a_planted_fault_is_found_by_its_rule(copy, kind, record_id, field, value, rule, severity):
    plant(copy, kind, record_id, field, value)
    check = qordata.check_folder(copy)
    found = [f for f in check if f.rule == rule]
    assert len(found) == 1
    assert (found[0].file, found[0].kind, found[0].record, found[0].field, found[0].severity) == (
        "QorDb$." + kind, kind, str(record_id), field, severity)
    assert found[0].found and found[0].expected
    assert check.errors == 1 and not check
    assert list(found[0].to_dict()) == FIELDS


def test_every_rule_has_a_planted_case_or_a_reason():
    rules = {rule.name for rule in qordata.check_rules()}
    cases = [case[0] for case in PLANTED_CASES]
    assert len(cases) == len(set(cases))
    assert not NOT_PLANTABLE & set(cases)
    assert rules == set(cases) | NOT_PLANTABLE


@pytest.mark.parametrize("rule, plant_case, severity", PLANTED_CASES, ids=[c[0] for c in PLANTED_CASES])
def test_each_rules_planted_fault_is_named(rule, plant_case, severity, copy, tool):
    file, record, field = plant_case(tool, copy)
    check = qordata.check_folder(copy)
    found = [f for f in check if (f.rule, f.file, f.record) == (rule, file, record)]
    # A family without intervals is told once for each optimization type it allows.
    assert found, [(f.rule, f.file, f.record, f.field) for f in check]
    assert {(f.field, f.severity) for f in found} == {(field, severity)}
    assert bool(check) == (severity == "warning")
    assert rule in {r.name for r in qordata.check_rules() if r.severity == severity}


def test_a_damaged_file_is_a_finding_and_the_others_are_checked(copy):
    (copy / "QorDb$.jax").write_bytes(b"\x00" * 80)
    plant(copy, "trf", 1, "LE", 0.0)
    check = qordata.check_folder(copy)
    assert [(f.rule, f.file) for f in check if f.rule == "file-unreadable"] == [("file-unreadable", "QorDb$.jax")]
    assert [(f.rule, f.record, f.field) for f in check if f.file == "QorDb$.trf"] == [("not-positive", "1", "LE")]


def test_the_findings_as_a_data_frame(copy):
    pandas = pytest.importorskip("pandas")
    plant(copy, "opl", 1, "PilID", 42)
    check = qordata.check_folder(copy)
    frame = check.to_dataframe()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == FIELDS and len(frame) == len(check)
    assert frame[frame.severity == "error"].record.tolist() == ["1"]


def test_a_missing_folder_raises_the_modules_error(tmp_path):
    missing = str(tmp_path / "none")
    with pytest.raises(qordata.Error) as error:
        qordata.check_folder(missing)
    assert (error.value.filename, error.value.code, error.value.text) == (missing, 0, "no such folder")


def test_a_folder_without_databases_raises_the_modules_error(tmp_path):
    with pytest.raises(qordata.Error) as error:
        qordata.check_folder(tmp_path)
    assert error.value.code == 0 and error.value.text == "%s: no database file" % tmp_path
