#!/usr/bin/env python3
"""Makes the media of a sample package: speech with espeak-ng (encoded as
MP3 with sox and lame, 16 kHz mono, 64 kbit/s) and pictures drawn with
ImageMagick. The output has no dates in it, so its bytes (and the package's
MD5) stay the same from one run to the next on one machine.

    make_sample_media.py <package folder name> <output folder>
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = ("espeak-ng", "sox", "lame", "convert")


def media_description(folder_name):
    with open(os.path.join(HERE, "sample", folder_name + ".media.json"), encoding="utf-8") as f:
        return json.load(f)


def missing_tools():
    return [tool for tool in TOOLS if shutil.which(tool) is None]


def speak(text, target, work):
    spoken = os.path.join(work, "spoken.wav")
    mono = os.path.join(work, "mono.wav")
    subprocess.run(["espeak-ng", "-v", "en-us", "-s", "135", "-w", spoken, text], check=True)
    subprocess.run(["sox", "-R", spoken, "-r", "16000", "-c", "1", mono], check=True)
    subprocess.run(["lame", "--quiet", "-b", "64", "-m", "m", mono, target], check=True)


# A park on a windy day: sky, sun, grass, a tree, two children and a kite.
PARK = [
    "-size", "640x400", "gradient:#8fcaf5-#e6f5ff",
    "-fill", "#ffd54a", "-stroke", "#f5b400", "-strokewidth", "3", "-draw", "circle 560,70 600,70",
    "-stroke", "none", "-fill", "#6cbf4a", "-draw", "rectangle 0,290 640,400",
    "-fill", "#5aa83c", "-draw", "ellipse 120,300 180,24 0,360",
    "-fill", "#8b5a2b", "-draw", "rectangle 100,170 124,300",
    "-fill", "#3f8f2f", "-draw", "circle 112,150 112,80",
    "-fill", "#e8413c", "-draw", "polygon 430,60 470,100 430,140 390,100",
    "-stroke", "#555555", "-strokewidth", "2", "-fill", "none", "-draw", "line 430,140 360,260",
    "-draw", "bezier 430,140 420,160 440,170 425,190",
    "-stroke", "#333333", "-strokewidth", "5",
    "-draw", "line 360,260 360,310", "-draw", "line 360,310 345,350", "-draw", "line 360,310 375,350",
    "-draw", "line 360,275 340,295", "-draw", "line 360,270 362,262",
    "-draw", "line 300,285 300,325", "-draw", "line 300,325 288,355", "-draw", "line 300,325 312,355",
    "-draw", "line 300,295 285,315", "-draw", "line 300,295 318,312",
    "-stroke", "none", "-fill", "#f2c29b", "-draw", "circle 360,245 360,230", "-draw", "circle 300,273 300,261",
    "-fill", "#ff7fa8", "-draw", "polygon 345,262 375,262 380,300 340,300",
]
PICTURES = {"park": PARK}


def draw(name, target):
    subprocess.run(["convert", *PICTURES[name], "-strip", "-define", "png:exclude-chunks=date,time",
                    "PNG24:" + target], check=True)


def make_media(folder_name, output):
    """Writes every media file of the package into `output`."""
    lacking = missing_tools()
    if lacking:
        raise RuntimeError("the sample media need " + ", ".join(lacking))
    description = media_description(folder_name)
    os.makedirs(output, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, text in sorted(description["speech"].items()):
            partial = os.path.join(work, name)
            speak(text, partial, work)
            shutil.move(partial, os.path.join(output, name))
        for name, picture in sorted(description["pictures"].items()):
            partial = os.path.join(work, name)
            draw(picture, partial)
            shutil.move(partial, os.path.join(output, name))


def media_names(folder_name):
    description = media_description(folder_name)
    return sorted(list(description["speech"]) + list(description["pictures"]))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        make_media(sys.argv[1], sys.argv[2])
    except (RuntimeError, subprocess.CalledProcessError) as error:
        sys.exit("make_sample_media: %s" % error)


if __name__ == "__main__":
    main()
