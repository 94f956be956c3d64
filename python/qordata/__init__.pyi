"""The QorDataExt library from Python: component databases, designs and the
start-up load of a database folder."""

import os
from typing import Any, Dict, Iterator, List, NamedTuple, Optional, Tuple, Union

__version__: str
"""The library's interface version, major.minor.patch."""
module_version: str
"""The module's product version, which the database files carry (4.0.0.1)."""

_Path = Union[str, "os.PathLike[str]"]
_Value = Union[int, float, str, None]

class Error(Exception):
    """A failure of the QorDataExt library."""
    code: int
    """The module's error code; 0 when the fault is the input itself (a missing
    file, a file of another kind, a value a field does not take)."""
    text: str
    """The module's own message."""
    filename: Optional[str]
    """The file concerned, or None."""

class FileMissingError(Error, FileNotFoundError):
    """A file the call reads is not there."""

class FolderGivenError(Error, IsADirectoryError):
    """A folder where the call wants a file."""

class ConversionWarning(UserWarning):
    """A design saved in a form that cannot hold all of it."""

class Change(NamedTuple):
    """One difference between two databases or designs."""
    key: Any
    """The record's key (ID; a capacitor's value; an interval's family,
    optimization and number) or the variable's ID."""
    field: Optional[str]
    """The field that differs; None when the record is on one side only."""
    this: Any
    other: Any

class Record:
    """One record of a database; its fields are attributes named as in the JSON
    source (ID, Name, BVDSS, AE, ...). A copy that keeps its database alive;
    setting a field changes the stored record through the database's checked
    update, and a refused change raises Error and changes nothing."""
    @property
    def kind(self) -> str:
        """The kind of database the record belongs to."""
    @property
    def database(self) -> Database:
        """The database the record came from."""
    def to_dict(self) -> Dict[str, _Value]:
        """Every field, in the kind's order of fields."""
    def update(self, **fields: _Value) -> None:
        """Changes several fields at once, all or none."""
    def __getattr__(self, field: str) -> Any: ...
    def __setattr__(self, field: str, value: _Value) -> None: ...
    def _repr_html_(self) -> str:
        """The record as an HTML table, one row per field (for notebooks)."""

class Database:
    """One database file in memory, of one kind, read from text, binary or JSON.
    Iterating gives its records in the database's own order."""
    @property
    def kind(self) -> str:
        """"cap", "jax", "elf", "trf", "err", "opl" or "pil"."""
    @property
    def form(self) -> Optional[str]:
        """"text", "binary" or "json": the form it was read in; None when made in memory."""
    @property
    def path(self) -> Optional[str]:
        """The file it was read from; None when made in memory."""
    @property
    def version(self) -> Optional[str]:
        """The version its header or block carries."""
    @property
    def warnings(self) -> List[str]:
        """One text for each line or record the database refused while reading."""
    @property
    def fields(self) -> List[str]:
        """The names of the record fields."""
    @property
    def key_fields(self) -> List[str]:
        """The fields that tell one record from the others."""
    @property
    def closed(self) -> bool: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Record]: ...
    def __getitem__(self, id: int) -> Record: ...
    def records(self) -> List[Record]:
        """Every record, in the database's own order."""
    def by_id(self, id: int) -> Record:
        """The record with this ID; KeyError when none."""
    def by_name(self, name: str) -> Record:
        """The record with this name, without regard to case; KeyError when none."""
    def add(self, **fields: _Value) -> Record:
        """Adds a record through the database's checked add; fields not given keep
        the kind's defaults. A refusal raises Error."""
    def delete(self, record: Record) -> None:
        """Deletes the stored record; Error when refused."""
    def save(self, path: _Path, form: Optional[str] = None) -> None:
        """Writes "text", "binary" or "json" (default: JSON for a name ending in
        .json, else the form it was read in), all or nothing."""
    def diff(self, other: Database) -> List[Change]:
        """The records that differ from `other`, field by field, matched by key."""
    def columns(self) -> Dict[str, Any]:
        """Every field as one numpy array by field name: float64 for numbers,
        int64 for whole numbers, object (str) for texts (needs numpy)."""
    def to_dataframe(self) -> Any:
        """The records as a pandas DataFrame (needs pandas)."""
    def report(self, path: _Path) -> None:
        """Writes the page `qordata db report` writes for this database."""
    def plot(self, x: str, y: str, by: Optional[str] = None, ax: Any = None) -> Any:
        """Draws field y against field x, a line per value of field `by`, with
        matplotlib (needed); returns the Axes. ValueError for an unknown field."""
    def _repr_html_(self) -> str:
        """The first records as an HTML table (for notebooks)."""
    def close(self) -> None:
        """Releases the records; Record objects handed out stay readable."""
    def __enter__(self) -> Database: ...
    def __exit__(self, *args: Any) -> None: ...

