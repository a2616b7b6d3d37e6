#!/usr/bin/env python3
"""The project's local package mirror: the files of a folder over HTTPS on the
loopback interface, for the cockpit's package download thread.

GET /<path> answers the file <root>/<path> (404 when there is none; nothing
outside the root is served). Options make it misbehave on purpose:
  --throttle N         send at most N bytes per second per connection
  --drop PATH          the first GET of PATH sends half the file, then closes the connection
  --status PATH=CODE   every GET of PATH answers CODE with a short error page
  --wrong-bytes PATH   every GET of PATH answers as many bytes, each flipped
Every GET is appended to the record file as one JSON line {"path", "status"}.
The port (bound to 0 unless --port) goes to --port-file once it listens.
"""
import argparse
import http.server
import json
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from account_server import serve  # noqa: E402


class MirrorHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def record(self, status):
        server = self.server
        with server.lock:
            if server.record:
                with open(server.record, "a") as out:
                    out.write(json.dumps({"path": self.path, "status": status}) + "\n")

    def do_GET(self):
        options = self.server.options
        path = self.path.split("?", 1)[0]
        relative = path.lstrip("/")
        if relative in options.status:
            code = options.status[relative]
            self.record(code)
            self.answer(code, b"error %d\n" % code)
            return
        root = os.path.realpath(options.root)
        target = os.path.realpath(os.path.join(root, relative))
        if not target.startswith(root + os.sep) or not os.path.isfile(target):
            self.record(404)
            self.answer(404, b"not found\n")
            return
        with open(target, "rb") as f:
            data = f.read()
        if relative in options.wrong_bytes:
            data = bytes(b ^ 0xFF for b in data)
        drop = False
        with self.server.lock:
            if relative in self.server.drops_left:
                self.server.drops_left.discard(relative)
                drop = True
        self.record(200)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if drop:
            self.send_paced(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.close()
            return
        self.send_paced(data)

    def send_paced(self, data):
        rate = self.server.options.throttle
        if not rate:
            self.wfile.write(data)
            return
        piece = max(1, rate // 20)
        start = time.monotonic()
        sent = 0
        while sent < len(data):
            self.wfile.write(data[sent:sent + piece])
            sent += piece
            ahead = sent / rate - (time.monotonic() - start)
            if ahead > 0:
                time.sleep(ahead)

    def answer(self, code, body):
        self.send_response(code)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the folder whose files are served")
    parser.add_argument("--cert", required=True, help="server certificate (PEM)")
    parser.add_argument("--key", required=True, help="its private key (PEM)")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--record")
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--drop", action="append", default=[])
    parser.add_argument("--status", action="append", default=[])
    parser.add_argument("--wrong-bytes", action="append", default=[])
    args = parser.parse_args()
    args.status = {p.rsplit("=", 1)[0].lstrip("/"): int(p.rsplit("=", 1)[1]) for p in args.status}
    args.wrong_bytes = {p.lstrip("/") for p in args.wrong_bytes}

    class Handler(MirrorHandler):
        pass

    def setup(server):
        server.options = args
        server.drops_left = {p.lstrip("/") for p in args.drop}

    return serve(Handler, args.cert, args.key, args.port, args.port_file, args.record, None,
                 "package mirror on https://127.0.0.1:%d/", on_server=setup)


if __name__ == "__main__":
    sys.exit(main())
