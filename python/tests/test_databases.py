"""Databases of every kind and form through Python: what the tool writes, the
databases' own checks, records that outlive their database."""

import gc
import os

import pytest

import qordata
from conftest import BINARY_KINDS, KINDS, assert_opened_or_refused, damaged_copies, read_bytes, source_of


@pytest.fixture
def cores(sample_dir):
    return qordata.open_database(os.path.join(sample_dir, "QorDb$.trf"))


@pytest.mark.parametrize("kind", BINARY_KINDS)
def test_every_form_is_written_as_the_tool_writes_it(kind, source_dir, tool, tmp_path):
    source = source_of(source_dir, kind)
    packed, unpacked = tmp_path / ("tool-binary." + kind), tmp_path / ("tool-text." + kind)
    tool("db", "pack", source, packed)
    # The database's own text form is scrambled for this kind; the tool writes it so when asked.
    tool("db", "unpack", packed, unpacked, "--scrambled")

    from_source = qordata.open_database(source)
    assert (from_source.kind, from_source.form, from_source.warnings) == (kind, "json", [])
    ours = tmp_path / ("py." + kind)
    from_source.save(ours, form="binary")
    assert read_bytes(ours) == read_bytes(packed)

    from_block = qordata.open_database(str(packed), kind=kind)
    assert from_block.form == "binary"
    assert len(from_block) == len(from_source)
    from_block.save(ours, form="text")
    # The header line carries the time of writing.
    ours_lines, tool_lines = read_bytes(ours).split(b"\r\n"), read_bytes(unpacked).split(b"\r\n")
    assert ours_lines[1:] == tool_lines[1:]
    assert len(ours_lines[0]) == len(tool_lines[0])

    for read in (source, str(packed), str(unpacked)):
        database = qordata.open_database(read, kind=kind)
        database.save(tmp_path / "py.json")
        dumped = tool("db", "dump", "--kind", kind, "--format", "json", read).stdout
        assert read_bytes(tmp_path / "py.json") == dumped, read


def test_the_capacitor_list_keeps_its_text_and_has_no_binary_form(source_dir, tool, tmp_path):
    source = source_of(source_dir, "cap")
    values = qordata.open_database(source)
    assert (values.kind, values.form, values.version) == ("cap", "text", None)
    values.save(tmp_path / "again.cap")
    assert [r.Value for r in qordata.open_database(str(tmp_path / "again.cap"))] == [r.Value for r in values]
    values.save(tmp_path / "values.json")
    assert read_bytes(tmp_path / "values.json") == tool("db", "dump", "--format", "json", source).stdout
    with pytest.raises(qordata.Error, match="no binary form"):
        values.save(tmp_path / "values.bin", form="binary")


def test_records_read_as_the_tool_lists_them(cores, tool, sample_dir):
    listed = tool("db", "dump", "--format", "csv", os.path.join(sample_dir, "QorDb$.trf")).stdout.decode()
    header = listed.splitlines()[0].split(",")
    assert cores.fields == header
    assert cores.key_fields == ["ID"]
    assert len(cores) == len(listed.splitlines()) - 1
    first = next(iter(cores))
    assert list(first.to_dict()) == header
    assert cores.by_id(first.ID).to_dict() == first.to_dict()
    assert cores[first.ID].CoreType == first.CoreType
    assert cores.by_name(first.CoreType.lower()).ID == first.ID
    assert cores.version is not None
    with pytest.raises(KeyError):
        cores.by_id(99999)
    with pytest.raises(KeyError):
        cores.by_name("no such core")
    with pytest.raises(AttributeError, match="no field \"Area\""):
        first.Area


@pytest.mark.parametrize("key", [2**70, -2**70])
def test_an_id_no_record_can_have_is_a_key_error(cores, key):
    with pytest.raises(KeyError, match=str(key)):
        cores[key]
    with pytest.raises(KeyError, match=str(key)):
        cores.by_id(key)


