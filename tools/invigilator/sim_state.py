"""What the simulator remembers between requests: the request record, the
fault switches that tests set, and the exam status."""

import base64
import json
import threading
import time

# Faults that answer in place of the server: the request is recorded but
# never handled (an upload is not kept, a submission not taken).
REFUSING_MODES = ("fail", "error", "stall", "close", "drop", "wrongtypes", "raw", "json")
# Faults that let the server handle the request and then spoil its answer.
SPOILING_MODES = ("losereply", "cutheaders", "cutbody", "slowbody", "chunked")
FAULT_MODES = REFUSING_MODES + SPOILING_MODES
EXAM_IN_PROGRESS = 202
EXAM_OVER = 203


class Fault:
    """How to misbehave on one path: `mode` is one of FAULT_MODES.

    The server never handles a request that one of these modes answers:
    fail        HTTP 500 with an empty body
    error       an answer envelope with the given ret, errcode and msg
    stall       wait `seconds` (or until the simulator stops), then handle
                and answer (or, with "then": "close", close the connection
                without handling it)
    close, drop close the connection without any answer: the request never
                reached the server
    wrongtypes  an envelope whose members have the wrong JSON types
    raw         status 200 (or `status`) with `body` exactly as given
    json        status 200 with `value` (any JSON value) as the body

    The server handles the request and keeps what it brought, then:
    losereply   closes the connection without any answer (after `wait`
                seconds, 0 unless given: the client waits meanwhile)
    cutheaders  sends the status line and part of the headers, then closes
    cutbody     sends the headers and half of the body, then closes
    slowbody    sends the headers, then the body `chunk` bytes at a time with
                `pause` seconds between the pieces
    chunked     sends the answer with chunked transfer coding, `chunk` bytes
                a chunk

    `count` limits how many requests it hits (0 = every request); `match`,
    when given, limits it to requests whose query holds that text (one
    answer's upload among others: "sessionId=A-1"); such a fault goes before
    one of the same path without it.
    """

    def __init__(self, options):
        self.mode = options["mode"]
        if self.mode not in FAULT_MODES:
            raise ValueError("unknown fault mode: %s" % self.mode)
        self.count = int(options.get("count", 0))
        self.seconds = float(options.get("seconds", 30))
        self.then = options.get("then", "answer")
        self.status = int(options.get("status", 200))
        self.body = options.get("body", "")
        self.ret = options.get("ret", 1)
        self.errcode = options.get("errcode", 1)
        self.msg = options.get("msg", "模拟的错误")
        self.value = options.get("value")
        self.chunk = max(1, int(options.get("chunk", 8)))
        self.pause = float(options.get("pause", 0.5))
        self.wait = float(options.get("wait", 0))
        self.match = options.get("match", "")

    def handles_request(self):
        """True when the server handles the request before misbehaving."""
        return self.mode in SPOILING_MODES or (self.mode == "stall" and self.then != "close")


class SimState:
    def __init__(self, record_path=None):
        self._lock = threading.Lock()
        self._requests = []
        self._faults = {}
        self._held = {"uploads": [], "submissions": []}
        self._record_path = record_path
        self.exam_status = EXAM_IN_PROGRESS
        self.stopping = threading.Event()

    # Request record -----------------------------------------------------
    def record(self, entry):
        with self._lock:
            entry["seq"] = len(self._requests) + 1
            entry["time"] = time.time()
            self._requests.append(entry)
            if self._record_path:
                with open(self._record_path, "a", encoding="utf-8") as f:
                    f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def requests(self):
        with self._lock:
            return list(self._requests)

    # What the server keeps: accepted uploads and submissions -------------
    def hold(self, kind, entry):
        with self._lock:
            self._held[kind].append(entry)

    def held(self):
        with self._lock:
            return {kind: list(entries) for kind, entries in self._held.items()}

    # Fault switches ------------------------------------------------------
    def set_fault(self, options):
        key = (options["path"], options.get("match", ""))
        with self._lock:
            if options.get("mode", "none") == "none":
                self._faults.pop(key, None)
            else:
                self._faults[key] = Fault(options)

    def take_fault(self, path, query=""):
        """The fault that applies to this request, counting it down."""
        with self._lock:
            matching = [key for key in self._faults if key[0] == path and key[1] and key[1] in query]
            key = matching[0] if matching else (path, "") if (path, "") in self._faults else ("*", "")
            fault = self._faults.get(key)
            if fault is None:
                return None
            if fault.count > 0:
                fault.count -= 1
                if fault.count == 0:
                    del self._faults[key]
            return fault

    def reset(self):
        with self._lock:
            self._requests.clear()
            self._faults.clear()
            for entries in self._held.values():
                entries.clear()
            self.exam_status = EXAM_IN_PROGRESS


def describe_body(body):
    """The body as text when it is UTF-8, always also as base64."""
    entry = {"body_base64": base64.b64encode(body).decode("ascii")}
    try:
        entry["body"] = body.decode("utf-8")
    except UnicodeDecodeError:
        entry["body"] = None
    return entry
