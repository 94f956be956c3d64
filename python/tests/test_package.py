"""What the package offers by name: what dir() shows of it, what it exports and
what its stub declares are one list."""

import ast
import os

import qordata


def test_the_package_shows_only_its_own_names():
    shown = {name for name in dir(qordata) if not name.startswith("_")}
    assert shown == set(qordata.__all__)


def test_the_stub_declares_what_the_package_exports(source_dir):
    with open(os.path.join(source_dir, "python", "qordata", "__init__.pyi"), encoding="utf-8") as stub:
        tree = ast.parse(stub.read())
    declared = set()
    for node in tree.body:
        if isinstance(node, (ast.ClassDef, ast.FunctionDef)):
            declared.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            declared.add(node.target.id)
        elif isinstance(node, ast.Assign):
            declared.update(target.id for target in node.targets)
    assert {name for name in declared if not name.startswith("_")} == set(qordata.__all__)
