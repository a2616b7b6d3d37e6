#!/usr/bin/env python3
"""The project's local account server: JSON-RPC 2.0 over HTTPS at "/rpc",
one request object per line, on the loopback interface only.

It answers "getNonce" (a fresh random nonce) and "sendClientStats" (true);
with --account FILE also the package manager's calls from that JSON file:
  {"accounts": {"<subId>": ["<package name>", ...]},
   "passwords": {"<subId>": "<password>"},
   "info": "<folder of the packages' information files>",
   "features": {"Default.createAccountInApp": "1"},
   "upgrade": {"major": 3, "minor": 3, "url": "https://..."}}
"getSubscriptionData" [subId] lists the account's packages with the "Version"
and "Size" x "SizeMult" of their information files, "getInfoFiles" [subId,
[names]] sends those files of the account's packages, "getGlobalFeatures" the
features and "getUpgradeInfo" the upgrade notice (3.2, no newer version, when
there is none); an unknown account gets an error. "authenticate" [account,
password, device] answers 0 (logged in), 1 (wrong password) or 2 (unknown
account); "createAccount" [e-mail, password, nonce, answer] answers 0 when the
nonce was not issued by this server or the answer is not the SHA-256 of nonce
and handshake text (--handshake-file, "nonceHandshake" of media/account.ini),
1 when the account exists, else 2 and adds it, without packages, to the
account file (tests give a copy). Passwords are never printed. Other methods get "Method
not found". A script of replies (a JSON list, one
entry per POST, used up in order) replaces the answer of the next POSTs:
  {"body": text, "status": 200, "content_type": "application/json",
   "delay": seconds, "close": true (drop the connection, no answer)}
Every POST is recorded as one JSON line in the record file, and one line per
request is logged on standard output.

With --sync FILE it also keeps the pilots' user data, in memory, per account
and file name:
  {"accounts": {"<subId>": "<password>"},
   "stored": {"<subId>": {"<file name>": "<content>"}},
   "replies": {"<subId>": {"<method>": <result given instead>}},
   "errors": {"<subId>": {"code": -32000, "message": "..."}}}
"uploadUserData" [subId, password, file name, content, nonce, answer] answers
0 (stored), 3 (unknown account or wrong password) or 2 (a nonce it did not
give, one used before, or a wrong answer: SHA-256 of the nonce and the
handshake text, --handshake or the "nonceHandshake" of media/account.ini);
"downloadUserData" [subId, password, file name, nonce, answer] answers
{"resultCode": 0, "content": ...}, 1 (nothing stored), 3 or 2 likewise.
"replies" and "errors" stand in for the answer of an account once its nonce
checked out. "sendFeedback" [text] answers true.

With --tcp it speaks line-framed JSON-RPC 2.0 over plain TCP instead (no
certificate), optionally as one zlib stream per direction (--zlib, each
write sync-flushed). Every message received is recorded as one JSON line.
It answers "rc:ping" (id 0, "pong"), "echo" (the params), "hold" (no answer
until "release", which answers the held calls newest first, then itself),
"callMe" [method, params] (calls the client with id 1000, 1001, ... and
answers with that id), "batch" [method] (one array: the answer "batched" and
a call of the method with id 77), "closeMidMessage" (half an answer, then
the connection is closed); other methods get "Method not found".
"""
import argparse
import hashlib
import http.server
import json
import os
import secrets
import ssl
import sys
import threading
import socketserver
import time
import zlib


ACCOUNT = None
ACCOUNT_FILE = None
HANDSHAKE = ""
ISSUED_NONCES = set()
LOCK = threading.Lock()
# Methods whose second parameter is a password: printed masked.
SECRET_METHODS = ("authenticate", "createAccount")
SYNC = None


def answer_sync(method, params):
    """uploadUserData and downloadUserData: the account, the one-time nonce and its answer checked."""
    upload = method == "uploadUserData"
    wanted = 6 if upload else 5
    if len(params) != wanted or not all(isinstance(p, str) for p in params):
        return {"error": {"code": -32602, "message": "Invalid params", "data": method}}
    sub_id, password, name = params[0], params[1], params[2]
    nonce, answer = params[-2], params[-1]
    with LOCK:
        fresh = nonce in ISSUED_NONCES
        ISSUED_NONCES.discard(nonce)
        solved = hashlib.sha256((nonce + HANDSHAKE).encode("utf-8")).hexdigest()
        if not fresh or answer != solved:
            return {"result": 2 if upload else {"resultCode": 2, "content": ""}}
        if SYNC.get("accounts", {}).get(sub_id) != password:
            return {"result": 3 if upload else {"resultCode": 3, "content": ""}}
        if sub_id in SYNC.get("errors", {}):
            return {"error": SYNC["errors"][sub_id]}
        if method in SYNC.get("replies", {}).get(sub_id, {}):
            return {"result": SYNC["replies"][sub_id][method]}
        stored = SYNC.setdefault("stored", {}).setdefault(sub_id, {})
        if upload:
            stored[name] = params[3]
            return {"result": 0}
        if name not in stored:
            return {"result": {"resultCode": 1, "content": ""}}
        return {"result": {"resultCode": 0, "content": stored[name]}}


