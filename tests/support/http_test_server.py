#!/usr/bin/env python3
"""Scripted HTTP server for the tests of the HTTP objects (standard library only).

Usage: http_test_server.py [--tls <certificate file> <key file>]
Prints one JSON line {"port": P, "closePort": C} and serves until killed; with
--tls the main port speaks HTTPS with the given certificate.
Paths:
  /status/<code>            reply <code> with the body "status <code>"
  /bytes/<n>                200 with n bytes of the alphabet pattern
  /redirect                 302 to /bytes/10 with its own body "moved here"
  /redirect-keep/<path>     307 (the method and body go again) to /<path>
  /zero                     200 with a zero byte inside the body
  /stall-headers/<ms>       wait <ms> before the reply
  /stall-body/<ms>          send 10 of 20 body bytes, wait <ms>, send the rest
  /trickle-headers/<ms>     send a 20-byte reply one byte every <ms>, its status line first
  /trickle-body/<ms>        send the headers of a 20-byte body, then the body one byte every <ms>
  /cut-headers              send the status line and half a header line, then close
  /cut-body                 send the headers of a 20-byte body and 10 bytes, then close
  /slow-status/<ms>/<code>  wait <ms>, then reply <code>
  /text/<charset>           "中文" encoded in <charset>, announced in Content-Type ("none": no charset)
  /echo                     200 with the request as JSON
  /multipart                200 with the multipart body parsed by Python's email parser
  /upload                   200 "ok" after reading the body (for benchmarks)
  /fail-once/<key>/<path>   the first request with <key>: 500 "status 500"; every later one: <path>
  /_control/log             the recorded requests (everything but /_control) as JSON
  /_control/clear           forget the recorded requests and the close count
  /_control/closecount      how many connections the close port accepted
  /_control/count           how many requests were recorded
  /_control/lastheader?name=<n>  header <n> of the last recorded request (404 when absent)
The close port accepts each connection and closes it at once.
"""
import base64
import hashlib
import json
import socket
import ssl
import sys
import threading
import time
from email import policy
from email.parser import BytesParser
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

ALPHABET = b"abcdefghijklmnopqrstuvwxyz"
lock = threading.Lock()
recorded = []
close_count = 0
failed_once = set()


