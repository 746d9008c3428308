#!/usr/bin/env python3
"""Invigilator machine simulator: the exam server the client talks to.

Serves every "/proxy/" request of the exam client from a roster of students
and one sample exam package, records every request it receives, and can be
told per test to fail, stall, close connections, answer with wrong types or
end the exam (status 203).

    python3 tools/invigilator/invigilator.py [--host 127.0.0.1] [--port 8090]

Control requests for tests (never recorded):
    GET  /_sim/requests   every request that arrived, as a JSON array; "handled"
                          tells whether the server handled it or a fault
                          answered in its place
    GET  /_sim/held       what the server keeps: {"uploads": [...],
                          "submissions": [...]}, each accepted one once
    POST /_sim/fault      {"path": "/proxy/...", "mode": <a mode of
                           sim_state.Fault> or "none", ...}  ("path": "*" hits
                           every path; "match" only requests whose query
                           holds its text)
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
        api = self.server.api
        record = {"method": method, "path": url.path, "query": url.query,
                  "target": self.path, "headers": [[k, v] for k, v in self.headers.items()]}
        record.update(describe_body(body))
        api.describe(url.path, self.headers, body, record)
        fault = state.take_fault(url.path, url.query)
        record["handled"] = fault is None or fault.handles_request()
        state.record(record)  # on arrival, so that tests see a stalled request
        if fault is not None and fault.mode == "stall":
            state.stopping.wait(fault.seconds)
        if not record["handled"]:
            self.refuse(fault)
            return
        status, content_type, data = api.handle(
            method, url.path, url.query, self.headers, body, record)
        if fault is None or fault.mode == "stall":
            self.reply(status, content_type, data)
        else:
            self.spoil(fault, status, content_type, data)

    def refuse(self, fault):
        """Answers in place of the server, which never sees the request."""
        if fault.mode in ("stall", "close", "drop"):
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
        elif fault.mode == "json":
            self.reply(200, "application/json",
                       json.dumps(fault.value, ensure_ascii=False).encode("utf-8"))

    def spoil(self, fault, status, content_type, data):
        """Sends the server's answer to a handled request badly, or not at all."""
        head = ("HTTP/1.1 %d %s\r\nContent-Type: %s\r\n" % (
            status, self.responses.get(status, ("",))[0], content_type)).encode("latin-1")
        try:
            if fault.mode == "losereply":
                self.server.state.stopping.wait(fault.wait)
            elif fault.mode == "cutheaders":
                self.wfile.write(head[:len(head) - 10])
            elif fault.mode == "cutbody":
                self.wfile.write(head + b"Content-Length: %d\r\n\r\n" % len(data))
                self.wfile.write(data[:len(data) // 2])
            elif fault.mode == "slowbody":
                self.wfile.write(head + b"Content-Length: %d\r\n\r\n" % len(data))
                self.wfile.flush()
                for at in range(0, len(data), fault.chunk):
                    if self.server.state.stopping.wait(fault.pause):
                        break
                    self.wfile.write(data[at:at + fault.chunk])
                    self.wfile.flush()
            elif fault.mode == "chunked":
                self.wfile.write(head + b"Transfer-Encoding: chunked\r\n\r\n")
                for at in range(0, len(data), fault.chunk):
                    piece = data[at:at + fault.chunk]
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
                return
            self.wfile.flush()
        except OSError:
            pass  # the client gave up first
        self.drop_connection()

    def drop_connection(self):
        """Ends the connection without another byte of answer."""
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
            elif method == "GET" and path == "/_sim/held":
                answer = state.held()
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