def test_a_whole_number_past_64_bits_is_no_field_value(cores):
    with pytest.raises(OverflowError, match=str(2**70)):
        cores.add(ID=2**70, CoreType="HUGE")
    record = next(iter(cores))
    with pytest.raises(OverflowError):
        record.AE = -2**70


def test_changes_go_through_the_databases_checks(cores):
    first, second = list(cores)[:2]
    first.AE = 42.5
    assert cores.by_id(first.ID).AE == 42.5

    with pytest.raises(qordata.Error) as refused:
        first.CoreType = second.CoreType
    assert refused.value.code == 77
    assert "Duplicate" in refused.value.text
    assert cores.by_id(first.ID).CoreType != second.CoreType

    with pytest.raises(qordata.Error) as taken:
        cores.add(ID=second.ID, CoreType="NEW1")
    assert taken.value.code == 77
    added = cores.add(ID=999, CoreType="NEW1", AE=1.5)
    assert (cores.by_id(999).AE, len(cores)) == (1.5, 30)

    first.update(AE=12.0, LE=34.0)
    assert (cores.by_id(first.ID).AE, cores.by_id(first.ID).LE) == (12.0, 34.0)
    with pytest.raises(qordata.Error, match="field \"SizeFlag\""):
        first.update(LE=1.0, SizeFlag="big")
    assert cores.by_id(first.ID).LE == 34.0

    cores.delete(added)
    assert 999 not in [r.ID for r in cores]
    assert added.AE == 1.5
    with pytest.raises(qordata.Error) as gone:
        added.AE = 2.0
    assert gone.value.code == 76


@pytest.mark.parametrize("kind", KINDS)
def test_records_are_added_and_deleted_in_every_kind(kind, source_dir):
    database = qordata.open_database(source_of(source_dir, kind))
    records = list(database)
    last = records[-1].to_dict()
    database.delete(records[-1])
    assert len(database) == len(records) - 1
    again = database.add(**last)
    assert again.to_dict() == last
    assert len(database) == len(records)


def test_a_record_outlives_its_database(sample_dir):
    database = qordata.open_database(os.path.join(sample_dir, "QorDb$.jax"))
    device = database.by_id(next(iter(database)).ID)
    name = device.Name
    del database
    gc.collect()
    assert device.Name == name
    assert device.database.kind == "jax"
    device.BVDSS = 650.0
    assert device.database.by_id(device.ID).BVDSS == 650.0

    with qordata.open_database(os.path.join(sample_dir, "QorDb$.jax")) as closed:
        kept = next(iter(closed))
    assert closed.closed
    assert kept.Name
    for use in (lambda: len(closed), lambda: setattr(kept, "BVDSS", 1.0), lambda: list(closed)):
        with pytest.raises(qordata.Error, match="closed"):
            use()


def test_refused_lines_reach_the_warnings(tmp_path, tool, sample_dir):
    text = tmp_path / "cores.trf"
    tool("db", "unpack", "--plain", os.path.join(sample_dir, "QorDb$.trf"), text)
    lines = read_bytes(text).split(b"\r\n")
    lines.insert(3, lines[2])  # the same core twice
    text.write_bytes(b"\r\n".join(lines))
    database = qordata.open_database(str(text))
    assert len(database.warnings) == 1
    assert database.warnings[0].startswith(str(text) + ":4: refused, code 77")
    assert len(database) == 29


def test_missing_and_foreign_files_raise_the_modules_error(tmp_path, sample_dir):
    missing = str(tmp_path / "none.jax")
    with pytest.raises(qordata.Error) as error:
        qordata.open_database(missing)
    assert (error.value.filename, error.value.code, error.value.text) == (missing, 0, "no such file")

    foreign = tmp_path / "notes.xyz"
    foreign.write_text("not a database")
    with pytest.raises(qordata.Error, match="unknown database kind"):
        qordata.open_database(str(foreign))
    with pytest.raises(qordata.Error, match="unknown database kind"):
        qordata.open_database(os.path.join(sample_dir, "QorDb$.jax"), kind="nonsense")

    with pytest.raises(qordata.Error) as wrong_kind:
        qordata.open_database(os.path.join(sample_dir, "QorDb$.jax"), kind="trf")
    assert wrong_kind.value.code == 74
    assert "not a database of transformer cores" in wrong_kind.value.text


