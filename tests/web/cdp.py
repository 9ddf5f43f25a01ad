"""A small client of Chromium's DevTools protocol: a headless Chromium of its own, with a
profile made for it and removed after, and one page to drive as a user would."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


class Failure(Exception):
    pass


class Browser:
    """Headless Chromium at a device scale factor, on the given CPUs (taskset's list) if any,
    with flags of its own besides."""

    def __init__(self, scale=1.0, cpus=None, size=(1300, 1000), flags=()):
        self.profile = tempfile.mkdtemp(prefix='balls-chromium-')
        command = ['chromium', '--headless=new', '--disable-gpu', '--disable-quic',
                   '--no-first-run', '--disable-background-networking',
                   '--disable-component-update', '--disable-sync',
                   f'--user-data-dir={self.profile}', '--remote-debugging-port=0',
                   f'--force-device-scale-factor={scale}', f'--window-size={size[0]},{size[1]}',
                   *flags]
        # Chromium's sandbox refuses root; the project's users are not root.
        if os.geteuid() == 0:
            command.append('--no-sandbox')
        if cpus:
            command = ['taskset', '-c', cpus] + command
        self.log = open(os.path.join(self.profile, 'chromium.log'), 'w+')
        self.process = subprocess.Popen(command + ['about:blank'], stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=self.log)
        self.events = []
        self.next_id = 0
        try:
            self.socket = websocket.create_connection(self._page_socket(), timeout=120,
                                                      suppress_origin=True)
        except BaseException:
            self.close()
            raise

    def _page_socket(self):
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.log.seek(0)
                raise Failure('Chromium did not start: ' + self.log.read()[-2000:])
            time.sleep(0.05)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f'http://127.0.0.1:{port}/json/list'))
        return next(t for t in targets if t['type'] == 'page')['webSocketDebuggerUrl']

    def close(self):
        if getattr(self, 'socket', None):
            self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def send(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.socket.send(json.dumps({'id': mine, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == mine:
                if 'error' in message:
                    raise Failure(f'{method}: {message["error"]}')
                return message['result']
            self.events.append(message)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page, a promise's once it settles."""
        result = self.send('Runtime.evaluate', expression=expression, awaitPromise=True,
                           returnByValue=True)
        if 'exceptionDetails' in result:
            details = result['exceptionDetails']
            raise Failure(f'{expression[:80]}...: '
                          f'{details.get("exception", {}).get("description", details["text"])}')
        return result['result'].get('value')

    def wait_for(self, expression, what, seconds=20):
        deadline = time.monotonic() + seconds
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f'{what} within {seconds} s')
            time.sleep(0.05)

    def screenshot(self):
        """The viewport in device pixels, as PNG data."""
        return base64.b64decode(self.send('Page.captureScreenshot', format='png')['data'])

    def click(self, x, y):
        """A left mouse click at (x, y) in CSS pixels of the viewport."""
        for kind in ('mousePressed', 'mouseReleased'):
            self.send('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left',
                      clickCount=1)

    KEYS = {'Enter': ('Enter', 13, '\r'), ' ': ('Space', 32, ' '), 'Tab': ('Tab', 9, '')}

    def key(self, kind, key, repeat=False):
        """A key going down ('keyDown', again with repeat for an auto-repeat) or up ('keyUp')."""
        code, virtual, text = self.KEYS[key]
        params = dict(type=kind, key=key, code=code, windowsVirtualKeyCode=virtual,
                      nativeVirtualKeyCode=virtual, autoRepeat=repeat)
        if kind == 'keyDown' and text:
            params.update(text=text, unmodifiedText=text)
        self.send('Input.dispatchKeyEvent', **params)
