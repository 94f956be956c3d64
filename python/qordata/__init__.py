"""The QorDataExt library from Python: component databases, designs and the
start-up load of a database folder.

    >>> import qordata
    >>> cores = qordata.open_database("QorData/QorDb$.trf")
    >>> [c.CoreType for c in cores if c.AE > 0.5]

Every failure of the library raises qordata.Error with the module's code, its
text and the file concerned; a file that is not there raises
qordata.FileMissingError, also a FileNotFoundError, and a folder given for a
file qordata.FolderGivenError, also an IsADirectoryError. A value of the wrong
type raises TypeError, a value a design variable cannot hold ValueError.
"""

# The package's own imports go by private names, or leave at the end, so that
# dir(qordata) lists only what the package offers; an annotation read after the
# end (a nested function's) is written as a string.
from typing import Any, Dict, List, NamedTuple, Optional, Tuple
import html as _html
import os as _os
import tempfile as _tempfile
import warnings as _warnings

from qordata._core import (
    __version__,
    module_version,
    CheckRule,
    Database,
    Design,
    Error,
    FileMissingError,
    Finding,
    FolderCheck,
    FolderGivenError,
    FolderLoad,
    Record,
    Variable,
    check_folder,
    check_rules,
    kinds,
    load_folder,
    new_database,
    open_database,
    open_design,
)

__all__ = [
    "Change", "CheckRule", "ConversionWarning", "Database", "Design", "Error", "FileMissingError", "Finding",
    "FolderCheck", "FolderGivenError", "FolderLoad", "Record", "Variable",
    "check_folder", "check_rules", "database_from_dataframe", "kinds", "load_folder", "module_version", "new_database", "open_database", "open_design",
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
    name = _os.path.basename(_os.fspath(path)) or "design.UDF"
    with _tempfile.TemporaryDirectory(prefix="qordata-") as folder:
        trial = _os.path.join(folder, name)
        self._write(trial)
        losses = _differences(_design_items(self), _design_items(open_design(trial)))
    self._write(path)
    texts = [_loss_text(_os.fspath(path), self[key].name, changes) for key, changes in _by_key(losses)]
    for text in texts:
        _warnings.warn(text, ConversionWarning, stacklevel=2)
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


_FINDING_FIELDS = ["file", "kind", "record", "field", "found", "expected", "rule", "severity"]


def _findings_dataframe(self: FolderCheck) -> "Any":
    """The findings as a pandas DataFrame, one row per finding and one column
    per field (needs pandas)."""
    import pandas
    return pandas.DataFrame([finding.to_dict() for finding in self], columns=_FINDING_FIELDS)


def database_from_dataframe(kind: str, frame: "Any") -> Database:
    """A new database of the kind with one record for each row of a pandas
    DataFrame whose columns are field names; each row goes through the
    database's checked add, and a refused row raises qordata.Error."""
    database = new_database(kind)
    for row in frame.to_dict(orient="records"):
        database.add(**row)
    return database


def _html_table(columns: List[str], rows: List[List[Any]], caption: str, more: int = 0) -> str:
    def cell(value: "Any") -> str:
        return "<td>%s</td>" % _html.escape("" if value is None else str(value))
    head = "".join("<th>%s</th>" % _html.escape(str(c)) for c in columns)
    body = "".join("<tr>%s</tr>" % "".join(cell(v) for v in row) for row in rows)
    if more:
        body += '<tr><td colspan="%d">... %d more</td></tr>' % (len(columns), more)
    return "<table><caption>%s</caption><thead><tr>%s</tr></thead><tbody>%s</tbody></table>" % (
        _html.escape(caption), head, body)


_HTML_ROWS = 50


def _database_html(self: Database) -> str:
    """The database as an HTML table for a notebook: its first records, every field."""
    if self.closed:
        return "<p>%s</p>" % _html.escape(repr(self))
    records = self.records()
    rows = [[record.to_dict()[f] for f in self.fields] for record in records[:_HTML_ROWS]]
    return _html_table(self.fields, rows, repr(self), max(0, len(records) - _HTML_ROWS))


def _record_html(self: Record) -> str:
    """The record as an HTML table for a notebook: one row per field."""
    return _html_table(["field", "value"], [[k, v] for k, v in self.to_dict().items()], repr(self))


def _design_html(self: Design) -> str:
    """The design as an HTML table for a notebook: every variable with its value as the design shows it."""
    rows = [[v.id, v.name, v.text, v.frozen, v.description] for v in self]
    return _html_table(["id", "name", "value", "frozen", "description"], rows, repr(self))


def _design_report(self: Design, path: "os.PathLike[str] | str",
                   folder: "Optional[os.PathLike[str] | str]" = None) -> FolderLoad:
    """Writes the page `qordata design report` writes: the design with the
    database folder (default: the application's) loaded as load_folder loads
    it. The file is replaced only when all of it was written. Returns the load."""
    load = load_folder(folder)
    self._report(path, [text for _, text in load.messages])
    return load


def _database_report(self: Database, path: "os.PathLike[str] | str") -> None:
    """Writes the page `qordata db report` writes for this database: its records
    in a table that sorts and filters, its plots, and its warnings at the top."""
    self._report(path)


def _database_plot(self: Database, x: str, y: str, by: Optional[str] = None, ax: Any = None) -> Any:
    """Draws field `y` against field `x` with matplotlib (needed, like pandas
    for to_dataframe): one line for each value of field `by`, or one line for
    all. Returns the matplotlib Axes; `ax` draws into one given."""
    for name in (x, y) + ((by,) if by is not None else ()):
        if name not in self.fields:
            raise ValueError("a record of kind %r has no field %r; its fields: %s" % (
                self.kind, name, ", ".join(self.fields)))
    try:
        import matplotlib.pyplot as pyplot
    except ImportError as e:
        raise ImportError("Database.plot needs matplotlib (pip install matplotlib)") from e
    groups: Dict[Any, List[Tuple[Any, Any]]] = {}
    for record in self:
        fields = record.to_dict()
        groups.setdefault(fields[by] if by is not None else None, []).append((fields[x], fields[y]))
    if ax is None:
        ax = pyplot.subplots()[1]
    for key in sorted(groups) if by is not None else [None]:
        points = sorted(groups[key])
        ax.plot([p[0] for p in points], [p[1] for p in points], marker="o",
                label=None if by is None else "%s %s" % (by, key))
    ax.set_xlabel(x)
    ax.set_ylabel(y)
    ax.set_title("%s: %s against %s" % (self.kind, y, x))
    if by is not None:
        ax.legend()
    return ax


FolderCheck.to_dataframe = _findings_dataframe
Database.diff = _database_diff
Database.to_dataframe = _to_dataframe
Database._repr_html_ = _database_html
Database.report = _database_report
Database.plot = _database_plot
Record._repr_html_ = _record_html
Design.diff = _design_diff
Design.save = _design_save
Design._repr_html_ = _design_html
Design.report = _design_report

del Any, Dict, List, NamedTuple, Optional, Tuple
