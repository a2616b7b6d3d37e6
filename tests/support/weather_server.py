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
import json
import os
import ssl
import sys
import threading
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
        path = os.path.join(server.replies, name) if name and server.replies else None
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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--replies", default="")
    parser.add_argument("--script", default="")
    parser.add_argument("--record", default="")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.lock = threading.Lock()
    server.replies = args.replies
    server.record = args.record
    server.script = []
    if args.script:
        with open(args.script) as f:
            server.script = json.load(f)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    temporary = args.port_file + ".tmp"
    with open(temporary, "w") as f:
        f.write("%d\n" % port)
    os.replace(temporary, args.port_file)
    print("weather server on 127.0.0.1:%d" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