def read_info(folder, name):
    """The keys of one information file (unnamed section only)."""
    keys = {}
    try:
        with open(os.path.join(folder, name + ".ini"), encoding="utf-8") as f:
            for line in f:
                if "=" in line and not line.lstrip().startswith("["):
                    key, value = line.split("=", 1)
                    keys[key.strip()] = value.strip()
    except OSError:
        return None
    return keys


def number(text):
    try:
        return int(text)
    except (TypeError, ValueError):
        return 0


def answer_packages(method, params):
    if method == "getGlobalFeatures":
        return {"result": ACCOUNT.get("features", {})}
    if method == "getUpgradeInfo":
        return {"result": ACCOUNT.get("upgrade", {"major": 3, "minor": 2, "url": ""})}
    sub_id = params[0] if params else None
    packages = ACCOUNT.get("accounts", {}).get(sub_id)
    if packages is None:
        return {"error": {"code": 1, "message": "Unknown account", "data": sub_id}}
    folder = ACCOUNT.get("info", ".")
    if method == "getSubscriptionData":
        listed = []
        for name in packages:
            keys = read_info(folder, name)
            if keys is not None:
                listed.append({"name": name, "version": number(keys.get("Version")),
                               "spaceReq": number(keys.get("Size")) * number(keys.get("SizeMult"))})
        return {"result": listed}
    wanted = params[1] if len(params) > 1 and isinstance(params[1], list) else []
    files = []
    for name in wanted:
        if name in packages:
            try:
                with open(os.path.join(folder, name + ".ini"), encoding="utf-8") as f:
                    files.append({"name": name, "content": f.read()})
            except OSError:
                pass
    return {"result": files}


def read_handshake(path):
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                if "=" in line and line.split("=", 1)[0].strip() == "nonceHandshake":
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return ""


def answer_account(method, params):
    texts = [p if isinstance(p, str) else "" for p in params]
    accounts = ACCOUNT.setdefault("accounts", {})
    passwords = ACCOUNT.setdefault("passwords", {})
    if method == "authenticate":
        account, password = (texts + ["", ""])[:2]
        if account not in accounts:
            return {"result": 2}
        return {"result": 0 if passwords.get(account) == password else 1}
    email, password, nonce, solved = (texts + ["", "", "", ""])[:4]
    with LOCK:
        issued = nonce in ISSUED_NONCES
        ISSUED_NONCES.discard(nonce)
        expected = hashlib.sha256((nonce + HANDSHAKE).encode("utf-8")).hexdigest()
        if not issued or solved != expected:
            return {"result": 0}
        if email in accounts:
            return {"result": 1}
        accounts[email] = []
        passwords[email] = password
        if ACCOUNT_FILE:
            with open(ACCOUNT_FILE, "w") as f:
                json.dump(ACCOUNT, f)
    return {"result": 2}


def printable_params(method, params):
    if method in SECRET_METHODS and isinstance(params, list) and len(params) > 1:
        params = list(params)
        params[1] = "***"
    return json.dumps(params)


def answer(request):
    method = request.get("method")
    if method == "getNonce":
        nonce = secrets.token_hex(16)
        with LOCK:
            ISSUED_NONCES.add(nonce)
        return {"result": nonce}
    if ACCOUNT is not None and method in SECRET_METHODS:
        params = request.get("params")
        return answer_account(method, params if isinstance(params, list) else [])
    if method in ("sendClientStats", "sendFeedback"):
        return {"result": True}
    if SYNC is not None and method in ("uploadUserData", "downloadUserData"):
        params = request.get("params")
        return answer_sync(method, params if isinstance(params, list) else [])
    if ACCOUNT is not None and method in ("getSubscriptionData", "getInfoFiles", "getGlobalFeatures",
                                          "getUpgradeInfo"):
        params = request.get("params")
        return answer_packages(method, params if isinstance(params, list) else [])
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
                                         printable_params(request.get("method"), request.get("params"))), flush=True)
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


