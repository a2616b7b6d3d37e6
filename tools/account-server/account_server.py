#!/usr/bin/env python3
"""The project's local account server: JSON-RPC 2.0 over HTTPS at "/rpc",
one request object per line, on the loopback interface only.

It answers "getNonce" (a fresh random nonce) and "sendClientStats" (true);
other methods get "Method not found". A script of replies (a JSON list, one
entry per POST, used up in order) replaces the answer of the next POSTs:
  {"body": text, "status": 200, "content_type": "application/json",
   "delay": seconds, "close": true (drop the connection, no answer)}
Every POST is recorded as one JSON line in the record file, and one line per
request is logged on standard output.
"""
import argparse
import http.server
import json
import os
import secrets
import ssl
import sys
import threading
import time


def answer(request):
    method = request.get("method")
    if method == "getNonce":
        return {"result": secrets.token_hex(16)}
    if method == "sendClientStats":
        return {"result": True}
    return {"error": {"code": -32601, "message": "Method not found", "data": method}}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8", "replace")
        server = self.server
        requests = []
        for line in body.split("\n"):
            if not line.strip():
                continue
            try:
                requests.append(json.loads(line))
            except ValueError:
                requests.append({"unparsed": line})
        with server.lock:
            step = server.script.pop(0) if server.script else None
            if server.record:
                with open(server.record, "a") as out:
                    out.write(json.dumps({"path": self.path, "body": body, "requests": requests}) + "\n")
            for request in requests:
                print("POST %s %s %s" % (self.path, request.get("method", "?"),
                                         json.dumps(request.get("params"))), flush=True)
        if step is None:
            if self.path != "/rpc":
                self.reply(404, "text/plain", "not found\n")
                return
            replies = []
            for request in requests:
                if "id" not in request or "method" not in request:
                    continue  # notifications get no answer
                reply = {"jsonrpc": "2.0", "id": request["id"]}
                reply.update(answer(request))
                replies.append(json.dumps(reply) + "\n")
            self.reply(200, "application/json", "".join(replies))
            return
        if step.get("delay"):
            time.sleep(float(step["delay"]))
        if step.get("close"):
            self.close_connection = True
            self.connection.close()
            return
        self.reply(int(step.get("status", 200)), step.get("content_type", "application/json"),
                   step.get("body", ""))

    def reply(self, status, content_type, text):
        data = text.encode("utf-8")
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cert", required=True, help="server certificate (PEM)")
    parser.add_argument("--key", required=True, help="its private key (PEM)")
    parser.add_argument("--port", type=int, default=0, help="TCP port; 0 picks a free one")
    parser.add_argument("--port-file", help="written with the port once the server listens")
    parser.add_argument("--record", help="every POST appended here as one JSON line")
    parser.add_argument("--script", help="JSON list of replies for the next POSTs")
    args = parser.parse_args()

    return serve(Handler, args.cert, args.key, args.port, args.port_file, args.record, args.script,
                 "account server on https://127.0.0.1:%d/rpc")


def serve(handler, cert, key, port, port_file, record, script, banner):
    """HTTPS on 127.0.0.1 with the handler until interrupted; the server carries a lock, the record file and the
    script's list of replies. The port (bound to 0: a free one) goes to port_file and into the banner."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    server.lock = threading.Lock()
    server.record = record
    server.script = []
    if script:
        with open(script) as f:
            server.script = json.load(f)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    if port_file:
        # Written whole under another name first, so that a reader never sees half a number.
        temporary = port_file + ".tmp"
        with open(temporary, "w") as f:
            f.write("%d\n" % port)
        os.replace(temporary, port_file)
    print(banner % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0

if __name__ == "__main__":
    sys.exit(main())
