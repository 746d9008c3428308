"""The sample exam package: a ZIP archive built from the files in sample/.

The archive holds one top-level folder (the package folder) with main.json,
the catalogue, resource/, answer/ and media/. The media file is a short WAV
tone made here, so that no binary lives in the repository. Entry dates are
fixed, so the archive's bytes (and its MD5) are the same on every start.
"""

import hashlib
import io
import math
import os
import struct
import wave
import zipfile

SAMPLE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample")
FIXED_DATE = (2024, 9, 1, 8, 0, 0)


def make_tone_wav(seconds=1.0, rate=16000, frequency=440.0):
    """A mono 16-bit PCM sine tone as WAV bytes."""
    count = int(seconds * rate)
    samples = b"".join(
        struct.pack("<h", int(8000 * math.sin(2 * math.pi * frequency * i / rate)))
        for i in range(count))
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples)
    return out.getvalue()


def _entry(archive, name, data):
    info = zipfile.ZipInfo(name, date_time=FIXED_DATE)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    archive.writestr(info, data)


def build_package_zip(folder_name):
    """Bytes of the ZIP archive of sample/<folder_name> plus its media."""
    source = os.path.join(SAMPLE_DIR, folder_name)
    files = []
    for root, _dirs, names in os.walk(source):
        for name in names:
            path = os.path.join(root, name)
            files.append(os.path.relpath(path, SAMPLE_DIR).replace(os.sep, "/"))
    files.sort()
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for rel in files:
            with open(os.path.join(SAMPLE_DIR, rel), "rb") as f:
                _entry(archive, rel, f.read())
        _entry(archive, folder_name + "/media/question1.wav", make_tone_wav())
    return out.getvalue()


class Package:
    """One downloadable package: its file name, bytes and MD5."""

    def __init__(self, folder_name):
        self.file_name = folder_name + ".zip"
        self.data = build_package_zip(folder_name)
        self.md5 = hashlib.md5(self.data).hexdigest()
