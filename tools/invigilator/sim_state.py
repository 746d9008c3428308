"""What the simulator remembers between requests: the request record, the
fault switches that tests set, and the exam status."""

import base64
import json
import threading
import time

FAULT_MODES = ("fail", "error", "stall", "close", "wrongtypes", "raw")
EXAM_IN_PROGRESS = 202
EXAM_OVER = 203


class Fault:
    """How to misbehave on one path: `mode` is one of FAULT_MODES.

    fail        HTTP 500 with an empty body
    error       an answer envelope with the given ret, errcode and msg
    stall       wait `seconds` (or until the simulator stops), then answer
                (or, with "then": "close", close the connection instead)
    close       close the connection without any answer
    wrongtypes  an envelope whose members have the wrong JSON types
    raw         status 200 (or `status`) with `body` exactly as given
    `count` limits how many requests it hits (0 = every request).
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


class SimState:
    def __init__(self, record_path=None):
        self._lock = threading.Lock()
        self._requests = []
        self._faults = {}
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

    # Fault switches ------------------------------------------------------
    def set_fault(self, options):
        path = options["path"]
        with self._lock:
            if options.get("mode", "none") == "none":
                self._faults.pop(path, None)
            else:
                self._faults[path] = Fault(options)

    def take_fault(self, path):
        """The fault that applies to this request, counting it down."""
        with self._lock:
            key = path if path in self._faults else "*"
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
            self.exam_status = EXAM_IN_PROGRESS


def describe_body(body):
    """The body as text when it is UTF-8, always also as base64."""
    entry = {"body_base64": base64.b64encode(body).decode("ascii")}
    try:
        entry["body"] = body.decode("utf-8")
    except UnicodeDecodeError:
        entry["body"] = None
    return entry