class TCPHandler(socketserver.BaseRequestHandler):
    def setup(self):
        self.compressor = zlib.compressobj(9) if self.server.zlib else None
        self.decompressor = zlib.decompressobj() if self.server.zlib else None
        self.held = []

    def write(self, messages, raw=None):
        data = raw if raw is not None else "".join(json.dumps(m) + "\n" for m in messages).encode("utf-8")
        if self.compressor:
            data = self.compressor.compress(data) + self.compressor.flush(zlib.Z_SYNC_FLUSH)
        self.request.sendall(data)

    def record(self, message):
        with self.server.lock:
            if self.server.record:
                with open(self.server.record, "a") as out:
                    out.write(json.dumps(message) + "\n")

    def handle(self):
        pending = b""
        while True:
            data = self.request.recv(65536)
            if not data:
                return
            if self.decompressor:
                data = self.decompressor.decompress(data)
            pending += data
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                if not line.strip():
                    continue
                try:
                    message = json.loads(line.decode("utf-8"))
                except ValueError:
                    message = {"unparsed": line.decode("utf-8", "replace")}
                self.record(message)
                if self.answer(message) == "close":
                    return

    def answer(self, message):
        if not isinstance(message, dict) or "method" not in message or "id" not in message:
            return None  # notifications and answers to our own calls
        method, params, call_id = message["method"], message.get("params", []), message["id"]
        reply = {"jsonrpc": "2.0", "id": call_id}
        if method == "rc:ping":
            reply["result"] = "pong"
        elif method == "echo":
            reply["result"] = params
        elif method == "hold":
            self.held.append(reply)
            return None
        elif method == "release":
            answers = [dict(r, result=r["id"]) for r in reversed(self.held)]
            self.held = []
            self.write(answers + [dict(reply, result=len(answers))])
            return None
        elif method == "callMe":
            with self.server.lock:
                self.server.next_call += 1
                number = self.server.next_call
            self.write([{"jsonrpc": "2.0", "method": params[0], "params": params[1], "id": number},
                        dict(reply, result=number)])
            return None
        elif method == "batch":
            self.write([[dict(reply, result="batched"),
                         {"jsonrpc": "2.0", "method": params[0], "params": [], "id": 77}]])
            return None
        elif method == "closeMidMessage":
            text = json.dumps(dict(reply, result="never whole"))
            self.write(None, raw=text[: len(text) // 2].encode("utf-8"))
            return "close"
        else:
            reply["error"] = {"code": -32601, "message": "Method not found", "data": method}
        self.write([reply])
        return None


def write_port_file(path, port):
    # Written whole under another name first, so that a reader never sees half a number.
    temporary = path + ".tmp"
    with open(temporary, "w") as f:
        f.write("%d\n" % port)
    os.replace(temporary, path)


def serve_tcp(args):
    class Server(socketserver.ThreadingTCPServer):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("127.0.0.1", args.port), TCPHandler)
    server.lock = threading.Lock()
    server.record = args.record
    server.zlib = args.zlib
    server.next_call = 999
    port = server.server_address[1]
    if args.port_file:
        write_port_file(args.port_file, port)
    print("account server on tcp://127.0.0.1:%d%s" % (port, " (zlib)" if args.zlib else ""), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cert", help="server certificate (PEM; HTTPS mode)")
    parser.add_argument("--key", help="its private key (PEM; HTTPS mode)")
    parser.add_argument("--tcp", action="store_true", help="line-framed JSON-RPC over plain TCP")
    parser.add_argument("--zlib", action="store_true", help="with --tcp: a zlib stream each way")
    parser.add_argument("--port", type=int, default=0, help="TCP port; 0 picks a free one")
    parser.add_argument("--port-file", help="written with the port once the server listens")
    parser.add_argument("--record", help="every POST appended here as one JSON line")
    parser.add_argument("--script", help="JSON list of replies for the next POSTs")
    parser.add_argument("--account", help="JSON file of accounts and their packages")
    parser.add_argument("--handshake-file", help="INI file with the nonce handshake text (nonceHandshake)",
                        default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "media",
                                             "account.ini"))
    parser.add_argument("--handshake", help="the nonce handshake text itself (instead of --handshake-file's)")
    parser.add_argument("--sync", help="JSON file of the accounts that keep user data (and what they hold)")
    args = parser.parse_args()
    global HANDSHAKE, SYNC
    HANDSHAKE = args.handshake if args.handshake is not None else read_handshake(args.handshake_file)
    if args.sync:
        with open(args.sync) as f:
            SYNC = json.load(f)
    if args.account:
        global ACCOUNT, ACCOUNT_FILE
        ACCOUNT_FILE = args.account
        with open(args.account) as f:
            ACCOUNT = json.load(f)
    if args.tcp:
        return serve_tcp(args)
    if not args.cert or not args.key:
        parser.error("--cert and --key are needed for HTTPS")

    return serve(Handler, args.cert, args.key, args.port, args.port_file, args.record, args.script,
                 "account server on https://127.0.0.1:%d/rpc")


def serve(handler, cert, key, port, port_file, record, script, banner, on_server=None):
    """HTTPS on 127.0.0.1 with the handler until interrupted; the server carries a lock, the record file and the
    script's list of replies (on_server, when given, adds what its handler needs). The port (bound to 0: a free
    one) goes to port_file and into the banner."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    server.lock = threading.Lock()
    server.record = record
    server.script = []
    if script:
        with open(script) as f:
            server.script = json.load(f)
    if on_server:
        on_server(server)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    if port_file:
        write_port_file(port_file, port)
    print(banner % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0

if __name__ == "__main__":
    sys.exit(main())
