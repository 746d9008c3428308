#!/usr/bin/env python3
"""Feeds a WAV file (16 kHz mono, 16-bit) into a PulseAudio pipe source's
FIFO at the pace it is spoken, over and over, until it is ended: a
microphone for machines that have none.

    speak-into-microphone.py <speech.wav> <fifo>
"""
import sys
import time
import wave


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with wave.open(sys.argv[1], "rb") as speech:
        samples = speech.readframes(speech.getnframes())
    samples += b"\0" * 32000  # a second of silence between repetitions
    chunk = 3200  # 100 ms
    with open(sys.argv[2], "wb", buffering=0) as fifo:
        due = time.monotonic()
        while True:
            for start in range(0, len(samples), chunk):
                fifo.write(samples[start:start + chunk])
                due += 0.1
                time.sleep(max(0.0, due - time.monotonic()))


if __name__ == "__main__":
    try:
        main()
    except (KeyboardInterrupt, BrokenPipeError):
        pass
