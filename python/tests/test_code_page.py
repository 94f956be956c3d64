"""Texts in the host's code page through Python's str: a Windows-1252 host's
"\u00b5" is the character, and every byte a host stored comes back as it was,
through str and through each form that holds texts as Unicode."""

import pytest

import qordata
from conftest import read_bytes

MICRO = "10 \u00b5H"


@pytest.fixture
def windows_1252(monkeypatch):
    monkeypatch.setenv("QORDATA_CODE_PAGE", "1252")


def test_a_windows_1252_host_keeps_its_bytes_behind_unicode(windows_1252, tmp_path):
    design = qordata.open_design()
    part = design["CR_PN"]
    part.value = MICRO
    assert part.value == MICRO
    design.save(tmp_path / "design.qdb")
    # The binary form holds the host's bytes as they are; the XML form, UTF-8.
    assert b"10 \xb5H" in read_bytes(tmp_path / "design.qdb")
    assert not [warning for warning in design.save(tmp_path / "design.udx") if "CR_PN" in warning]
    assert "<Value>10 \u00b5H</Value>" in read_bytes(tmp_path / "design.udx").decode("utf-8")
    for name in ("design.qdb", "design.udx"):
        assert qordata.open_design(tmp_path / name)["CR_PN"].value == MICRO

    # A character the page lacks has no byte to become.
    part.value = "\u03a9"
    design.save(tmp_path / "omega.qdb")
    assert qordata.open_design(tmp_path / "omega.qdb")["CR_PN"].value == "?"


def test_bytes_no_page_knows_come_back_as_they_were(windows_1252, tmp_path, monkeypatch):
    design = qordata.open_design()
    design["CR_PN"].value = MICRO
    design.save(tmp_path / "stored.qdb")
    stored = read_bytes(tmp_path / "stored.qdb")

    # To a UTF-8 host the byte 0xB5 alone is no character: it travels escaped.
    monkeypatch.setenv("QORDATA_CODE_PAGE", "65001")
    design = qordata.open_design(tmp_path / "stored.qdb")
    text = design["CR_PN"].value
    assert text == "10 \uefb5H"
    design["CR_PN"].value = text
    design.save(tmp_path / "again.qdb")
    assert read_bytes(tmp_path / "again.qdb") == stored
    design.save(tmp_path / "again.udx")
    again = qordata.open_design(tmp_path / "again.udx")
    assert again["CR_PN"].value == text
    again.save(tmp_path / "from_xml.qdb")
    assert b"10 \xb5H" in read_bytes(tmp_path / "from_xml.qdb")


@pytest.mark.parametrize("setting", ["65001", "1252"])
def test_database_texts_come_back_from_every_form(setting, tmp_path, monkeypatch):
    monkeypatch.setenv("QORDATA_CODE_PAGE", setting)
    database = qordata.new_database("err")
    texts = [MICRO, "", "plain", "\u20ac \u00ff", "\uef81"]
    for number, text in enumerate(texts, start=1):
        database.add(ID=number, Name="ERR_%d" % number, Descr=text, Text=text, MsgType=48)
    for form in ("binary", "json"):
        path = tmp_path / ("QorDb$.err." + form)
        database.save(path, form=form)
        back = qordata.open_database(path, kind="err")
        assert [record.Text for record in back] == texts, form
        assert [record.Descr for record in back] == texts, form


def test_a_library_error_quoting_a_host_text_reads_as_that_text(windows_1252):
    messages = qordata.new_database("err")
    messages.add(ID=1, Name="K\u00fcche")
    with pytest.raises(qordata.Error) as refused:
        messages.add(ID=2, Name="K\u00fcche")
    assert refused.value.text == "Duplicate Error name \"K\u00fcche\" not allowed!"
