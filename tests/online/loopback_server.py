#!/usr/bin/env python3
"""A stand-in for the maker's server on the loopback interface, for tests.

    loopback_server.py [--until-stdin-closes] FOLDER

Makes a test CA, a server certificate it signed for localhost and 127.0.0.1, and a self-signed one
that nobody trusts, all in FOLDER (ca.pem is the CA to trust). Listens on three ports of 127.0.0.1:
HTTPS with the CA's certificate, HTTPS with the untrusted one, and plain HTTP only. The two HTTPS
ports answer plain HTTP too, so that a plain attempt to the same host and port is recorded. When ready it writes
FOLDER/ports.json and prints one line "READY https=<port> untrusted=<port> http=<port>".

It runs until it is ended, or with --until-stdin-closes until its standard input closes (so that it
ends with a test that crashes).

Each request is answered by FOLDER/script.json, read afresh for every request: an object mapping a
path (or "*" for any other) to an answer, an object with
    "mode":    "reply" (default), "stall" (read the request, never answer), "close" (read the request,
               close the connection), "redirect" (status 302 to "location"), "stream" (send "size" bytes
               of "x" as the body)
    "status":  HTTP status, 200 by default
    "body":    the reply text
    "charset": encodes the body in it and declares it in Content-Type; without it the body goes as
               UTF-8 and Content-Type declares no charset
    "content_type": the media type, "text/html" by default
    "location": the target of a redirect
    "size":    the body length of "stream"
    "gzip":    true to send the "size" bytes of "stream" compressed, with Content-Encoding: gzip
    "in_headers": true to send the "size" bytes of "stream" as header lines instead, before the body
    "endless_line": with "in_headers", the bytes as one header line that never ends
    "declare_length": false to send a streamed body without Content-Length (ends at the close)
Without script.json every request gets an empty 200 reply.

Each request is recorded as one JSON line in FOLDER/requests.jsonl: "scheme", "method", "path",
"headers" (a list of [name, value]), "body" (the raw body as Latin-1 text) and "form" (the body's
pairs as the server's form decoder gives them, UTF-8; null when it is no valid form).
"""

import argparse
import http.server
import json
import os
import signal
import socket
import ssl
import subprocess
import sys
import threading
import urllib.parse
import zlib

ARGUMENTS = argparse.ArgumentParser(description="A stand-in for the maker's server, for tests.")
ARGUMENTS.add_argument("--until-stdin-closes", action="store_true")
ARGUMENTS.add_argument("folder")
OPTIONS = ARGUMENTS.parse_args()
FOLDER = OPTIONS.folder
LOCK = threading.Lock()
STALL_LIMIT_SECONDS = 120


def path_in_folder(name):
    return os.path.join(FOLDER, name)


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates():
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    san = "subjectAltName=DNS:localhost,IP:127.0.0.1"
    openssl("req", "-x509", *ec, "-subj", "/CN=Ampelora Test CA", "-days", "2",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign",
            "-keyout", path_in_folder("ca-key.pem"), "-out", path_in_folder("ca.pem"))
    openssl("req", "-new", *ec, "-subj", "/CN=localhost",
            "-keyout", path_in_folder("server-key.pem"), "-out", path_in_folder("server.csr"))
    with open(path_in_folder("server.ext"), "w") as extensions:
        extensions.write(san + "\n")
    openssl("x509", "-req", "-in", path_in_folder("server.csr"), "-CA", path_in_folder("ca.pem"),
            "-CAkey", path_in_folder("ca-key.pem"), "-CAcreateserial", "-days", "2",
            "-extfile", path_in_folder("server.ext"), "-out", path_in_folder("server.pem"))
    openssl("req", "-x509", *ec, "-subj", "/CN=localhost", "-days", "2", "-addext", san,
            "-keyout", path_in_folder("untrusted-key.pem"), "-out", path_in_folder("untrusted.pem"))


