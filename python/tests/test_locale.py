"""A Python session that switches to the user's locale (as notebooks often do)
still reads and writes numbers with a point."""

import locale
import os

import pytest

import qordata
from conftest import read_bytes


@pytest.fixture
def comma_locale():
    saved = locale.setlocale(locale.LC_ALL)
    try:
        locale.setlocale(locale.LC_ALL, "de_DE.UTF-8")
    except locale.Error:
        pytest.skip("the de_DE.UTF-8 locale is not installed (scripts/setup.sh makes it)")
    yield
    locale.setlocale(locale.LC_ALL, saved)


def _write_both(tmp_path, sample_dir, tag):
    design = qordata.open_design()
    design["VO"].value = 12.5
    cores = qordata.open_database(os.path.join(sample_dir, "QorDb$.trf"))
    design.save(tmp_path / (tag + ".qdb"))
    cores.save(tmp_path / (tag + ".json"))
    return design["VO"].text, cores


def test_numbers_keep_their_point_under_a_comma_locale(sample_dir, tmp_path, comma_locale):
    text, cores = _write_both(tmp_path, sample_dir, "comma")
    assert text == "12.50"
    cores.save(tmp_path / "comma.trf", form="text")
    assert qordata.open_database(str(tmp_path / "comma.trf")).diff(cores) == []
    locale.setlocale(locale.LC_ALL, "C")
    _write_both(tmp_path, sample_dir, "point")
    for suffix in (".qdb", ".json"):
        assert read_bytes(tmp_path / ("comma" + suffix)) == read_bytes(tmp_path / ("point" + suffix))
