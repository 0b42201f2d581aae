"""The examples of docs/programme.md run as they stand: each Python block, and the C++ block built
against the library of the build tree."""
import os
import re
import subprocess

import pytest

SOURCE = os.environ["HOFBLICK_SOURCE_DIR"]
PAGE = open(os.path.join(SOURCE, "docs", "programme.md"), encoding="utf-8").read()


def blocks(language):
    return re.findall(r"^```" + language + r"\n(.*?)^```$", PAGE, flags=re.S | re.M)


@pytest.fixture
def folder(tmp_path):
    """A folder of its own to run an example in, with the example files as data/."""
    (tmp_path / "data").symlink_to(os.path.join(SOURCE, "data"))
    return tmp_path


@pytest.mark.parametrize("code", blocks("python"))
def test_python_example_runs(code, folder, monkeypatch):
    monkeypatch.chdir(folder)
    exec(compile(code, "docs/programme.md", "exec"), {})


def test_there_are_examples():
    assert len(blocks("python")) >= 2 and len(blocks("cpp")) == 1


def test_cpp_example_builds_and_runs(tmp_path, folder):
    [code] = blocks("cpp")
    source = tmp_path / "beispiel.cpp"
    source.write_text(code, encoding="utf-8")
    program = tmp_path / "beispiel"
    includes = [f"-I{folder}" for folder in os.environ["HOFBLICK_INCLUDE_DIRS"].split(":")]
    library = os.environ["HOFBLICK_LIBRARY_DIR"]
    subprocess.run(["c++", "-std=c++17", "-Wall", "-Werror", "-o", str(program), str(source),
                    *includes, f"-L{library}", "-lhofblick", f"-Wl,-rpath,{library}"], check=True)
    result = subprocess.run([str(program)], cwd=folder, check=True, capture_output=True, text=True)
    assert "DE 09 341 27856" in result.stdout
