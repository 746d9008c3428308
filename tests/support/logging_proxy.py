#!/usr/bin/env python3
"""A forward HTTP proxy for the tests that logs what it receives (standard library only).

Usage: logging_proxy.py <upstream port>
Prints one JSON line {"port": P} and serves until killed. Every request with an
absolute URL is logged and forwarded to 127.0.0.1:<upstream port>, whatever
host the URL names, so that tests can use names only the proxy "resolves".
GET /_proxylog (a direct request) returns the log as JSON.
"""
import http.client
import json
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

lock = threading.Lock()
received = []
upstream_port = 0
HOP_HEADERS = {"proxy-connection", "proxy-authorization", "connection", "keep-alive"}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def respond(self, status, body, headers=()):
        self.send_response(status)
        for key, value in headers:
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if self.path == "/_proxylog":
            with lock:
                return self.respond(200, json.dumps(received).encode())
        with lock:
            received.append({"requestLine": self.requestline,
                             "headers": [[k, v] for k, v in self.headers.items()]})
        if not self.path.startswith("http://"):
            return self.respond(400, b"absolute URL expected")
        target = urlsplit(self.path)
        path = target.path or "/"
        if target.query:
            path += "?" + target.query
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_HEADERS}
        try:
            connection = http.client.HTTPConnection("127.0.0.1", upstream_port, timeout=30)
            connection.request(self.command, path, body=body or None, headers=headers)
            answer = connection.getresponse()
            data = answer.read()
            relayed = [(k, v) for k, v in answer.getheaders()
                       if k.lower() not in HOP_HEADERS and k.lower() != "content-length"]
            self.respond(answer.status, data, relayed)
        except OSError as error:
            self.respond(502, str(error).encode())

    do_GET = do_POST = do_PUT = do_HEAD = do_DELETE = handle_any


def main():
    global upstream_port
    upstream_port = int(sys.argv[1])
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(json.dumps({"port": server.server_address[1]}), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
