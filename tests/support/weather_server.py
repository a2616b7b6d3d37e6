#!/usr/bin/env python3
"""A loopback aviation-weather text service for tests: HTTPS GET on 127.0.0.1
with a port from bind-to-0.

The reply of a request is, first match wins: the next entry of the script (a
JSON list, used up in order, one entry per GET):
  {"body": text, "status": 200, "delay": seconds, "close": true (drop the
   connection, no answer)}
else the file "metars.xml" or "tafs.xml" of the replies folder, chosen by the
query's dataSource, else 404. Every request line is appended to the record
file, one per line, before it is answered.
"""
import argparse
import http.server
import importlib.util
import os
import sys
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        server = self.server
        with server.lock:
            step = server.script.pop(0) if server.script else None
            if server.record:
                with open(server.record, "a") as out:
                    out.write(self.path + "\n")
        if step is not None:
            if step.get("delay"):
                time.sleep(float(step["delay"]))
            if step.get("close"):
                self.close_connection = True
                self.connection.close()
                return
            self.reply(int(step.get("status", 200)), step.get("body", ""))
            return
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        source = query.get("dataSource", [""])[0]
        name = {"metars": "metars.xml", "tafs": "tafs.xml"}.get(source)
        path = os.path.join(self.replies, name) if name and self.replies else None
        if not path or not os.path.isfile(path):
            self.reply(404, "not found\n")
            return
        with open(path, encoding="utf-8") as f:
            self.reply(200, f.read())

    def reply(self, status, body):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def account_server():
    # The project's account server module: its HTTPS serving loop is shared.
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "account-server",
                        "account_server.py")
    spec = importlib.util.spec_from_file_location("account_server", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--replies", default="")
    parser.add_argument("--script", default="")
    parser.add_argument("--record", default="")
    args = parser.parse_args()

    class Replies(Handler):
        replies = args.replies

    return account_server().serve(Replies, args.cert, args.key, 0, args.port_file, args.record, args.script,
                                  "weather server on 127.0.0.1:%d")

if __name__ == "__main__":
    sys.exit(main())