def test_another_cipher_key_is_told_not_crashed(sample_dir, tmp_path):
    import subprocess
    import sys
    script = ("import qordata\n"
              "try:\n"
              "    qordata.open_database(%r)\n"
              "except qordata.Error as e:\n"
              "    print(e.code)\n") % os.path.join(sample_dir, "QorDb$.jax")
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          env=dict(os.environ, QORDATA_CIPHER_KEY="another"))
    assert (done.returncode, done.stdout) == (0, "74\n"), done.stderr


@pytest.mark.parametrize("kind", KINDS)
def test_damaged_files_never_crash(kind, sample_dir, tmp_path):
    original = read_bytes(os.path.join(sample_dir, "QorDb$.%s" % kind))
    assert_opened_or_refused(tmp_path / ("damaged." + kind), damaged_copies(original, kind), qordata.open_database)


def test_nothing_is_replaced_when_a_write_fails(cores, tmp_path):
    target = tmp_path / "kept.trf"
    target.write_bytes(b"previous")
    with pytest.raises(qordata.Error) as error:
        cores.save(target, form="sideways")
    assert error.value.filename == str(target)
    assert target.read_bytes() == b"previous"
    with pytest.raises(qordata.Error):
        cores.save(tmp_path / "no folder" / "x.trf")


def test_dataframes_carry_every_field(cores):
    pandas = pytest.importorskip("pandas")
    frame = cores.to_dataframe()
    assert list(frame.columns) == cores.fields
    assert len(frame) == len(cores)
    copy = qordata.database_from_dataframe("trf", frame)
    assert copy.diff(cores) == []
    frame.loc[0, "AE"] = 99.0
    changed = qordata.database_from_dataframe("cores", frame)
    assert changed.diff(cores) == [qordata.Change(frame.loc[0, "ID"], "AE", 99.0, cores.by_id(frame.loc[0, "ID"]).AE)]
    with pytest.raises(qordata.Error):
        qordata.database_from_dataframe("trf", pandas.concat([frame, frame.iloc[:1]]))


def test_the_content_names_the_kind_when_the_name_does_not(tmp_path, sample_dir):
    for kind in ("jax", "trf"):
        unnamed = tmp_path / ("%s.bin" % kind)
        unnamed.write_bytes(read_bytes(os.path.join(sample_dir, "QorDb$." + kind)))
        database = qordata.open_database(str(unnamed))
        assert (database.kind, database.form) == (kind, "binary")
    with pytest.raises(qordata.Error) as other:
        qordata.open_database(str(tmp_path / "jax.bin"), kind="trf")
    assert "its content is a binary block of device parameters (jax)" in other.value.text


def test_columns_are_filled_whole_by_the_library(cores):
    numpy = pytest.importorskip("numpy")
    columns = cores.columns()
    assert list(columns) == cores.fields
    records = [record.to_dict() for record in cores]
    for name, column in columns.items():
        assert isinstance(column, numpy.ndarray) and len(column) == len(cores)
        values = [record[name] for record in records]
        assert column.dtype.kind == {str: "O", int: "i", float: "f"}[type(values[0])], name
        assert column.tolist() == values, name


def test_diff_names_added_removed_and_changed_records(cores, sample_dir):
    other = qordata.open_database(os.path.join(sample_dir, "QorDb$.trf"))
    first = next(iter(other))
    first.AE = first.AE + 1
    other.add(ID=500, CoreType="X500")
    assert cores.diff(other) == [
        qordata.Change(first.ID, "AE", first.AE - 1, first.AE),
        qordata.Change(500, None, None, other.by_id(500).to_dict()),
    ]
    with pytest.raises(qordata.Error):
        cores.diff(qordata.new_database("jax"))
