"""The Python tutorial in docs/ runs as written, from a build folder."""

import doctest
import os

import pytest


def test_the_tutorial_gives_the_results_it_shows(source_dir, sample_dir, tmp_path, monkeypatch):
    pytest.importorskip("pandas", reason="the tutorial shows a data frame (python3-pandas)")
    pytest.importorskip("matplotlib", reason="the tutorial draws a plot (python3-matplotlib)")
    # The tutorial runs in the build folder, where the sample folder is cli/QorData.
    (tmp_path / "cli").mkdir()
    os.symlink(sample_dir, tmp_path / "cli" / "QorData")
    monkeypatch.chdir(tmp_path)
    result = doctest.testfile(os.path.join(source_dir, "docs", "python.md"), module_relative=False,
                              optionflags=doctest.ELLIPSIS, verbose=False, report=True)
    assert result.attempted > 0
    assert result.failed == 0
