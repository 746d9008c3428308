#!/usr/bin/env python3
"""Packs the installer's payload: the installed tree under one top folder.

Usage: make_payload.py <output.zip> <top folder> <entry>...
An entry is "file:<name in the tree>=<path>" or "tree:<folder in the tree>=<path>".
Entries whose path is empty or missing are left out (a program that is not
built yet), and each one left out is named on standard output.
"""
import os
import sys
import zipfile


def add_folder(archive, name, seen):
    parts = name.strip("/").split("/")
    for i in range(1, len(parts) + 1):
        folder = "/".join(parts[:i]) + "/"
        if folder in seen:
            continue
        seen.add(folder)
        info = zipfile.ZipInfo(folder)
        info.create_system = 3
        info.external_attr = (0o40755 << 16) | 0x10
        archive.writestr(info, b"")


def add_file(archive, name, path, seen):
    add_folder(archive, os.path.dirname(name), seen)
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    mode = 0o755 if os.access(path, os.X_OK) else 0o644
    info.external_attr = (0o100000 | mode) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    with open(path, "rb") as f:
        archive.writestr(info, f.read())


def main():
    output, top, entries = sys.argv[1], sys.argv[2], sys.argv[3:]
    seen = set()
    temporary = output + ".tmp"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as archive:
        add_folder(archive, top, seen)
        for entry in entries:
            kind, _, rest = entry.partition(":")
            name, _, path = rest.partition("=")
            if not path or not os.path.exists(path):
                print("payload: left out (not built):", name)
                continue
            if kind == "file":
                add_file(archive, top + "/" + name, path, seen)
                continue
            for folder, _, files in sorted(os.walk(path)):
                relative = os.path.relpath(folder, path)
                base = top + "/" + name + ("" if relative == "." else "/" + relative)
                add_folder(archive, base, seen)
                for file in sorted(files):
                    add_file(archive, base + "/" + file, os.path.join(folder, file), seen)
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
