"""What the module's tests share: the built tool, the sample folder and the
data sources, as the build names them in the environment."""

import os
import subprocess

import pytest

KINDS = ["cap", "jax", "elf", "trf", "err", "opl", "pil"]
BINARY_KINDS = [kind for kind in KINDS if kind != "cap"]


def _env_path(name):
    value = os.environ.get(name)
    if not value:
        pytest.skip("%s is not set: run the tests through ctest" % name)
    return value


@pytest.fixture(scope="session")
def tool():
    """Runs the qordata tool; returns its standard output (bytes)."""
    path = _env_path("QORDATA_TOOL")

    def run(*args, ok=True, env=None):
        done = subprocess.run([path, *map(str, args)], capture_output=True,
                              env=dict(os.environ, **(env or {})))
        if ok:
            assert done.returncode == 0, done.stderr.decode(errors="replace")
        return done

    return run


@pytest.fixture(scope="session")
def sample_dir():
    return _env_path("QORDATA_SAMPLE_DIR")


@pytest.fixture(scope="session")
def source_dir():
    return _env_path("QORDATA_SOURCE_DIR")


def source_of(source_dir, kind):
    """The text or JSON source of the kind in the repository's data folder."""
    name = "QorDb$.cap" if kind == "cap" else "QorDb$.%s.json" % kind
    return os.path.join(source_dir, "data", name)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()
