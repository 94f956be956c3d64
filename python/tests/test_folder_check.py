"""The check of a whole database folder: the sample is clean, and a fault
planted in a copy of it is found and named by file, record, field and rule."""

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
