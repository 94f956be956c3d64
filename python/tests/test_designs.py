"""Designs in their three forms through Python: variables, units, the frozen
flag, what a form cannot hold, and variables that outlive their design."""

import gc
import warnings

import pytest

import qordata
from conftest import assert_opened_or_refused, damaged_copies, read_bytes


@pytest.fixture
def template():
    return qordata.open_design()


def test_the_default_template_reads_as_the_tool_shows_it(template, tool):
    assert (template.form, template.path, len(template)) == ("template", None, 287)
    shown = tool("design", "show", "--format", "csv").stdout.decode().splitlines()
    for line, variable in zip(shown[1:], template):
        number, name = line.split(",")[:2]
        assert (int(number), name) == (variable.id, variable.name)
    vacmax = template.by_name("VACMAX")
    assert (vacmax.id, vacmax.type, vacmax.value, vacmax.min, vacmax.max, vacmax.frozen) == (2, "I", 265, 25, 325, False)
    assert template[1].name == "VACMIN"
    assert template["JAXNAME"].type == "T"
    assert template[4].description == "Switching Frequency, Hz"
    with pytest.raises(KeyError):
        template.by_id(999)
    with pytest.raises(KeyError):
        template["NOSUCH"]


@pytest.mark.parametrize("key", [2**70, -2**70, 2**31, -1])
def test_an_id_no_variable_can_have_is_a_key_error(template, key):
    with pytest.raises(KeyError, match=str(key)):
        template[key]
    with pytest.raises(KeyError, match=str(key)):
        template.by_id(key)


def test_units_in_both_systems(template):
    capacity = template.by_name("CMA")
    assert capacity.converts
    assert capacity.si_value != capacity.value
    assert capacity.si_min != capacity.min
    assert capacity.si_text != capacity.text
    us_text, si_text = capacity.text, capacity.si_text
    template.si = True
    # The design's own choice of units changes neither view.
    assert (capacity.text, capacity.si_text) == (us_text, si_text)
    plain = template.by_name("VACMIN")
    assert not plain.converts
    assert (plain.si_value, plain.si_text) == (plain.value, plain.text)
    before, wanted = capacity.value, capacity.si_value * 1.5
    capacity.set(wanted, si=True)
    assert capacity.si_value == pytest.approx(wanted, rel=1e-6)
    assert capacity.value != before
    assert template.si


def test_values_follow_the_frozen_flag(template):
    frequency = template.by_name("FS")
    frequency.value = 66000
    assert (frequency.value, frequency.text) == (66000, "66000")
    frequency.frozen = True
    with pytest.raises(qordata.Error) as refused:
        frequency.value = 70000
    assert refused.value.code == 77
    assert frequency.value == 66000
    frequency.set(70000, force=True)
    assert frequency.value == 70000
    name = template.by_name("JAXNAME")
    name.value = "JKQ131P"
    assert name.value == "JKQ131P"


@pytest.mark.parametrize("suffix", ["UDF", "udx", "qdb"])
def test_every_form_is_written_as_the_tool_writes_it(suffix, template, tool, tmp_path):
    template.by_name("VO").value = 12.0
    template.by_name("IO1").value = 1.5
    start = tmp_path / "start.qdb"
    template.save(start)
    ours, theirs = tmp_path / ("py." + suffix), tmp_path / ("tool." + suffix)
    design = qordata.open_design(start)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", qordata.ConversionWarning)
        told = design.save(ours)
    tool("design", "convert", start, theirs)
    assert _without_date(read_bytes(ours)) == _without_date(read_bytes(theirs))
    back = qordata.open_design(str(ours))
    assert back.form == suffix.lower()
    assert (back.by_name("VO").value, back.by_name("IO1").value) == (12.0, 1.5)
    # What the form could not hold is exactly what was told.
    lost = design.diff(back)
    assert len(told) == len({c.key for c in lost})
    for change in lost:
        assert any(t.startswith("%s: variable %s " % (ours, change.key)) and
                   "%s %r reads back as %r" % (change.field, change.this, change.other) in t for t in told)


def _without_date(data):
    # The text and XML headers carry the time of writing.
    import re
    return re.sub(rb"\d\d/\d\d/\d\d \d\d:\d\d:\d\d", b"", data)


def test_a_form_that_loses_part_of_the_design_warns(template, tmp_path):
    template.by_name("VO").value = 1.0 / 3.0
    with pytest.warns(qordata.ConversionWarning) as told:
        texts = template.save(tmp_path / "third.UDF")
    assert texts == [str(w.message) for w in told]
    assert texts[0].startswith(str(tmp_path / "third.UDF") + ": variable 5 VO: value 0.3333")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert template.save(tmp_path / "whole.qdb") == []


def test_diff_names_each_changed_variable(template):
    other = qordata.open_design()
    other.by_name("VACMIN").value = 90
    other.by_name("FL").frozen = True
    assert template.diff(other) == [
        qordata.Change(1, "value", 85, 90),
        qordata.Change(1, "text", "85", "90"),
        qordata.Change(1, "si_text", "85", "90"),
        qordata.Change(3, "frozen", False, True),
    ]


def test_a_variable_outlives_its_design():
    design = qordata.open_design()
    variable = design.by_name("VACMAX")
    del design
    gc.collect()
    assert variable.value == 265
    variable.value = 270
    assert variable.to_dict()["value"] == 270


@pytest.mark.filterwarnings("ignore::qordata.ConversionWarning")
@pytest.mark.parametrize("suffix", ["UDF", "udx", "qdb"])
def test_damaged_design_files_never_crash(suffix, template, tmp_path):
    whole = tmp_path / ("whole." + suffix)
    template.save(whole)
    damaged = damaged_copies(read_bytes(whole), suffix)
    assert_opened_or_refused(tmp_path / ("damaged." + suffix), damaged, qordata.open_design)


def test_missing_design_raises_the_modules_error(tmp_path):
    with pytest.raises(qordata.Error) as error:
        qordata.open_design(str(tmp_path / "none.UDF"))
    assert (error.value.code, error.value.text) == (0, "no such file")
