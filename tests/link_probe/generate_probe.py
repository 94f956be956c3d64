#!/usr/bin/env python3
"""Writes a C++ program that names every function, member function and variable the
installed headers declare, so that linking it against the installed library fails for
each declaration that has no exported definition.

    generate_probe.py INCLUDE_DIR OUT.cpp [compiler flags...]

The headers are read by clang (libclang's Python binding): the umbrella header is
parsed as a host would include it, and every declaration whose location lies under
INCLUDE_DIR is taken. A function or static member is named by its address; a
virtual member function, whose address names no symbol, by a qualified call; a
public constructor and destructor by a call in a function that is never run.
Protected member functions are reached from a class derived for the probe.
Left out, having nothing to link: templates (defined in the headers), deleted
functions, functions defaulted where they are declared, pure virtual functions,
and the constructors of abstract classes.
"""

import os
import re
import sys

import clang.cindex as ci

K = ci.CursorKind
SCOPES = {K.NAMESPACE, K.CLASS_DECL, K.STRUCT_DECL}
TEMPLATES = {K.CLASS_TEMPLATE, K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION, K.FUNCTION_TEMPLATE}


def under(cursor, folder):
    location = cursor.location.file
    return location is not None and os.path.realpath(location.name).startswith(folder)


def tokens_of(cursor):
    return [t.spelling for t in cursor.get_tokens()]


def is_deleted_or_defaulted(cursor):
    """Nothing to link: a deleted function, or one defaulted where it is declared."""
    words = tokens_of(cursor)
    return any(words[i] == "=" and words[i + 1] in ("delete", "default") for i in range(len(words) - 1))


def is_final(cursor):
    words = tokens_of(cursor)
    brace = words.index("{") if "{" in words else len(words)
    return "final" in words[:brace]


def qualified_scope(cursor):
    """The namespaces around a free declaration, as a prefix ("::", "::qordata::")."""
    names = []
    parent = cursor.semantic_parent
    while parent is not None and parent.kind != K.TRANSLATION_UNIT:
        names.append(parent.spelling)
        parent = parent.semantic_parent
    return "::" + "".join(name + "::" for name in reversed(names))


def class_name(cursor):
    return cursor.type.get_canonical().spelling


def spelling(type_):
    """A type as the probe can write it: canonical, but a va_list by its name,
    since its canonical form names the compiler's own record."""
    text = type_.get_canonical().spelling
    return re.sub(r"(struct )?__va_list_tag ?(\[1\]|\*)", "va_list", text)


def parameters(function):
    types = [spelling(t) for t in function.type.argument_types()]
    if function.type.is_function_variadic():
        types.append("...")
    return types


def qualifiers(method):
    text = " const" if method.is_const_method() else ""
    ref = method.type.get_ref_qualifier()
    if ref == ci.RefQualifierKind.LVALUE:
        text += " &"
    elif ref == ci.RefQualifierKind.RVALUE:
        text += " &&"
    return text


