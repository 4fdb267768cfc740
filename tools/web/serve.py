#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 and prints one line with its address.

    tools/web/serve.py FOLDER [PORT]     (PORT 0, the default from $GLASSRANGE_WEB_PORT or 8080
                                          when unset, takes any free port)

Files are served from FOLDER only, with the gzip copy made by the build (name.gz) when the
browser accepts it, the WebAssembly type for .wasm, and no caching, so a rebuilt page is always
the one shown.
"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".html": "text/html; charset=utf-8",
                      ".webmanifest": "application/manifest+json", ".png": "image/png"}

    def send_head(self):
        path = self.translate_path(self.path)  # confined to the folder by the base class
        gz = path + ".gz"
        if (os.path.isfile(path) and os.path.isfile(gz)
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            try:
                f = open(gz, "rb")
            except OSError:
                return super().send_head()
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("GLASSRANGE_WEB_LOG"):
            super().log_message(fmt, *args)


def main():
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: serve.py FOLDER [PORT]  (FOLDER holds glassrange.html)")
    folder = os.path.abspath(sys.argv[1])
    port_text = sys.argv[2] if len(sys.argv) > 2 else os.environ.get("GLASSRANGE_WEB_PORT", "8080")
    try:
        port = int(port_text)
        if not 0 <= port <= 65535:
            raise ValueError
    except ValueError:
        sys.exit(f"serve.py: the port must be a number from 0 to 65535, not {port_text!r}")
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as e:
        sys.exit(f"serve.py: cannot listen on 127.0.0.1:{port}: {e.strerror} (choose another port)")
    print(f"Glass Range for the web: http://127.0.0.1:{server.server_address[1]}/glassrange.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
