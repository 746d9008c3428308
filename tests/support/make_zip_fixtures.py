#!/usr/bin/env python3
"""Writes the ZIP fixtures of the extraction tests with Python's zipfile.

Usage: make_zip.py <kind> <output>
"""
import os
import stat
import sys
import zipfile


class GbkNameInfo(zipfile.ZipInfo):
    """An entry whose name is stored in GBK without the UTF-8 flag, as
    archivers on Chinese Windows write it."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("gbk"), self.flag_bits


def unix_entry(name, mode):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    return info


def claim_larger_size(path, name, extra):
    """Makes the local and the central header of entry `name` declare `extra`
    more uncompressed bytes than the entry holds."""
    import struct
    data = bytearray(open(path, "rb").read())
    for signature, size_at, name_at in ((b"PK\x03\x04", 22, 30), (b"PK\x01\x02", 24, 46)):
        at = data.find(signature)
        while at >= 0:
            if data[at + name_at:at + name_at + len(name)] == name:
                size = struct.unpack_from("<I", data, at + size_at)[0]
                struct.pack_into("<I", data, at + size_at, size + extra)
            at = data.find(signature, at + 4)
    open(path, "wb").write(bytes(data))


def write(kind, out):
    deflated = zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(out, "w", deflated) as z:
        if kind == "tree":
            z.writestr("dir/", "")
            z.writestr("dir/a.txt", "alpha\n" * 100)
            z.writestr("dir/sub/", "")
            z.writestr("dir/sub/b.txt", "beta")
            z.writestr("dir/sub/empty.txt", "")
        elif kind == "nofolders":
            z.writestr("dir/a.txt", "alpha")
            z.writestr("dir/deep/er/b.txt", "beta")
            z.writestr("top.txt", "top")
        elif kind == "readme":
            z.writestr("readme.txt", "read me")
            z.writestr("dir/x.txt", "x")
        elif kind == "empty":
            pass
        elif kind in ("traversal", "absolute", "drive", "backslash", "symlink"):
            z.writestr("ok.txt", "fine")
            if kind == "traversal":
                z.writestr("dir/../../evil.txt", "evil")
            elif kind == "absolute":
                z.writestr("/tmp/lumova-zip-evil.txt", "evil")
            elif kind == "drive":
                z.writestr("C:/evil.txt", "evil")
            elif kind == "backslash":
                info = zipfile.ZipInfo("sub/x")
                info.filename = "sub\\..\\..\\evil.txt"  # zipfile would turn it into '/'
                z.writestr(info, "evil")
            else:
                z.writestr(unix_entry("link", stat.S_IFLNK | 0o777), "/etc/passwd")
        elif kind == "crc":
            z.writestr("ok.txt", "fine", zipfile.ZIP_STORED)
            z.writestr("bad.txt", "CORRUPTED-PAYLOAD", zipfile.ZIP_STORED)
        elif kind == "wrongsize":
            z.writestr("ok.txt", "fine")
            z.writestr("short.txt", "declared longer than it is " * 20)
        elif kind == "gbk":
            z.writestr(GbkNameInfo("中文/试卷.txt"), "gbk name")
        elif kind == "utf8":
            z.writestr("中文/试卷.txt", "utf-8 name")
        elif kind == "exec":
            z.writestr(unix_entry("bin/run.sh", stat.S_IFREG | 0o755), "#!/bin/sh\necho hi\n")
            z.writestr(unix_entry("bin/data.txt", stat.S_IFREG | 0o644), "data")
        elif kind == "big":
            for i in range(4):
                z.writestr("big/part%d.bin" % i, os.urandom(1 << 20) + b"z" * (1 << 20))
        else:
            raise SystemExit("unknown kind " + kind)
    if kind == "wrongsize":
        claim_larger_size(out, b"short.txt", 1000)
    if kind == "crc":
        data = bytearray(open(out, "rb").read())
        at = data.index(b"CORRUPTED-PAYLOAD")
        data[at] ^= 0x01
        open(out, "wb").write(bytes(data))


if __name__ == "__main__":
    write(sys.argv[1], sys.argv[2])
