#!/usr/bin/env python3
"""Feeds a WAV file (16 kHz mono, 16-bit) into a PulseAudio pipe source's
FIFO at the pace it is spoken, over and over, until it is ended: a
microphone for machines that have none.

    speak-into-microphone.py <speech.wav> <fifo>

Like a real microphone it stores nothing: the sentence goes on in real time
whether or not anybody records, and what nobody takes is lost. PulseAudio
reads the FIFO only while something records from the source; meanwhile the
pipe is full and each chunk that does not fit is dropped, and the pipe is
made as small as the kernel allows, so that a recording starts with at most
a moment of old sound instead of everything spoken while nobody listened.
"""
import errno
import fcntl
import os
import sys
import time
import wave

CHUNK_SECONDS = 0.1
BYTES_PER_SECOND = 16000 * 2
# A chunk never larger than PIPE_BUF: the kernel then writes it whole or not
# at all, so a dropped chunk never leaves half a sample behind.
CHUNK = int(BYTES_PER_SECOND * CHUNK_SECONDS)


def open_fifo(path):
    # PulseAudio holds the FIFO open for reading, so opening without blocking
    # succeeds; writes then fail at once instead of waiting for a reader.
    fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    try:
        fcntl.fcntl(fd, fcntl.F_SETPIPE_SZ, 4096)
    except OSError:
        pass  # the pipe keeps its size; the drop below still holds the pace
    return fd


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with wave.open(sys.argv[1], "rb") as speech:
        samples = speech.readframes(speech.getnframes())
    samples += b"\0" * BYTES_PER_SECOND  # a second of silence between repetitions
    fd = open_fifo(sys.argv[2])
    due = time.monotonic()
    while True:
        for start in range(0, len(samples), CHUNK):
            try:
                os.write(fd, samples[start:start + CHUNK])
            except BlockingIOError:
                pass  # nobody records: this part of the sentence is lost
            except OSError as error:
                if error.errno == errno.EPIPE:
                    return
                raise
            due += CHUNK_SECONDS
            now = time.monotonic()
            if due < now:
                due = now  # late (a busy machine): speak on from now, never catch up
            time.sleep(due - now)


if __name__ == "__main__":
    try:
        main()
    except (KeyboardInterrupt, BrokenPipeError):
        pass