def compressed_x(size):
    """size bytes of "x" in gzip, made a piece at a time."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, 31)
    chunk = b"x" * 65536
    parts = [compressor.compress(chunk[:min(len(chunk), size - done)]) for done in range(0, size, len(chunk))]
    return b"".join(parts) + compressor.flush()


def read_script():
    try:
        with open(path_in_folder("script.json"), encoding="utf-8") as script:
            return json.load(script)
    except FileNotFoundError:
        return {}


def decode_form(body):
    try:
        return urllib.parse.parse_qsl(body.decode("ascii"), keep_blank_values=True, strict_parsing=True,
                                      encoding="utf-8", errors="strict")
    except (UnicodeDecodeError, ValueError):
        return None


class Handler(http.server.BaseHTTPRequestHandler):
    scheme = "http"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def do_GET(self):
        self.answer(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer(self.rfile.read(length))

    def record(self, body):
        entry = {
            "scheme": self.scheme,
            "method": self.command,
            "path": self.path,
            "headers": [[name, value] for name, value in self.headers.items()],
            "body": body.decode("latin-1"),
            "form": decode_form(body),
        }
        with LOCK, open(path_in_folder("requests.jsonl"), "a", encoding="utf-8") as log:
            log.write(json.dumps(entry) + "\n")

    def answer(self, body):
        self.record(body)
        script = read_script()
        action = script.get(self.path.split("?")[0], script.get("*", {}))
        mode = action.get("mode", "reply")
        if mode == "stall":
            self.stall()
        elif mode == "close":
            self.close_now()
        elif mode == "redirect":
            self.send(action.get("status", 302), b"", "text/html", {"Location": action["location"]})
        elif mode == "stream":
            self.stream(action)
        else:
            charset = action.get("charset")
            text = action.get("body", "")
            content_type = action.get("content_type", "text/html")
            if charset:
                content_type += "; charset=" + charset
            self.send(action.get("status", 200), text.encode(charset or "utf-8"), content_type)

    def send(self, status, payload, content_type, extra_headers=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload)))
        self.send_header("Connection", "close")
        for name, value in (extra_headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(payload)

    def stream(self, action):
        size = int(action["size"])
        if action.get("gzip", False):
            self.send(action.get("status", 200), compressed_x(size), "text/plain", {"Content-Encoding": "gzip"})
            return
        in_headers = action.get("in_headers", False)
        self.send_response(action.get("status", 200))
        self.send_header("Content-Type", "text/plain")
        if action.get("declare_length", True) and not in_headers:
            self.send_header("Content-Length", str(size))
        self.send_header("Connection", "close")
        if not in_headers:
            self.end_headers()
        else:
            self.flush_headers()
        line = b"X-Filler: " + b"x" * 1000 + b"\r\n"
        chunk = line * 64 if in_headers else b"x" * 65536
        if in_headers and action.get("endless_line", False):
            self.wfile.write(b"X-Filler: ")
            chunk = b"x" * 65536
        sent = 0
        try:
            while sent < size:
                part = chunk[:min(len(chunk), size - sent)]
                self.wfile.write(part)
                sent += len(part)
        except OSError:
            pass  # the client gave up, as it should

    def stall(self):
        # Holds the connection open without a byte of reply until the client goes away.
        self.connection.settimeout(STALL_LIMIT_SECONDS)
        try:
            while self.connection.recv(4096):
                pass
        except (OSError, ssl.SSLError):
            pass
        self.close_connection = True

    def close_now(self):
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, context=None):
        self.context = context
        super().__init__(("127.0.0.1", 0), Handler)

    def finish_request(self, request, client_address):
        # On the request's own thread, so that a client that sends nothing holds up no other. A TLS
        # port also answers plain HTTP: a plain attempt to the same host and port is seen and recorded.
        scheme = "http"
        if self.context is not None:
            request.settimeout(STALL_LIMIT_SECONDS)
            try:
                first = request.recv(1, socket.MSG_PEEK)
            except OSError:
                return
            if first == b"\x16":
                request = self.context.wrap_socket(request, server_side=True)
                scheme = "https"
        HANDLERS[scheme](request, client_address, self)

    def handle_error(self, request, client_address):
        pass  # refused handshakes and vanished clients are what the tests provoke


HANDLERS = {scheme: type("Handler_" + scheme, (Handler,), {"scheme": scheme}) for scheme in ("http", "https")}


def tls_context(certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(path_in_folder(certificate), path_in_folder(key))
    return context


def main():
    make_certificates()
    servers = {
        "https": Server(tls_context("server.pem", "server-key.pem")),
        "untrusted": Server(tls_context("untrusted.pem", "untrusted-key.pem")),
        "http": Server(),
    }
    for server in servers.values():
        threading.Thread(target=server.serve_forever, daemon=True).start()
    ports = {name: server.server_address[1] for name, server in servers.items()}
    with open(path_in_folder("ports.json.tmp"), "w") as file:
        json.dump(ports, file)
    os.replace(path_in_folder("ports.json.tmp"), path_in_folder("ports.json"))
    print("READY " + " ".join(f"{name}={port}" for name, port in ports.items()), flush=True)
    if OPTIONS.until_stdin_closes:
        sys.stdin.read()
    else:
        signal.pause()


if __name__ == "__main__":
    main()
