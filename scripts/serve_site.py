#!/usr/bin/env python3
"""Serves the web page's folder on localhost, cross-origin isolated (COOP same-origin, COEP
require-corp), so that the page runs the program on its pool of threads. Prints the address in
one line once it listens.

usage: serve_site.py FOLDER [PORT]   (PORT 0: any free one; 8000 unless given)
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.js': 'text/javascript'}

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    if not 2 <= len(sys.argv) <= 3:
        sys.exit('usage: serve_site.py FOLDER [PORT]')
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        print(f'serving {folder} at http://localhost:{server.server_address[1]}/ (cross-origin '
              'isolated: the program on its pool of threads); Ctrl-C ends it', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    main()
