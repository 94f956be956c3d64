#!/usr/bin/env python3
"""Doxygen's input filter for the public headers: shows Doxygen the headers'
plain comments as the documentation they are.

    doxygen_filter.py HEADER        (the filtered text on standard output)

The headers keep their contracts in ordinary // comments. Here, outside function
bodies:
- the comment lines at the top of the file describe the file (a \\file block);
- a run of comment lines directly above a declaration documents it (///);
- a comment after a member or an enumerator on its line documents it (///<).
A comment run that a blank line separates from what follows stays a comment.
Every line keeps its number, so that Doxygen's warnings name the header's lines.
"""

import re
import sys

COMMENT = re.compile(r"^(\s*)//(?!/)(.*)$")
TRAILING = re.compile(r"^(.*?[;,{])(\s*)//(?!/)(.*)$")
SCOPE_HEAD = re.compile(r"\b(class|struct|union|enum|namespace)\b|extern\s+\"C\"")


def code_of(line):
    """The line without its comment and string and character literals."""
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(\\.|[^'\\])*'", "''", line)
    return line.split("//", 1)[0]


class Scopes:
    """Which braces are open: a declaration scope (namespace, class, enum) or a
    body (function, initializer); comments are documentation only in the first."""

    def __init__(self):
        self.stack = []
        self.head = ""  # code since the last ; { or }

    def in_declarations(self):
        return all(self.stack)

    def feed(self, code):
        for ch in code:
            if ch == "{":
                self.stack.append(bool(SCOPE_HEAD.search(self.head)) and "(" not in self.head and "=" not in self.head)
                self.head = ""
            elif ch == "}":
                if self.stack:
                    self.stack.pop()
                self.head = ""
            elif ch == ";":
                self.head = ""
            else:
                self.head += ch


def documents(next_line):
    """Whether a comment directly above `next_line` documents it."""
    stripped = next_line.strip()
    return bool(stripped) and not stripped.startswith(("#include", "#pragma", "//", "public:", "private:",
                                                       "protected:", "}"))


def filter_header(lines):
    out = list(lines)
    # The comment block that opens the file describes the file. Its first line
    # becomes "\file" beside the text; the blank line after "#pragma once" goes,
    # so that the lines after it keep their numbers.
    top = 0
    while top < len(lines) and COMMENT.match(lines[top]):
        top += 1
    if top:
        for i in range(top):
            out[i] = COMMENT.sub(r"\1///\2", lines[i])
        out[0] = "/// \\file\n" + out[0]
        for i in range(top, len(lines)):
            if lines[i].strip() == "" and i > top:
                out[i] = None
                break
    scopes = Scopes()
    i = top
    while i < len(lines):
        match = COMMENT.match(lines[i])
        if match:
            start = i
            while i < len(lines) and COMMENT.match(lines[i]):
                i += 1
            if scopes.in_declarations() and i < len(lines) and documents(lines[i]):
                for j in range(start, i):
                    out[j] = COMMENT.sub(r"\1///\2", lines[j])
            continue
        trailing = TRAILING.match(lines[i])
        if trailing and scopes.in_declarations() and code_of(lines[i]).strip().endswith((";", ",")):
            out[i] = "%s%s///<%s" % trailing.groups()
        scopes.feed(code_of(lines[i]))
        i += 1
    return "\n".join(line for line in out if line is not None)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    sys.stdout.write(filter_header(text.split("\n")))


if __name__ == "__main__":
    main()
