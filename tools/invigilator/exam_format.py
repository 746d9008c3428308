"""Checks an exam description against exam_format.json, the one definition
that the exam pages (js/examformat.js, made from the same file) and the
sample packages share."""

import json
import math
import os
import re

FORMAT_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "exam_format.json")


def load_format():
    with open(FORMAT_PATH, encoding="utf-8") as f:
        return json.load(f)


def _is_media(value):
    if not isinstance(value, str) or not value or value.startswith("/") or "\\" in value or ":" in value:
        return False
    return all(part not in ("", ".", "..") for part in value.split("/"))


def _check_value(kind, value, where, fmt, problems, ids):
    limits = fmt["limits"]
    if kind == "text":
        ok = isinstance(value, str)
    elif kind == "integer":
        ok = isinstance(value, int) and not isinstance(value, bool)
    elif kind == "number":
        ok = isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value) and value >= 0
    elif kind in ("seconds", "count"):
        low, high = limits[kind]
        ok = isinstance(value, int) and not isinstance(value, bool) and low <= value <= high
    elif kind == "id":
        ok = isinstance(value, str) and re.fullmatch(limits["idPattern"], value) is not None
        if ok and value in ids:
            problems.append("%s: the id %s is used twice" % (where, value))
        ids.add(value)
    elif kind == "media":
        ok = _is_media(value)
    elif kind == "kind":
        ok = isinstance(value, str) and value in fmt["kinds"]
    elif kind in ("modules", "items"):
        limit = limits["maxModules" if kind == "modules" else "maxItems"]
        ok = isinstance(value, list) and 0 < len(value) <= limit
    else:
        raise ValueError("unknown value kind in the format: " + kind)
    if not ok:
        problems.append("%s: not a valid %s" % (where, kind))
    return ok


def _check_object(shape, value, where, fmt, problems, ids):
    if not isinstance(value, dict):
        problems.append("%s: not an object" % where)
        return False
    for key, kind in shape["required"].items():
        if key not in value:
            problems.append("%s: %s is missing" % (where, key))
        else:
            _check_value(kind, value[key], where + "." + key, fmt, problems, ids)
    for key, kind in shape["optional"].items():
        if key in value:
            _check_value(kind, value[key], where + "." + key, fmt, problems, ids)
    return True


def check_exam(exam, fmt=None):
    """The problems of an exam description, as texts; empty when it is valid."""
    fmt = fmt or load_format()
    problems, ids = [], set()
    if not _check_object(fmt["exam"], exam, "exam", fmt, problems, ids):
        return problems
    if exam.get("formatVersion") != fmt["formatVersion"]:
        problems.append("exam: formatVersion must be %d" % fmt["formatVersion"])
    for m, module in enumerate(exam.get("modules") or []):
        where = "modules[%d]" % m
        if not _check_object(fmt["module"], module, where, fmt, problems, ids):
            continue
        kind = fmt["kinds"].get(module.get("kind"))
        for need in (kind or {}).get("moduleNeeds", []):
            if need not in module:
                problems.append("%s: %s is needed for %s" % (where, need, module.get("kind")))
        for i, item in enumerate(module.get("items") or []):
            item_where = "%s.items[%d]" % (where, i)
            if not _check_object(fmt["item"], item, item_where, fmt, problems, ids):
                continue
            for need in (kind or {}).get("itemNeeds", []):
                if need not in item:
                    problems.append("%s: %s is needed for %s" % (item_where, need, module.get("kind")))
    return problems


def media_paths(exam):
    """Every media path the exam names, in order of appearance."""
    paths = []
    for module in exam.get("modules", []):
        for holder in [module] + module.get("items", []):
            for key in ("audio", "picture"):
                if key in holder and holder[key] not in paths:
                    paths.append(holder[key])
    return paths
