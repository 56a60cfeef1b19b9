#!/usr/bin/env python3
"""Checks, after linking, that the page's bridge supplies everything the module imports: each
function of the program's own namespace ("harmcalc") and of WASI ("wasi_snapshot_preview1") is
either implemented in the bridge or listed there as answering "not supported". A module built
with another C library or compiler can ask for more than the bridge has; that must fail the
build, not the user's page. Exits 1 naming each import that has nothing behind it."""

import argparse
import pathlib
import re
import sys

WASI = "wasi_snapshot_preview1"
KINDS = {0: "function", 1: "table", 2: "memory", 3: "global", 4: "tag"}


def unsigned(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def name(data, at):
    size, at = unsigned(data, at)
    return data[at:at + size].decode("utf-8"), at + size


def limits(data, at):
    flags, at = unsigned(data, at)
    _, at = unsigned(data, at)
    if flags & 1:
        _, at = unsigned(data, at)
    return at


def module_imports(data):
    """(namespace, name, kind) of each import of a WebAssembly binary, in order."""
    if data[:4] != b"\0asm":
        raise ValueError("not a WebAssembly module")
    at = 8
    while at < len(data):
        section = data[at]
        size, at = unsigned(data, at + 1)
        end = at + size
        if section == 2:
            count, at = unsigned(data, at)
            found = []
            for _ in range(count):
                space, at = name(data, at)
                field, at = name(data, at)
                kind = data[at]
                at += 1
                if kind == 0:  # a function: its type's index
                    _, at = unsigned(data, at)
                elif kind == 1:  # a table: element type, limits
                    at = limits(data, at + 1)
                elif kind == 2:  # a memory: limits
                    at = limits(data, at)
                elif kind == 3:  # a global: value type, mutability
                    at += 2
                elif kind == 4:  # a tag: attribute, type's index
                    _, at = unsigned(data, at + 1)
                else:
                    raise ValueError(f"unknown import kind {kind}")
                found.append((space, field, KINDS[kind]))
            return found
        at = end
    return []


def block_methods(script, header):
    """Names of the methods of the object literal that starts at the line `header`."""
    lines = script.splitlines()
    try:
        start = lines.index(header)
    except ValueError:
        raise ValueError(f"the bridge has no line {header.strip()!r}") from None
    indent = len(header) - len(header.lstrip())
    member = re.compile(" " * (indent + 4) + r"(\w+)\(")
    names = set()
    for line in lines[start + 1:]:
        if line == " " * indent + "};":
            return names
        match = member.match(line)
        if match:
            names.add(match.group(1))
    raise ValueError(f"the object at {header.strip()!r} does not end")


def bridge_supplies(script):
    """The functions the bridge has for each namespace, stubs included."""
    unsupported = re.search(r"const kUnsupportedWasi = \[([^\]]*)\];", script)
    if not unsupported:
        raise ValueError("the bridge has no kUnsupportedWasi list")
    stubs = set(re.findall(r"'(\w+)'", unsupported.group(1)))
    return {
        "harmcalc": block_methods(script, "    const bridge = {"),
        WASI: block_methods(script, "        const wasi = {") | stubs,
    }


def missing_imports(wasm, script):
    supplied = bridge_supplies(script)
    return [f"{space}.{field} ({kind})" for space, field, kind in module_imports(wasm)
            if kind != "function" or field not in supplied.get(space, set())]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--wasm", required=True, type=pathlib.Path)
    parser.add_argument("--bridge", required=True, type=pathlib.Path)
    parser.add_argument("--stamp", type=pathlib.Path, help="written when every import is there")
    args = parser.parse_args()
    try:
        missing = missing_imports(args.wasm.read_bytes(), args.bridge.read_text(encoding="utf-8"))
    except (OSError, ValueError, IndexError, UnicodeDecodeError) as error:
        sys.exit(f"check_imports.py: {args.wasm}: {error}")
    for entry in missing:
        print(f"check_imports.py: {args.wasm}: the bridge supplies no import {entry}",
              file=sys.stderr)
    if missing:
        return 1
    if args.stamp:
        args.stamp.write_text("")
    return 0


if __name__ == "__main__":
    sys.exit(main())
