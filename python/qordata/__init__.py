"""The QorDataExt library from Python: component databases, designs and the
start-up load of a database folder.

    >>> import qordata
    >>> cores = qordata.open_database("QorData/QorDb$.trf")
    >>> [c.CoreType for c in cores if c.AE > 0.5]

Every failure of the library raises qordata.Error with the module's code, its
text and the file concerned.
"""

from typing import Any, Dict, List, NamedTuple, Optional, Tuple
import os
import tempfile
import warnings

from qordata._core import (
    Database,
    Design,
    Error,
    FolderLoad,
    Record,
    Variable,
    kinds,
    load_folder,
    new_database,
    open_database,
    open_design,
)

__all__ = [
    "Change", "ConversionWarning", "Database", "Design", "Error", "FolderLoad", "Record", "Variable",
    "database_from_dataframe", "kinds", "load_folder", "new_database", "open_database", "open_design",
]


class Change(NamedTuple):
    """One difference between two databases or designs.

    key: the record's key (its ID; an interval's family, optimization and number;
    a capacitor's value) or the variable's ID; field: the field or property that
    differs, None when the whole record is only on one side; this, other: the
    values on each side (None for the side that lacks the record).
    """
    key: Any
    field: Optional[str]
    this: Any
    other: Any


class ConversionWarning(UserWarning):
    """A design saved in a form that cannot hold all of it (see Design.save)."""


def _same(a: Any, b: Any) -> bool:
    # Not-a-number equals itself here: an unset number is no difference.
    return a == b or (isinstance(a, float) and isinstance(b, float) and a != a and b != b)


def _differences(this: Dict[Any, Dict[str, Any]], other: Dict[Any, Dict[str, Any]]) -> List[Change]:
    changes = []
    for key in sorted(set(this) | set(other)):
        mine, theirs = this.get(key), other.get(key)
        if mine is None or theirs is None:
            changes.append(Change(key, None, mine, theirs))
            continue
        changes.extend(Change(key, field, value, theirs.get(field))
                       for field, value in mine.items() if not _same(value, theirs.get(field)))
    return changes


def _database_items(database: Database) -> Dict[Any, Dict[str, Any]]:
    keys = database.key_fields
    items = {}
    for record in database:
        fields = record.to_dict()
        key = fields[keys[0]] if len(keys) == 1 else tuple(fields[k] for k in keys)
        items[key] = fields
    return items


def _database_diff(self: Database, other: Database) -> List[Change]:
    """The records that differ from `other` (of the same kind), field by field,
    matched by their key."""
    if self.kind != other.kind:
        raise Error("only databases of one kind compare: %s and %s" % (self.kind, other.kind))
    return _differences(_database_items(self), _database_items(other))


def _design_items(design: Design) -> Dict[Any, Dict[str, Any]]:
    items = {}
    for variable in design:
        fields = variable.to_dict()
        del fields["id"]
        items[variable.id] = fields
    return items


def _design_diff(self: Design, other: Design) -> List[Change]:
    """The variables that differ from `other`, property by property, matched by ID."""
    return _differences(_design_items(self), _design_items(other))


def _design_save(self: Design, path: "os.PathLike[str] | str") -> List[str]:
    """Writes the design; the form comes from the name (.udx XML, .qdb binary,
    any other the text user data file). The file is replaced only when all of it
    was written.

    A form that cannot hold the design as it is loses something: the design is
    written once into a private folder and read back, and each variable that
    comes back different is told as a ConversionWarning. Returns their texts.
    """
    name = os.path.basename(os.fspath(path)) or "design.UDF"
    with tempfile.TemporaryDirectory(prefix="qordata-") as folder:
        trial = os.path.join(folder, name)
        self._write(trial)
        losses = _differences(_design_items(self), _design_items(open_design(trial)))
    self._write(path)
    texts = [_loss_text(os.fspath(path), self[key].name, changes) for key, changes in _by_key(losses)]
    for text in texts:
        warnings.warn(text, ConversionWarning, stacklevel=2)
    return texts


def _by_key(changes: List[Change]) -> List[Tuple[Any, List[Change]]]:
    grouped: Dict[Any, List[Change]] = {}
    for change in changes:
        grouped.setdefault(change.key, []).append(change)
    return list(grouped.items())


def _loss_text(path: str, name: str, changes: List[Change]) -> str:
    told = ", ".join("%s %r reads back as %r" % (c.field, c.this, c.other) for c in changes)
    return "%s: variable %s %s: %s" % (path, changes[0].key, name, told)


def _to_dataframe(self: Database) -> "Any":
    """The records as a pandas DataFrame, one column per field (needs pandas),
    each column filled whole by the library (see Database.columns)."""
    import pandas
    return pandas.DataFrame(self.columns(), columns=self.fields)


def database_from_dataframe(kind: str, frame: "Any") -> Database:
    """A new database of the kind with one record for each row of a pandas
    DataFrame whose columns are field names; each row goes through the
    database's checked add, and a refused row raises qordata.Error."""
    database = new_database(kind)
    for row in frame.to_dict(orient="records"):
        database.add(**row)
    return database


Database.diff = _database_diff
Database.to_dataframe = _to_dataframe
Design.diff = _design_diff
Design.save = _design_save
