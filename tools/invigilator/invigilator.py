#!/usr/bin/env python3
"""Invigilator machine simulator: the exam server the client talks to.

Serves every "/proxy/" request of the exam client from a roster of students
and one sample exam package, records every request it receives, and can be
told per test to fail, stall, close connections, answer with wrong types or
end the exam (status 203).

    python3 tools/invigilator/invigilator.py [--host 127.0.0.1] [--port 8090]

Control requests for tests (never recorded):
    GET  /_sim/requests   the recorded requests, as a JSON array
    POST /_sim/fault      {"path": "/proxy/...", "mode": "fail|error|stall|close|
                           wrongtypes|raw|none", ...}  ("path": "*" hits every path)
    POST /_sim/exam       {"status": 203}  the exam status that examStatus reports
    POST /_sim/reset      forget requests and faults; the exam is in progress again
On start it prints one JSON line {"host": ..., "port": ...} (useful with --port 0).
"""

import argparse
import json
import os
import socket
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from sim_api import InvigilatorApi, envelope  # noqa: E402
from sim_package import Package  # noqa: E402
from sim_state import SimState, describe_body  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "InvigilatorSim/1.0"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("invigilator: " + (fmt % args) + "\n")

    def do_GET(self):
        self.dispatch("GET")

    def do_POST(self):
        self.dispatch("POST")

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def reply(self, status, content_type, data):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def dispatch(self, method):
        url = urlsplit(self.path)
        body = self.read_body()
        if url.path.startswith("/_sim/"):
            self.control(method, url.path, body)
            return
        state = self.server.state
        record = {"method": method, "path": url.path, "query": url.query,
                  "target": self.path, "headers": [[k, v] for k, v in self.headers.items()]}
        record.update(describe_body(body))
        status, content_type, data = self.server.api.handle(
            method, url.path, url.query, self.headers, body, record)
        state.record(record)
        fault = state.take_fault(url.path)
        if fault is not None:
            self.misbehave(fault, status, content_type, data)
        else:
            self.reply(status, content_type, data)

    def misbehave(self, fault, status, content_type, data):
        if fault.mode == "stall":
            self.server.state.stopping.wait(fault.seconds)
            if fault.then == "close":
                self.drop_connection()
            else:
                self.reply(status, content_type, data)
        elif fault.mode == "close":
            self.drop_connection()
        elif fault.mode == "fail":
            self.reply(500, "text/plain", b"")
        elif fault.mode == "error":
            answer = envelope({}, fault.ret, fault.errcode, fault.msg)
            self.reply(200, "application/json", json.dumps(answer, ensure_ascii=False).encode())
        elif fault.mode == "wrongtypes":
            answer = {"ret": "0", "errcode": [0], "msg": {"text": "success"}, "data": [1, 2]}
            self.reply(200, "application/json", json.dumps(answer).encode())
        elif fault.mode == "raw":
            self.reply(fault.status, "application/json", fault.body.encode("utf-8"))

    def drop_connection(self):
        """Ends the connection without a byte of answer."""
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def control(self, method, path, body):
        state = self.server.state
        try:
            order = json.loads(body.decode("utf-8")) if body else {}
            if method == "GET" and path == "/_sim/requests":
                answer = state.requests()
            elif method == "POST" and path == "/_sim/fault":
                state.set_fault(order)
                answer = {"ok": True}
            elif method == "POST" and path == "/_sim/exam":
                state.exam_status = int(order["status"])
                answer = {"ok": True}
            elif method == "POST" and path == "/_sim/reset":
                state.reset()
                answer = {"ok": True}
            else:
                self.reply(404, "text/plain", b"unknown control request")
                return
        except (ValueError, KeyError) as error:
            self.reply(400, "text/plain", str(error).encode("utf-8"))
            return
        self.reply(200, "application/json",
                   json.dumps(answer, ensure_ascii=False).encode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description="Invigilator machine simulator")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on")
    parser.add_argument("--port", type=int, default=8090, help="port (0: any free port)")
    parser.add_argument("--roster", default=os.path.join(HERE, "roster.json"))
    parser.add_argument("--package", default="exam_1001", help="folder under sample/")
    parser.add_argument("--media", help="folder with the package's media (made there when missing)")
    parser.add_argument("--record", help="also append each request as a JSON line here")
    parser.add_argument("--upload-dir", help="keep uploaded recordings here")
    parser.add_argument("--exam-status", type=int, default=202)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    with open(args.roster, encoding="utf-8") as f:
        roster = json.load(f)
    state = SimState(args.record)
    state.exam_status = args.exam_status
    server = ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    server.state = state
    server.api = InvigilatorApi(roster, Package(args.package, args.media), state, args.upload_dir)
    server.verbose = args.verbose
    print(json.dumps({"host": args.host, "port": server.server_address[1]}), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        state.stopping.set()
        server.server_close()


if __name__ == "__main__":
    main()
