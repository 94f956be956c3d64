"""Designs, databases and records in a notebook (HTML and short reprs), the
report pages, Database.plot, and failures as the Python exceptions callers
catch."""

import math
import os

import pytest

import qordata


@pytest.fixture(scope="module")
def designs_dir(sample_dir):
    return os.path.join(os.path.dirname(sample_dir), "designs")


@pytest.fixture
def design(designs_dir):
    return qordata.open_design(os.path.join(designs_dir, "adapter_12v.UDF"))


def test_design_and_database_show_short(design, sample_dir, designs_dir):
    assert repr(design) == "<qordata.Design %s (udf), 287 variables>" % os.path.join(designs_dir, "adapter_12v.UDF")
    assert repr(qordata.open_design()) == "<qordata.Design default template, 287 variables>"
    intervals = qordata.open_database(os.path.join(sample_dir, "QorDb$.pil"))
    assert repr(intervals) == "<qordata.Database pil %s (binary), %d records>" % (intervals.path, len(intervals))


def test_a_design_iterates_over_its_variables_in_id_order(design):
    variables = list(design)
    assert len(variables) == len(design) == 287
    assert [v.id for v in variables] == sorted(v.id for v in variables)
    assert variables[0].name == "VACMIN"


def test_notebook_tables_hold_every_value_and_escape_markup(design, sample_dir):
    page = design._repr_html_()
    assert page.count("<tr>") == 1 + len(design)
    assert "<td>VACMIN</td><td>%s</td>" % design["VACMIN"].text in page

    devices = qordata.new_database("jax")
    record = devices.add(ID=1, Name="<script>x</script>", BVDSS=700.0)
    for html in (devices._repr_html_(), record._repr_html_()):
        assert "&lt;script&gt;x&lt;/script&gt;" in html
        assert "<script>" not in html

    efficiency = qordata.open_database(os.path.join(sample_dir, "QorDb$.elf"))
    page = efficiency._repr_html_()
    assert page.count("<tr>") == 1 + 50 + 1
    assert "... 510 more" in page


def test_reports_write_the_tools_pages(design, sample_dir, tool, designs_dir, tmp_path):
    path = tmp_path / "design.html"
    load = design.report(path, folder=sample_dir)
    assert load.loaded
    page = path.read_text(encoding="utf-8")
    assert page.startswith("<!DOCTYPE html>")
    tool("design", "report", os.path.join(designs_dir, "adapter_12v.UDF"), tmp_path / "tool.html",
         "--folder", sample_dir)
    assert page == (tmp_path / "tool.html").read_text(encoding="utf-8")

    cores = qordata.open_database(os.path.join(sample_dir, "QorDb$.trf"))
    cores.report(tmp_path / "cores.html")
    tool("db", "report", os.path.join(sample_dir, "QorDb$.trf"), tmp_path / "tool-cores.html")
    assert (tmp_path / "cores.html").read_bytes() == (tmp_path / "tool-cores.html").read_bytes()


def test_plot_draws_a_line_per_group(sample_dir):
    matplotlib = pytest.importorskip("matplotlib", reason="Database.plot needs matplotlib (python3-matplotlib)")
    matplotlib.use("Agg")
    efficiency = qordata.open_database(os.path.join(sample_dir, "QorDb$.elf"))
    points = [r for r in efficiency if r.VACMin == 85 and r.VOut == 5]
    subset = qordata.new_database("elf")
    for r in points:
        subset.add(**r.to_dict())
    ax = subset.plot("POut", "Efficiency", by="GID")
    groups = sorted({r.GID for r in points})
    assert [line.get_label() for line in ax.lines] == ["GID %d" % g for g in groups]
    first = sorted((r.POut, r.Efficiency) for r in points if r.GID == groups[0])
    assert list(ax.lines[0].get_xdata()) == [p[0] for p in first]
    assert list(ax.lines[0].get_ydata()) == [p[1] for p in first]
    assert ax.get_xlabel() == "POut"
    with pytest.raises(ValueError, match="has no field 'Watts'"):
        subset.plot("Watts", "Efficiency")


def test_failures_are_the_exceptions_python_code_catches(design, sample_dir, tmp_path):
    notes = tmp_path / "notes.txt"
    notes.write_text("no database\n")
    cases = [
        (lambda: qordata.open_design(tmp_path / "missing.UDF"), FileNotFoundError, "missing.UDF"),
        (lambda: qordata.open_database(tmp_path / "missing.jax"), FileNotFoundError, "missing.jax"),
        (lambda: qordata.open_design(tmp_path), IsADirectoryError, str(tmp_path)),
        (lambda: design.report(tmp_path, folder=sample_dir), IsADirectoryError, "folder"),
        (lambda: qordata.open_database(notes), qordata.Error, 'pass kind=, as kind="jax"'),
        (lambda: qordata.open_database(notes, kind="bogus"), qordata.Error, 'unknown database kind "bogus"'),
    ]
    for call, expected, words in cases:
        with pytest.raises(expected) as raised:
            call()
        assert isinstance(raised.value, qordata.Error)
        assert words in str(raised.value)
        assert "--kind" not in str(raised.value)


@pytest.mark.parametrize("name, value, expected, words", [
    ("VACMIN", "90", TypeError, "variable VACMIN takes a number, not str '90'"),
    ("VACMIN", None, TypeError, "variable VACMIN takes a number, not NoneType None"),
    ("VACMIN", math.nan, ValueError, "variable VACMIN takes a finite number, not nan"),
    ("VACMIN", math.inf, ValueError, "takes a finite number, not inf"),
    ("JAXNAME", 5, TypeError, "variable JAXNAME takes a str, not int 5"),
])
def test_a_value_the_design_does_not_take_is_refused(design, name, value, expected, words):
    before = design[name].value
    with pytest.raises(expected, match=words.replace("(", r"\(")):
        design[name].value = value
    assert design[name].value == before


def test_a_variable_is_found_by_id_or_name_only(design):
    assert design[1].name == design["VACMIN"].name == "VACMIN"
    with pytest.raises(TypeError, match="by ID \\(int\\) or name \\(str\\), not float"):
        design[1.0]
    with pytest.raises(KeyError):
        design["NO_SUCH_VARIABLE"]


def test_a_whole_float_sets_an_integer_variable(design):
    design["VACMIN"].value = 90.0
    assert design["VACMIN"].value == 90
