"""The sample exam package: a ZIP archive built from the files in sample/.

The archive holds one top-level folder (the package folder) with main.json,
the catalogue, resource/, answer/ and media/. The media (speech and
pictures) are made by make_sample_media.py: at build time into the build
folder (the tests and scripts/demo pass it with --media), otherwise on the
first start into the user's cache folder. The exam description is checked
against exam_format.json, and every media file it names must be there.
Entry dates are fixed, so the archive's bytes (and its MD5) are the same on
every start.
"""

import hashlib
import io
import json
import os
import zipfile

import make_sample_media
import exam_format

SAMPLE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample")
FIXED_DATE = (2024, 9, 1, 8, 0, 0)


def _entry(archive, name, data):
    info = zipfile.ZipInfo(name, date_time=FIXED_DATE)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    archive.writestr(info, data)


def default_media_dir(folder_name):
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(cache, "lumova", "sample-media", folder_name)


def ensure_media(folder_name, media_dir):
    """The media folder of the package, made when a file is missing."""
    media_dir = media_dir or default_media_dir(folder_name)
    names = make_sample_media.media_names(folder_name)
    if not all(os.path.isfile(os.path.join(media_dir, name)) for name in names):
        make_sample_media.make_media(folder_name, media_dir)
    return media_dir


def sample_files(folder_name):
    """Paths of the package's own files, relative to sample/, sorted."""
    files = []
    for root, _dirs, names in os.walk(os.path.join(SAMPLE_DIR, folder_name)):
        for name in names:
            files.append(os.path.relpath(os.path.join(root, name), SAMPLE_DIR).replace(os.sep, "/"))
    return sorted(files)


def check_exams(folder_name, files, media):
    """Refuses a package whose exam description breaks the format or names
    media that the package lacks."""
    for rel in files:
        if not rel.startswith(folder_name + "/resource/") or rel.endswith("/resource.json"):
            continue
        with open(os.path.join(SAMPLE_DIR, rel), encoding="utf-8") as f:
            exam = json.load(f)
        problems = exam_format.check_exam(exam)
        missing = [p for p in exam_format.media_paths(exam) if p not in media]
        problems += ["%s is not in the package" % p for p in missing]
        if problems:
            raise ValueError("%s: %s" % (rel, "; ".join(problems)))


def build_package_zip(folder_name, media_dir=None):
    """Bytes of the ZIP archive of sample/<folder_name> plus its media."""
    media_dir = ensure_media(folder_name, media_dir)
    files = sample_files(folder_name)
    media = {folder_name + "/media/" + name: os.path.join(media_dir, name)
             for name in make_sample_media.media_names(folder_name)}
    check_exams(folder_name, files, media)
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for rel in files:
            with open(os.path.join(SAMPLE_DIR, rel), "rb") as f:
                _entry(archive, rel, f.read())
        for rel, path in sorted(media.items()):
            with open(path, "rb") as f:
                _entry(archive, rel, f.read())
    return out.getvalue()


class Package:
    """One downloadable package: its file name, bytes and MD5."""

    def __init__(self, folder_name, media_dir=None):
        self.file_name = folder_name + ".zip"
        self.data = build_package_zip(folder_name, media_dir)
        self.md5 = hashlib.md5(self.data).hexdigest()
