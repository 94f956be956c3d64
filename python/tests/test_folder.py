"""The start-up load of a database folder, with the messages it raised."""

import pytest

import qordata


def test_the_sample_folder_loads_without_messages(sample_dir):
    load = qordata.load_folder(sample_dir)
    assert load.loaded and load
    assert load.messages == []
    assert load.folder == sample_dir.rstrip("/") + "/"


def test_an_empty_folder_fails_with_a_message(tmp_path):
    load = qordata.load_folder(tmp_path)
    assert not load.loaded
    assert len(load.messages) == 1
    kind, text = load.messages[0]
    assert kind in ("stop", "warning") and text


def test_a_second_load_starts_afresh(sample_dir, tmp_path):
    assert not qordata.load_folder(tmp_path).loaded
    again = qordata.load_folder(sample_dir)
    assert (again.loaded, again.messages) == (True, [])
    assert qordata.load_folder(sample_dir).messages == []


def test_a_missing_folder_raises_the_modules_error(tmp_path):
    missing = str(tmp_path / "none")
    with pytest.raises(qordata.Error) as error:
        qordata.load_folder(missing)
    assert (error.value.filename, error.value.code, error.value.text) == (missing, 0, "no such folder")


def test_the_versions_are_the_tools(tool):
    module, library = tool("--version").stdout.decode().splitlines()
    assert module == "qordata " + qordata.module_version
    assert library == "library " + qordata.__version__
