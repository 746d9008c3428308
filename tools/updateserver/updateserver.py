#!/usr/bin/env python3
"""Update server for the updater's tests and demos (standard library only).

Usage: updateserver.py --root <folder> [--port <port>]
Prints one JSON line {"port": P} and serves until killed.

Every GET and HEAD is answered from the files under --root: the version
description, the file list, the files they name and the agent's reply
(e.g. <root>/gateway/v1/connectagent). The query is ignored for the lookup.
The server also acts as an HTTP proxy for every host: a request in absolute
form ("GET http://update.example/a/b") is answered from <root>/a/b and logged
with "proxied": true, so a client configured with http_proxy reaches the
documents under their real addresses.
GET honours "Range: bytes=N-" with 206 and Content-Range (416 past the end).

Scripted failures, each for the next <count> requests of a path (default 1,
-1 for ever), set with GET /_control/fault?path=<p>&kind=<k>[&count=<n>]:
  status:<code>   reply <code> with the body "status <code>"
  nolength        no Content-Length (HEAD and GET; the body ends with the connection)
  cut:<n>         announce the whole length but send <n> bytes, then close
  ignorerange     GET answers 200 with the whole file even when a range was asked
  close           close the connection without a reply
  stall:<ms>      GET waits <ms> before it answers
  hold:<name>     GET waits until /_control/release?name=<name> lets it go (a test holds the
                  download while it looks at the client)
  slowstatus:<ms>:<code>  wait <ms>, then reply <code> with the body "status <code>"
  garbage:<n>     GET answers 200 or 206 with <n> bytes of "X" (and that length) in place of the body
  badrange        GET answers 206 with the whole file, labelled "bytes 0-", whatever range was asked
  flood:<n>       GET answers 200 without a length and sends the file's bytes over and over, <n> bytes
                  in all or until the client closes the connection (HEAD still announces the file's
                  length): a reply that, for the client, never ends
The GET-only kinds (ignorerange, garbage, cut, stall, hold, badrange, flood) leave HEAD requests alone.
Files are sent in pieces as they are read, so a large file never sits whole in
the server's memory.
Other control paths:
  /_control/log    the requests so far as JSON: [{"method", "path", "query", "range", "proxied"}]
  /_control/clear  forget the log and every scripted failure (held requests go on)
  /_control/release?name=<name>  lets the requests held under <name> go on, and any held later
"""
import argparse
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit

lock = threading.Lock()
requests = []
faults = {}  # path -> list of [kind, remaining]
holds = {}  # name -> threading.Event, set once released


def hold_named(name):
    with lock:
        return holds.setdefault(name, threading.Event())


def take_fault(path, method):
    with lock:
        queue = faults.get(path, [])
        for entry in queue:
            kind, remaining = entry
            if kind.split(":")[0] in ("ignorerange", "garbage", "cut", "stall", "hold", "badrange", "flood") \
                    and method != "GET":
                continue
            if remaining != 0:
                if remaining > 0:
                    entry[1] -= 1
                return kind
    return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.serve("GET")

    def do_HEAD(self):
        self.serve("HEAD")

    def control(self, url):
        query = parse_qs(url.query)
        if url.path == "/_control/log":
            with lock:
                body = json.dumps(requests).encode()
        elif url.path == "/_control/clear":
            with lock:
                requests.clear()
                faults.clear()
                for held in holds.values():
                    held.set()
                holds.clear()
            body = b"ok"
        elif url.path == "/_control/release":
            hold_named(query["name"][0]).set()
            body = b"ok"
        elif url.path == "/_control/fault":
            path = query["path"][0]
            count = int(query.get("count", ["1"])[0])
            with lock:
                faults.setdefault(path, []).append([query["kind"][0], count])
            body = b"ok"
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def serve(self, method):
        # The request line arrives decoded as Latin-1; a client may send a
        # path in raw UTF-8 as well as percent-encoded.
        url = urlsplit(self.path.encode("latin-1").decode("utf-8", "replace"))
        proxied = bool(url.scheme)
        if url.path.startswith("/_control/") and not proxied:
            self.control(url)
            return
        path = unquote(url.path)
        with lock:
            requests.append({"method": method, "path": path, "query": url.query,
                             "range": self.headers.get("Range"), "proxied": proxied})
        fault = take_fault(path, method)
        if fault and fault.startswith("stall:"):
            time.sleep(int(fault.split(":")[1]) / 1000.0)
            fault = None
        if fault and fault.startswith("hold:"):
            hold_named(fault.split(":", 1)[1]).wait()
            fault = None
        if fault and fault.startswith("slowstatus:"):
            _, delay, code = fault.split(":")
            time.sleep(int(delay) / 1000.0)
            self.reply(int(code), b"status %d" % int(code), method)
            return
        if fault == "close":
            self.close_connection = True
            return
        if fault and fault.startswith("status:"):
            code = int(fault.split(":")[1])
            self.reply(code, b"status %d" % code, method)
            return
        target = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if not target.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(target):
            self.reply(404, b"not found", method)
            return
        self.send_file(target, method, fault)

    def reply(self, code, body, method):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if method == "GET":
            self.wfile.write(body)

    def send_flood(self, target, total):
        with open(target, "rb") as f:
            data = f.read() or b"X"
        piece = data * max(1, 65536 // len(data))
        self.send_response(200)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            while total > 0:
                self.wfile.write(piece[:total])
                total -= len(piece)
        except OSError:
            pass

    def send_file(self, target, method, fault):
        if method == "GET" and fault and fault.startswith("flood:"):
            self.send_flood(target, int(fault.split(":")[1]))
            return
        size = os.path.getsize(target)
        start = 0
        asked = self.headers.get("Range", "")
        if method == "GET" and fault == "badrange":
            self.send_response(206)
            self.send_header("Content-Range", "bytes 0-%d/%d" % (size - 1, size))
        elif method == "GET" and asked.startswith("bytes=") and fault != "ignorerange":
            start = int(asked[6:].split("-")[0] or 0)
            if start >= size and size > 0:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size))
        else:
            self.send_response(200)
        length = size - start
        garbage = None
        if fault and fault.startswith("garbage:"):
            garbage = b"X" * int(fault.split(":")[1])
            length = len(garbage)
        if fault == "nolength":
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        if method != "GET":
            return
        if garbage is not None:
            self.wfile.write(garbage)
            return
        limit = length
        if fault and fault.startswith("cut:"):
            limit = min(length, int(fault.split(":")[1]))
            self.close_connection = True
        with open(target, "rb") as f:
            f.seek(start)
            while limit > 0:
                piece = f.read(min(limit, 1 << 20))
                if not piece:
                    break
                self.wfile.write(piece)
                limit -= len(piece)
        self.wfile.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    Handler.root = args.root
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print(json.dumps({"port": server.server_address[1]}), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