class Variable:
    """One design variable; it keeps its design alive and always shows the
    design's current record of its ID. Values are stored in US units."""
    @property
    def id(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def description(self) -> str: ...
    @property
    def type(self) -> str:
        """"I" integer, "F" floating, "T" text."""
    value: Union[int, float, str]
    """The value as stored (US units); setting it follows the frozen flag."""
    @property
    def text(self) -> str:
        """The value as the design shows it, in US units."""
    @property
    def si_text(self) -> str:
        """The value as the design shows it, in SI units."""
    @property
    def si_value(self) -> float: ...
    @property
    def min(self) -> float: ...
    @property
    def max(self) -> float: ...
    @property
    def si_min(self) -> float: ...
    @property
    def si_max(self) -> float: ...
    @property
    def default(self) -> float: ...
    @property
    def converts(self) -> bool:
        """True when the variable has an SI unit of its own."""
    @property
    def is_output(self) -> bool: ...
    frozen: bool
    """The user-set flag: a frozen variable keeps its value unless forced."""
    def set(self, value: Union[int, float, str], *, force: bool = False, si: bool = False) -> None:
        """Sets the value (in SI units when si=True); force=True overrides the frozen flag.
        TypeError for a value of the wrong type, ValueError for a number that is not finite."""
    def to_dict(self) -> Dict[str, Any]:
        """Every property as a dict."""

class Design:
    """One design: its variables by ID and by name, in ID order."""
    @property
    def path(self) -> Optional[str]: ...
    @property
    def form(self) -> str:
        """"udf", "udx", "qdb", or "template"."""
    @property
    def version(self) -> Optional[str]: ...
    si: bool
    """True when the design shows SI units."""
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Variable]: ...
    def __getitem__(self, key: Union[int, str]) -> Variable:
        """A variable by ID or name; KeyError when none."""
    def variables(self) -> List[Variable]: ...
    def by_id(self, id: int) -> Variable: ...
    def by_name(self, name: str) -> Variable: ...
    def save(self, path: _Path) -> List[str]:
        """Writes the design in the form its name gives (.udx, .qdb, else the user
        data file), all or nothing; warns (ConversionWarning) of each variable
        the form cannot hold as it is, and returns those texts."""
    def diff(self, other: Design) -> List[Change]:
        """The variables that differ from `other`, property by property."""
    def report(self, path: _Path, folder: Optional[_Path] = None) -> FolderLoad:
        """Writes the page `qordata design report` writes, with the database
        folder (default: the application's) loaded as load_folder loads it."""
    def _repr_html_(self) -> str:
        """Every variable as an HTML table (for notebooks)."""

class FolderLoad:
    """What the start-up load of a database folder did."""
    @property
    def folder(self) -> str: ...
    @property
    def loaded(self) -> bool:
        """True when every database the application needs was loaded."""
    @property
    def messages(self) -> List[Tuple[str, str]]:
        """Each message the load showed, as (kind, text)."""
    def __bool__(self) -> bool: ...

class Finding:
    """One finding of check_folder."""
    @property
    def file(self) -> str:
        """The file's name in the folder ("QorDb$.opl")."""
    @property
    def kind(self) -> str:
        """The kind of the file ("opl")."""
    @property
    def record(self) -> str:
        """The record's ID, or its key where the kind has none ("14/256/3");
        empty for the whole file."""
    @property
    def field(self) -> str:
        """The field's name as dump names it; empty for none."""
    @property
    def found(self) -> str: ...
    @property
    def expected(self) -> str: ...
    @property
    def rule(self) -> str:
        """The name of the rule (see check_rules)."""
    @property
    def severity(self) -> str:
        """"error" or "warning"."""
    def to_dict(self) -> Dict[str, str]:
        """Every field as a dict."""

class FolderCheck:
    """What check_folder found in a database folder."""
    @property
    def folder(self) -> str: ...
    @property
    def findings(self) -> List[Finding]:
        """Every finding: each file's own first, then the rules across files."""
    @property
    def errors(self) -> int:
        """How many findings are errors."""
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Finding]: ...
    def __bool__(self) -> bool:
        """True when the check found no error."""
    def to_dataframe(self) -> Any:
        """The findings as a pandas DataFrame, one column per field (needs pandas)."""

class CheckRule:
    """A row of the folder check's rules table."""
    @property
    def name(self) -> str: ...
    @property
    def severity(self) -> str:
        """"error" or "warning"."""
    @property
    def fix(self) -> str:
        """What to do about a finding of the rule, in one line."""
    @property
    def stops_startup(self) -> bool:
        """True when the start-up load stops on a finding of the rule."""

def open_database(path: _Path, kind: Optional[str] = None) -> Database:
    """Reads a database file; its kind from `kind`, the extension or its
    content (a text header's or binary block's title, a JSON source's "kind");
    its form from its content."""
def new_database(kind: str) -> Database:
    """An empty database of the kind."""
def database_from_dataframe(kind: str, frame: Any) -> Database:
    """A new database with one record for each row of a pandas DataFrame."""
def kinds(binary_only: bool = False) -> List[str]:
    """The names of the database kinds, in the order of the database folder's files; with binary_only,
    those that also come as a binary block."""
def open_design(path: Optional[_Path] = None) -> Design:
    """Reads a design file in any of its three forms; None: the default template."""
def load_folder(path: Optional[_Path] = None) -> FolderLoad:
    """The application's start-up load of a database folder, messages kept."""

def check_folder(path: _Path) -> FolderCheck:
    """Checks a database folder's files against one another; a folder that is
    not there or holds no database file raises Error."""

def check_rules() -> List[CheckRule]:
    """The folder check's rules, in the order the check walks them."""
