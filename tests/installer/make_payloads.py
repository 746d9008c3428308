#!/usr/bin/env python3
"""Writes the installer payload fixtures with Python's zipfile.

Usage: make_payloads.py <program> <output folder>
<program> is a real executable (with a version record) that stands for the
exam client in the payload.
"""
import os
import sys
import zipfile


def folder(name):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = (0o40755 << 16) | 0x10
    return info


def entry(name, mode=0o644):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = (0o100000 | mode) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def write(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for info, data in entries:
            archive.writestr(info, data)


def main():
    program, out = sys.argv[1], sys.argv[2]
    with open(program, "rb") as f:
        program_bytes = f.read()
    uninstall = b"#!/bin/sh\nexit 0\n"
    write(os.path.join(out, "good.zip"), [
        (folder("student/"), b""),
        (entry("student/Lumova", 0o755), program_bytes),
        (entry("student/Uninstall", 0o755), uninstall),
        (entry("student/LogConfig.txt"), b""),
        (folder("student/Audio/"), b""),
        (folder("student/Html/"), b""),
        (folder("student/Html/student/"), b""),
        (folder("student/Html/student/data/"), b""),
        (entry("student/Html/student/waiting.html"), "<p>请稍候</p>".encode("utf-8") * 50),
        (entry("student/ProxyConfigInfo.json"), b'{"ServerAPIPort":"8080"}'),
        (entry("student/icon.png"), b"\x89PNG\r\n\x1a\n"),
    ])
    write(os.path.join(out, "unsafe.zip"), [
        (folder("student/"), b""),
        (entry("student/ok.txt"), b"ok"),
        (entry("student/../../escape.txt"), b"escaped"),
    ])
    link = zipfile.ZipInfo("student/passwd")
    link.create_system = 3
    link.external_attr = (0o120777 << 16)
    write(os.path.join(out, "symlink.zip"), [
        (entry("student/ok.txt"), b"ok"),
        (link, b"/etc/passwd"),
    ])


if __name__ == "__main__":
    main()
