"""What the module's tests share: the built tool, the sample folder and the
data sources, as the build names them in the environment."""

import os
import random
import subprocess

import pytest

import qordata

# The kinds come from the module's own table, so that a new kind is tested too.
KINDS = qordata.kinds()
BINARY_KINDS = qordata.kinds(binary_only=True)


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
        # The tool is run in the classic locale: these tests compare what the
        # module writes with what the tool writes there. A sanitizer runtime
        # preloaded into the interpreter stays there: a sanitized tool carries
        # its own, and two runtimes in one process refuse to start.
        tool_env = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
        done = subprocess.run([path, *map(str, args)], capture_output=True,
                              env=dict(tool_env, LC_ALL="C", **(env or {})))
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


def damaged_copies(original, seed):
    """The file cut at several lengths, random bytes of random lengths, and the
    file with a few bits flipped."""
    rng = random.Random(seed)
    copies = [original[:n] for n in (0, 1, 7, 40, len(original) // 2, len(original) - 1)]
    copies += [bytes(rng.randrange(256) for _ in range(rng.randrange(1, 600))) for _ in range(20)]
    for _ in range(20):
        flipped = bytearray(original)
        for _ in range(4):
            if flipped:
                flipped[rng.randrange(len(flipped))] ^= 1 << rng.randrange(8)
        copies.append(bytes(flipped))
    return copies


def assert_opened_or_refused(path, contents, open_file):
    """Each content written to `path` either opens, and every item in it reads,
    or is refused with qordata.Error naming the file."""
    for content in contents:
        path.write_bytes(content)
        try:
            opened = open_file(str(path))
        except qordata.Error as error:
            assert error.filename == str(path)
            continue
        for item in opened:
            item.to_dict()