# A piece of the pattern that ends where the alphabet does: pieces in a row
# continue the pattern.
PATTERN_PIECE = ALPHABET * ((1 << 20) // len(ALPHABET))


def parse_multipart(content_type, body):
    message = BytesParser(policy=policy.compat32).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    result = {"boundary": message.get_boundary(), "fields": [], "files": [],
              "defects": [str(d) for d in message.defects]}
    for part in message.get_payload() if message.is_multipart() else []:
        disposition = part.get("Content-Disposition", "")
        name = part.get_param("name", header="content-disposition")
        filename = part.get_filename()
        payload = part.get_payload(decode=True) or b""
        if part.get_content_maintype() == "multipart" and payload.endswith(b"\r\n"):
            # The file part announces itself as multipart without a boundary;
            # the email parser then keeps the CRLF that belongs to the next
            # delimiter.
            payload = payload[:-2]
        if filename is None:
            result["fields"].append({"name": name, "value": payload.decode("utf-8", "replace"),
                                     "disposition": disposition})
        else:
            result["files"].append({"name": name, "filename": filename, "size": len(payload),
                                    "sha256": hashlib.sha256(payload).hexdigest(),
                                    "contentType": part.get("Content-Type", "")})
    return result


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        chunks = []
        while length > 0:
            chunk = self.rfile.read(min(length, 1 << 20))
            if not chunk:
                break
            chunks.append(chunk)
            length -= len(chunk)
        return b"".join(chunks)

    def reply(self, status, body, headers=()):
        self.send_response(status)
        for key, value in headers:
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def reply_json(self, value):
        self.reply(200, json.dumps(value).encode(), [("Content-Type", "application/json")])

    def handle_any(self):
        body = self.read_body()
        path = self.path.split("?", 1)[0]
        if path.startswith("/_control/"):
            return self.control(path)
        with lock:
            recorded.append({"method": self.command, "path": self.path, "requestLine": self.requestline,
                             "headers": [[k, v] for k, v in self.headers.items()],
                             "bodyLength": len(body)})
        parts = path.strip("/").split("/")
        head = parts[0]
        arg = parts[1] if len(parts) > 1 else ""
        if head == "fail-once" and len(parts) > 2:
            with lock:
                first = arg not in failed_once
                failed_once.add(arg)
            if first:
                return self.reply(500, b"status 500")
            parts = parts[2:]
            head = parts[0]
            arg = parts[1] if len(parts) > 1 else ""
        if head == "status":
            return self.reply(int(arg), ("status " + arg).encode())
        if head == "bytes":
            return self.send_pattern(int(arg))
        if head == "redirect":
            return self.reply(302, b"moved here", [("Location", "/bytes/10")])
        if head == "redirect-keep":
            return self.reply(307, b"moved here", [("Location", "/" + "/".join(parts[1:]))])
        if head == "zero":
            return self.reply(200, b"before\0after")
        if head == "stall-headers":
            time.sleep(int(arg) / 1000.0)
            return self.reply(200, b"late")
        if head == "stall-body":
            return self.stall_body(int(arg))
        if head == "trickle-headers":
            return self.trickle(b"", int(arg))
        if head == "trickle-body":
            return self.trickle(b"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n", int(arg))
        if head == "cut-headers":
            return self.cut(b"HTTP/1.1 200 OK\r\nContent-Ty")
        if head == "cut-body":
            return self.cut(b"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n0123456789")
        if head == "slow-status":
            time.sleep(int(arg) / 1000.0)
            return self.reply(int(parts[2]), b"slow")
        if head == "text":
            content_type = "text/plain" if arg == "none" else "text/plain; charset=" + arg
            encoding = "gbk" if arg == "none" else arg
            return self.reply(200, "中文".encode(encoding), [("Content-Type", content_type)])
        if head == "echo":
            return self.reply_json({"method": self.command, "path": self.path,
                                    "headers": [[k, v] for k, v in self.headers.items()],
                                    "body": base64.b64encode(body).decode()})
        if head == "multipart":
            result = parse_multipart(self.headers.get("Content-Type", ""), body)
            if len(body) < (1 << 20):
                result["raw"] = base64.b64encode(body).decode()
            return self.reply_json(result)
        if head == "upload":
            return self.reply(200, b"ok")
        return self.reply(404, b"no such path")

    def send_pattern(self, n):
        """200 with n bytes of the alphabet pattern: the headers at once, the
        body in pieces after them, so that even a large body never keeps the
        reply from beginning."""
        self.send_response(200)
        self.send_header("Content-Length", str(n))
        self.end_headers()
        if self.command == "HEAD":
            return
        try:
            while n > 0:
                self.wfile.write(PATTERN_PIECE[:n])
                n -= len(PATTERN_PIECE)
        except OSError:
            self.close_connection = True  # the client refused the body

    def cut(self, data):
        self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def trickle(self, head, ms):
        """Sends `head` at once and the rest of a 20-byte reply a byte at a
        time, never pausing as long as a client's pause limit."""
        whole = b"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n0123456789abcdefghij"
        self.close_connection = True
        try:
            self.wfile.write(head)
            self.wfile.flush()
            for at in range(len(head), len(whole)):
                time.sleep(ms / 1000.0)
                self.wfile.write(whole[at:at + 1])
                self.wfile.flush()
        except OSError:
            pass  # the client gave up

    def stall_body(self, ms):
        self.send_response(200)
        self.send_header("Content-Length", "20")
        self.end_headers()
        self.wfile.write(b"0123456789")
        self.wfile.flush()
        time.sleep(ms / 1000.0)
        try:
            self.wfile.write(b"abcdefghij")
        except OSError:
            pass

    def control(self, path):
        global close_count
        with lock:
            if path == "/_control/log":
                return self.reply_json(recorded)
            if path == "/_control/clear":
                recorded.clear()
                close_count = 0
                return self.reply(200, b"cleared")
            if path == "/_control/closecount":
                return self.reply_json({"count": close_count})
            if path == "/_control/count":
                return self.reply_json({"count": len(recorded)})
            if path == "/_control/lastheader":
                name = parse_qs(urlsplit(self.path).query).get("name", [""])[0]
                for key, value in (recorded[-1]["headers"] if recorded else []):
                    if key.lower() == name.lower():
                        return self.reply(200, value.encode("utf-8"))
                return self.reply(404, b"absent")
        return self.reply(404, b"no such control")

    do_GET = do_POST = do_PUT = do_HEAD = do_DELETE = handle_any


def serve_close_port(listener):
    global close_count
    while True:
        connection, _ = listener.accept()
        with lock:
            close_count += 1
        connection.close()


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    closer = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    closer.bind(("127.0.0.1", 0))
    closer.listen(16)
    threading.Thread(target=serve_close_port, args=(closer,), daemon=True).start()
    print(json.dumps({"port": server.server_address[1], "closePort": closer.getsockname()[1]}), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
