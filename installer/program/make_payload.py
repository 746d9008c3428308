#!/usr/bin/env python3
"""Packs the installer's payload: the installed tree under one top folder.

Usage: make_payload.py <manifest> <output.zip> <top folder> <depfile>

The manifest has one item a line, fields separated by tabs:
  file    <name in the tree>  <path>      a file (executable when the path is)
  tree    <name in the tree>  <folder>    a folder with everything below it
  keep    <name in the tree>              an empty folder; inside a tree, the
                                          folder is packed empty whatever lies in it
  empty   <name in the tree>              an empty file
  require <name in the tree>              must be in the payload

Every item must be there: a missing file or tree, or a required name that the
payload lacks, fails the build. So does a list "<folder>.files" beside a tree
(written by whatever builds that tree, one path a line relative to it) that
names a file missing from the tree, and a program or library whose run path
is anything but $ORIGIN: the installed programs load their libraries from the
installed folder and name no build folder.
The depfile lists every input read, so that the payload is packed again when
any of them changes.
"""
import os
import subprocess
import sys
import zipfile

FOLDER_ATTR = (0o40755 << 16) | 0x10
ELF_MAGIC = b"\x7fELF"


class PayloadError(Exception):
    pass


class Payload:
    def __init__(self, archive, top):
        self.archive = archive
        self.top = top
        self.names = set()
        self.inputs = []

    def folder(self, name):
        parts = [p for p in name.strip("/").split("/") if p]
        for i in range(0, len(parts) + 1):
            folder = "/".join([self.top] + parts[:i]) + "/"
            if folder in self.names:
                continue
            self.names.add(folder)
            info = zipfile.ZipInfo(folder)
            info.create_system = 3
            info.external_attr = FOLDER_ATTR
            self.archive.writestr(info, b"")

    def data(self, name, data, executable):
        self.folder(os.path.dirname(name))
        info = zipfile.ZipInfo(self.top + "/" + name)
        info.create_system = 3
        info.external_attr = (0o100000 | (0o755 if executable else 0o644)) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        self.archive.writestr(info, data)
        self.names.add(info.filename)

    def file(self, name, path):
        if not os.path.isfile(path):
            raise PayloadError("missing file %s (for %s)" % (path, name))
        with open(path, "rb") as f:
            data = f.read()
        if data.startswith(ELF_MAGIC):
            check_run_path(path)
        self.inputs.append(path)
        self.data(name, data, os.access(path, os.X_OK))

    def tree(self, name, path, kept):
        if not os.path.isdir(path):
            raise PayloadError("missing folder %s (for %s)" % (path, name))
        check_listed_files(name, path)
        self.folder(name)
        for folder, subfolders, files in os.walk(path):
            relative = os.path.relpath(folder, path)
            base = name if relative == "." else name + "/" + relative
            self.folder(base)
            if base in kept:
                subfolders[:] = []
                continue
            subfolders.sort()
            for file in sorted(files):
                self.file(base + "/" + file, os.path.join(folder, file))


def check_run_path(path):
    """A program or library of the payload finds its libraries through $ORIGIN only."""
    try:
        dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        raise PayloadError("cannot read the dynamic section of %s: %s" % (path, error))
    paths = []
    for line in dynamic.splitlines():
        if "(RPATH)" in line or "(RUNPATH)" in line:
            paths.append(line.split("[", 1)[1].rsplit("]", 1)[0])
    if paths != ["$ORIGIN"]:
        raise PayloadError("%s has the run path %s; the payload needs $ORIGIN alone" % (path, paths or "none"))


def check_listed_files(name, path):
    listing = path.rstrip("/") + ".files"
    if not os.path.isfile(listing):
        return
    with open(listing, encoding="utf-8") as f:
        for line in f:
            relative = line.strip()
            if relative and not os.path.isfile(os.path.join(path, relative)):
                raise PayloadError("%s/%s is listed in %s but was not built" % (name, relative, listing))


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def pack(manifest, output, top):
    temporary = output + ".tmp"
    kept = {fields[1] for fields in manifest if fields[0] == "keep"}
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as archive:
        payload = Payload(archive, top)
        payload.folder("")
        for fields in manifest:
            kind, name = fields[0], fields[1]
            if kind == "file":
                payload.file(name, fields[2])
            elif kind == "tree":
                payload.tree(name, fields[2], kept)
            elif kind == "keep":
                payload.folder(name)
            elif kind == "empty":
                payload.data(name, b"", False)
            elif kind != "require":
                raise PayloadError("unknown manifest item " + kind)
        for fields in manifest:
            if fields[0] != "require":
                continue
            name = top + "/" + fields[1]
            if name not in payload.names:
                raise PayloadError("the payload lacks %s, which the installed programs read" % fields[1])
    os.replace(temporary, output)
    return payload.inputs


def main():
    manifest_path, output, top, depfile = sys.argv[1:5]
    try:
        inputs = pack(read_manifest(manifest_path), output, top)
    except PayloadError as error:
        print("make_payload: error:", error, file=sys.stderr)
        if os.path.exists(output + ".tmp"):
            os.remove(output + ".tmp")
        return 1
    with open(depfile, "w", encoding="utf-8") as f:
        escaped = [p.replace(" ", "\\ ") for p in [manifest_path] + inputs]
        f.write(output.replace(" ", "\\ ") + ": " + " \\\n  ".join(escaped) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