class Probe:
    def __init__(self, folder):
        self.folder = folder
        self.lines = []      # statements of main
        self.functions = []  # what the statements name, at namespace scope
        self.count = 0
        self.seen = set()

    def new_name(self, stem):
        self.count += 1
        return "%s%d" % (stem, self.count)

    def alias(self, type_spelling):
        name = self.new_name("T")
        self.functions.append("using %s = %s;" % (name, type_spelling))
        return name

    def walk(self, cursor, in_class=None):
        for child in cursor.get_children():
            if not under(child, self.folder) or child.kind in TEMPLATES:
                continue
            if child.kind in SCOPES:
                if child.kind == K.NAMESPACE or child.is_definition():
                    self.walk(child, child if child.kind != K.NAMESPACE else None)
                continue
            key = (child.kind, child.get_usr())
            if key in self.seen or is_deleted_or_defaulted(child):
                continue
            self.seen.add(key)
            if in_class is None:
                self.free(child)
            else:
                self.member(in_class, child)

    def free(self, cursor):
        name = qualified_scope(cursor) + cursor.spelling
        if cursor.kind == K.FUNCTION_DECL:
            result = self.alias(spelling(cursor.result_type))
            self.lines.append("Keep(static_cast<%s (*)(%s)>(&%s));" % (result, ", ".join(parameters(cursor)), name))
        elif cursor.kind == K.VAR_DECL:
            self.lines.append("Keep(&%s);" % name)

    def member(self, owner, cursor):
        access = cursor.access_specifier
        if access == ci.AccessSpecifier.PUBLIC:
            line = self.member_probe(owner, cursor, class_name(owner), self.functions)
            if line:
                self.lines.append(line)
        elif access == ci.AccessSpecifier.PROTECTED and not is_final(owner):
            # Named from a class derived for the probe, as a host's own class would.
            derived = self.new_name("Derived")
            body = []
            line = self.member_probe(owner, cursor, derived, body)
            if line:
                self.functions.append("struct %s : %s {\n%s  static void Probe() { %s }\n};" % (
                    derived, class_name(owner), "".join("  " + f + "\n" for f in body), line))
                self.lines.append("Keep(&%s::Probe);" % derived)

    def member_probe(self, owner, cursor, via, helpers):
        """The statement that names `cursor` through the class `via`; functions it
        needs go into `helpers`. None for what cannot be named from there."""
        owner_name = class_name(owner)
        params = parameters(cursor) if cursor.type.kind == ci.TypeKind.FUNCTIONPROTO else []
        public = via == owner_name
        if cursor.kind in (K.CXX_METHOD, K.CONVERSION_FUNCTION):
            if cursor.is_pure_virtual_method():
                return None
            result = self.alias(spelling(cursor.result_type))
            if cursor.is_static_method():
                return "Keep(static_cast<%s (*)(%s)>(&%s::%s));" % (result, ", ".join(params), via, cursor.spelling)
            if cursor.is_virtual_method():
                const = "const " if cursor.is_const_method() else ""
                return self.call_probe(helpers, const + via, params, "object->%s::%s" % (owner_name, cursor.spelling))
            return "Keep(static_cast<%s (%s::*)(%s)%s>(&%s::%s));" % (
                result, owner_name, ", ".join(params), qualifiers(cursor), via, cursor.spelling)
        if not public:
            return None
        if cursor.kind == K.CONSTRUCTOR and not owner.is_abstract_record():
            return self.call_probe(helpers, owner_name, params, "::new (static_cast<void*>(object)) " + owner_name)
        if cursor.kind == K.DESTRUCTOR:
            return self.call_probe(helpers, owner_name, [], "object->%s::~%s" % (owner_name, owner.spelling))
        if cursor.kind == K.VAR_DECL:
            return "Keep(&%s::%s);" % (owner_name, cursor.spelling)
        return None

    def call_probe(self, helpers, object_type, params, callee):
        """A function, never run, that calls `callee` with arguments of the
        parameters' types: the call names the very symbol, where the address of
        a virtual or special member function would not."""
        if "..." in params:
            return None
        name = self.new_name("Call")
        types = [self.alias(p) for p in params]
        declared = "".join(", %s a%d" % (t, i) for i, t in enumerate(types))
        passed = ", ".join("static_cast<%s&&>(a%d)" % (t, i) for i, t in enumerate(types))
        helpers.append("static void %s(%s* object%s) { %s(%s); }" % (name, object_type, declared, callee, passed))
        return "Keep(&%s);" % name

    def program(self):
        return "\n".join([
            "// Generated by tests/link_probe/generate_probe.py from the installed headers.",
            "#include <qordata/QorDataExt.h>",
            "#include <cstdarg>",
            "#include <cstdio>",
            "#include <new>",
            "",
            "namespace {",
            "int kept = 0;",
            "template <class T> void Keep(T pointer) {",
            "  static volatile T held;",
            "  held = pointer;",
            "  ++kept;",
            "}",
            "}  // namespace",
            "",
            *self.functions,
            "",
            "int main() {",
            *("  " + line for line in self.lines),
            "  std::printf(\"%d declarations link\\n\", kept);",
            "  return 0;",
            "}",
            "",
        ])


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    include, out, flags = sys.argv[1], sys.argv[2], sys.argv[3:]
    folder = os.path.realpath(os.path.join(include, "qordata")) + os.sep
    umbrella = os.path.join(folder, "QorDataExt.h")
    unit = ci.Index.create().parse(umbrella, args=["-x", "c++", "-std=c++17", "-I" + include] + flags)
    errors = [d for d in unit.diagnostics if d.severity >= ci.Diagnostic.Error]
    if errors:
        sys.exit("the installed headers do not parse:\n" + "\n".join(str(d) for d in errors))
    probe = Probe(folder)
    probe.walk(unit.cursor)
    if not probe.lines:
        sys.exit("no declaration found under " + folder)
    with open(out, "w") as f:
        f.write(probe.program())
    print("%s: %d declarations" % (out, len(probe.lines)))


if __name__ == "__main__":
    main()
