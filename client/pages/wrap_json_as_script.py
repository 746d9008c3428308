#!/usr/bin/env python3
"""Writes a JSON document as a script that sets one global name, so that
pages opened from files can read it without a request.

    wrap_json_as_script.py <input.json> <output.js> <global name>
"""
import json
import os
import sys


def main():
    source, target, name = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        document = json.load(f)
    text = "// Made at build time from %s; do not edit.\nwindow.%s = %s;\n" % (
        os.path.basename(source), name, json.dumps(document, ensure_ascii=False, indent=2))
    temporary = target + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, target)


if __name__ == "__main__":
    main()
