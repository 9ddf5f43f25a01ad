"""The web page end to end in headless Chromium, served by `scripts/web.sh serve` (cross-origin
isolated: the program on its pool of threads) and by a plain static server (one thread), at
device pixel ratios 1, 1.5 and 2. In each: the form's, the client area's, the button's and the
table's places and sizes in device pixels; the focus, the captions and the font; the first ball
on a white 700 x 500 table by the pixel rule; a click, Enter, Space and a held Enter each adding
one ball, with the timer's ticks in between, the canvas's bytes after each equal to the native
build's for the same clock and ticks, and the screenshot's table equal to them; then a thousand
balls moving on the page's own timer, its ticks a second measured; and the close. Where the
browser lacks WebAssembly or its SIMD, the page's one line.

The random source's clock is held through performance.now, which the program reads, and the
timer's interval is fired by the test, through a script that Chromium runs before the page's
own: the program is not changed for the test.

usage: page_test.py SITE CANVAS_REFERENCE [--screenshot FILE]
"""
import base64
import hashlib
import json
import math
import os
import subprocess
import sys
import tempfile
import time

import cdp

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# Run before the page's scripts: performance.now held while the test says, and the page's
# intervals counted, or fired by the test alone.
PAGE_HOOKS = """
(() => {
  const now = performance.now.bind(performance);
  let held = null;
  performance.now = () => held === null ? now() : held;
  const balls = window.__balls = {
    manual: MANUAL, ticks: 0, timers: new Map(),  // id -> [callback, delay] of those running
    hold(ms) { held = ms; },
    release() { held = null; },
    delays() { return [...balls.timers.values()].map(t => t[1]); },
    fire(n) { for (let i = 0; i < n; ++i) for (const t of balls.timers.values()) t[0](); },
  };
  const setInterval = window.setInterval, clearInterval = window.clearInterval;
  let made = 0;
  window.setInterval = (f, delay, ...rest) => {
    const counted = () => { ++balls.ticks; f(); };
    const id = balls.manual ? 1e9 + ++made : setInterval(counted, delay, ...rest);
    balls.timers.set(id, [counted, delay]);
    return id;
  };
  window.clearInterval = id => { balls.timers.delete(id); clearInterval(id); };
})();
"""

# Before the page is drawn again, and after the program has painted for it.
NEXT_FRAME = 'new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)))'

CANVAS_BYTES = """(() => {
  const c = document.querySelector('canvas.image');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
  return btoa(s);
})()"""

# The RGBA bytes of a device-pixel rectangle of a PNG screenshot, decoded by the browser as it
# is, without colour conversion.
SHOT_BYTES = """(async (png, x, y, w, h) => {
  const blob = await (await fetch('data:image/png;base64,' + png)).blob();
  const bitmap = await createImageBitmap(blob, {colorSpaceConversion: 'none',
                                                premultiplyAlpha: 'none'});
  const g = new OffscreenCanvas(w, h).getContext('2d');
  g.drawImage(bitmap, -x, -y);
  const d = g.getImageData(0, 0, w, h).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
  return btoa(s);
})"""

# Device-pixel rectangles of the page's elements, and what the page shows of them.
LAYOUT = """(() => {
  const r = devicePixelRatio;
  const rect = e => { const b = e.getBoundingClientRect();
                      return [b.left * r, b.top * r, b.width * r, b.height * r]; };
  const q = s => document.querySelector(s);
  const button = q('button.button'), canvas = q('canvas.image');
  return {
    ratio: r, form: rect(q('.form')), client: rect(q('.client')), button: rect(button),
    canvas: rect(canvas), bitmap: [canvas.width, canvas.height],
    shown: getComputedStyle(canvas).visibility, title: document.title,
    caption: q('.caption span').textContent, text: button.textContent,
    focused: document.activeElement === button,
    font: getComputedStyle(button).font,
    tahoma: [...document.fonts].some(f => f.family === 'Tahoma' && f.status === 'loaded'),
    isolated: crossOriginIsolated,
    scripts: performance.getEntriesByType('resource').map(e => e.name.split('/').pop()),
  };
})()"""

WHITE = bytes([255, 255, 255, 255])
WIDTH, HEIGHT = 700, 500


def scaled(value, ratio):
    """A setting made for 96 pixels per inch at the page's ratio: halves away from zero."""
    return int(math.floor(value * ratio + 0.5))


class Reference:
    """The native build's table (tests/web/canvas_reference.cpp), fed one action at a time."""

    def __init__(self, program):
        self.folder = tempfile.mkdtemp(prefix='balls-reference-')
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.count = 0

    def click(self, ms):
        self.process.stdin.write(f'click {ms * 1_000_000}\n')
        self.process.stdin.flush()
        words = self.process.stdout.readline().split()
        if not words or words[0] != 'ball':
            raise cdp.Failure(f'the native reference gave no ball: {words}')
        return [int(w) for w in words[1:]]

    def tick(self, n):
        self.process.stdin.write(f'tick {n}\n')

    def bitmap(self):
        self.count += 1
        path = os.path.join(self.folder, f'{self.count}.rgba')
        self.process.stdin.write(f'bitmap {path}\n')
        self.process.stdin.flush()
        if self.process.stdout.readline().strip() != 'written':
            raise cdp.Failure('the native reference wrote no bitmap')
        with open(path, 'rb') as f:
            return f.read()

    def close(self):
        self.process.stdin.close()
        self.process.kill()
        self.process.wait()
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)


def disc(x, y, radius, farbe):
    """The bitmap of one ball on the white table, by the pixel rule of TCanvas::Ellipse: pixel
    (px, py) is the ball's where its centre lies in or on the circle, (2px + 1 - 2x)^2 +
    (2py + 1 - 2y)^2 <= (2 radius)^2 in doubled coordinates."""
    colour = bytes([farbe & 0xFF, farbe >> 8 & 0xFF, farbe >> 16 & 0xFF, 255])
    rows = []
    for py in range(HEIGHT):
        q = 4 * radius * radius - (2 * py + 1 - 2 * y) ** 2
        first, last = WIDTH, -1
        if q >= 0:
            s = math.isqrt(q)
            first, last = max(-((s + 1 - 2 * x) // 2), 0), min((2 * x - 1 + s) // 2, WIDTH - 1)
        n = max(last - first + 1, 0)
        lead = min(first, WIDTH) if n else WIDTH
        rows.append(WHITE * lead + colour * n + WHITE * (WIDTH - lead - n))
    return b''.join(rows)


def differing(a, b):
    return sum(1 for i in range(0, min(len(a), len(b)), 4) if a[i:i + 4] != b[i:i + 4])


class Page:
    """One configuration: a browser at a ratio, the site at a URL."""

    def __init__(self, browser, url):
        self.browser = browser
        self.url = url
        self.hooks = None

    def load(self, manual):
        b = self.browser
        b.send('Page.enable')
        b.send('Runtime.enable')
        if self.hooks:
            b.send('Page.removeScriptToEvaluateOnNewDocument', identifier=self.hooks)
        self.hooks = b.send('Page.addScriptToEvaluateOnNewDocument',
                            source=PAGE_HOOKS.replace('MANUAL', 'true' if manual else 'false'))[
                                'identifier']
        b.events.clear()
        b.send('Page.navigate', url=self.url)
        b.wait_for("document.querySelector('.form') && document.activeElement && "
                   "document.activeElement.matches('button.button') && "
                   "document.fonts.status === 'loaded'",
                   'the page showing its form with the focus on the button')

    def errors(self):
        found = []
        for e in self.browser.events:
            if e.get('method') == 'Runtime.exceptionThrown':
                found.append(e['params']['exceptionDetails'].get('exception', {}).get(
                    'description', e['params']['exceptionDetails']['text']))
            elif (e.get('method') == 'Runtime.consoleAPICalled' and
                  e['params']['type'] == 'error'):
                found.append(' '.join(str(a.get('value', a.get('description')))
                                      for a in e['params']['args']))
        return found

    def canvas(self):
        self.browser.evaluate(NEXT_FRAME)
        return base64.b64decode(self.browser.evaluate(CANVAS_BYTES))

    def shot(self, x, y, w, h):
        png = base64.b64encode(self.browser.screenshot()).decode()
        return base64.b64decode(self.browser.evaluate(
            f'{SHOT_BYTES}({json.dumps(png)}, {x}, {y}, {w}, {h})'))


def check_layout(page, ratio, isolated):
    lay = page.browser.evaluate(LAYOUT)
    s = lambda v: scaled(v, ratio)
    form = [s(340), s(141), s(877), s(675)]
    border, bar = s(1), s(22)
    client = [form[0] + border, form[1] + border + bar, form[2] - 2 * border,
              form[3] - 2 * border - bar]
    expected = {
        'form': form, 'client': client,
        'button': [client[0] + s(760), client[1] + s(16), s(89), s(25)],
        'canvas': [client[0] + 16, client[1] + 16, WIDTH, HEIGHT],
    }
    problems = []
    if abs(lay['ratio'] - ratio) > 1e-9:
        problems.append(f'devicePixelRatio {lay["ratio"]}, not {ratio}')
    for name, want in expected.items():
        got = lay[name]
        if any(abs(g - w) > 0.02 for g, w in zip(got, want)):
            problems.append(f'{name} at {[round(g, 3) for g in got]} device pixels, '
                            f'not {want}')
    if lay['bitmap'] not in ([0, 0], [WIDTH, HEIGHT]):
        problems.append(f'the canvas holds {lay["bitmap"]} pixels')
    for what, got, want in (('title', lay['title'], 'Form1'),
                            ('caption', lay['caption'], 'Form1'),
                            ('button', lay['text'], 'Ball dazu'),
                            ('isolated', lay['isolated'], isolated)):
        if got != want:
            problems.append(f'{what} {got!r}, not {want!r}')
    if not lay['focused']:
        problems.append('the button has not the focus')
    font_px = s(11) / ratio
    if 'Tahoma' not in lay['font'] or f'{font_px:g}px' not in lay['font']:
        problems.append(f'the button\'s font is {lay["font"]!r}, not Tahoma at {font_px:g}px')
    if not lay['tahoma']:
        problems.append('no Tahoma loaded')
    build = 'Project1-threads.js' if isolated else 'Project1.js'
    if build not in lay['scripts'] or ('Project1-threads.wasm' in lay['scripts']) != isolated:
        problems.append(f'the page loaded {lay["scripts"]}, not {build}')
    if problems:
        raise cdp.Failure('; '.join(problems))
    return expected


def check_run(page, reference, ratio, isolated):
    """The deterministic part: the page's clicks and ticks against the native build's."""
    b = page.browser
    places = check_layout(page, ratio, isolated)
    table = places['canvas']
    delays = b.evaluate('__balls.delays()')
    if delays != [10]:
        raise cdp.Failure(f'the page\'s intervals running are of {delays} ms, not one of 10 '
                          '(the floor)')

    # Before the first ball the table's place shows the window's background.
    background = page.shot(places['client'][0] + 2, places['client'][1] + 2, 1, 1)
    shot = page.shot(table[0], table[1], WIDTH, HEIGHT)
    if background == WHITE or shot != background * (WIDTH * HEIGHT):
        raise cdp.Failure('before the first ball the table\'s place does not show the form\'s '
                          f'background alone ({background.hex()})')

    steps = []

    def compare(what):
        want = reference.bitmap()
        got = page.canvas()
        if got != want:
            raise cdp.Failure(f'after {what} the canvas differs from the native build\'s in '
                              f'{differing(got, want)} of {WIDTH * HEIGHT} pixels')
        steps.append(what)
        return got

    def fire(n):
        b.evaluate(f'__balls.fire({n})')
        reference.tick(n)

    def at(ms, action):
        b.evaluate(f'__balls.hold({ms})')
        action()
        b.evaluate('__balls.release()')

    # The first ball, by the mouse: alone on a white table, by the pixel rule.
    button = places['button']
    centre = ((button[0] + button[2] / 2) / ratio, (button[1] + button[3] / 2) / ratio)
    at(1017, lambda: b.click(*centre))
    ball = reference.click(1017)
    first = compare('a click')
    if b.evaluate("[document.querySelector('canvas.image').width, "
                  "document.querySelector('canvas.image').height]") != [WIDTH, HEIGHT]:
        raise cdp.Failure('the canvas\'s backing store is not the 700 x 500 bitmap')
    if first != disc(*ball[:3], ball[5]):
        raise cdp.Failure(f'the first ball {ball} is not drawn by the pixel rule: '
                          f'{differing(first, disc(*ball[:3], ball[5]))} pixels differ')
    if page.shot(table[0], table[1], WIDTH, HEIGHT) != first:
        raise cdp.Failure('the screenshot\'s table is not the bitmap')
    fire(37)
    moved = compare('37 ticks')
    if moved == first and ball[3:5] != [0, 0]:
        raise cdp.Failure('the ball did not move')

    at(2000, lambda: b.key('keyDown', 'Enter'))
    b.key('keyUp', 'Enter')
    reference.click(2000)
    compare('Enter')
    fire(5)
    b.key('keyDown', ' ')
    b.key('keyDown', ' ', repeat=True)
    b.key('keyDown', ' ', repeat=True)
    at(3000, lambda: b.key('keyUp', ' '))
    reference.click(3000)
    compare('Space, held and released')
    fire(11)
    for i, ms in enumerate((4000, 4010, 4020)):
        at(ms, lambda: b.key('keyDown', 'Enter', repeat=i > 0))
        reference.click(ms)
    b.key('keyUp', 'Enter')
    compare('Enter held for two repeats')
    fire(300)
    last = compare('300 ticks')
    if page.shot(table[0], table[1], WIDTH, HEIGHT) != last:
        raise cdp.Failure('the screenshot\'s table is not the bitmap after 300 ticks')
    return steps


def check_live(page, ratio, isolated):
    """A thousand balls on the page's own timer: moving, ticks a second; then the close."""
    b = page.browser
    page.load(manual=False)
    places = check_layout(page, ratio, isolated)
    # A click on the window and Tab leave the focus on its one control.
    client = places['client']
    b.click((client[0] + 8) / ratio, (client[1] + client[3] - 8) / ratio)
    b.key('keyDown', 'Tab')
    b.key('keyUp', 'Tab')
    if not b.evaluate("document.activeElement.matches('button.button')"):
        raise cdp.Failure('a click on the window and Tab took the focus from the button')
    b.evaluate("(() => { const button = document.querySelector('button.button');"
               "for (let i = 0; i < 1000; ++i) { __balls.hold(5000 + i); button.click(); }"
               "__balls.release(); })()")
    time.sleep(1)
    a = page.canvas()
    t0, s0 = b.evaluate('[__balls.ticks, performance.now()]')
    time.sleep(2)
    t1, s1 = b.evaluate('[__balls.ticks, performance.now()]')
    rate = (t1 - t0) * 1000 / (s1 - s0)
    if t1 <= t0 or page.canvas() == a:
        raise cdp.Failure(f'the balls did not move: {t1 - t0} ticks')
    # The window's close box ends the program: the form goes, the timer stops.
    box = b.evaluate("(() => { const r = document.querySelector('.close')"
                     ".getBoundingClientRect(); return [r.left + r.width / 2,"
                     "r.top + r.height / 2]; })()")
    b.click(*box)
    b.wait_for("!document.querySelector('.form')", 'the form gone after its close box')
    # The program ends once the close has returned: the table and its timer go.
    b.wait_for('__balls.delays().length === 0', 'the timer stopped after the close')
    t2 = b.evaluate('__balls.ticks')
    time.sleep(0.2)
    if b.evaluate('__balls.ticks') != t2:
        raise cdp.Failure('the timer ticks on after the close')
    return rate


def check_small_viewport(url):
    """In a viewport smaller than the settings' window but large enough for the table, the
    form is kept within it, as a desktop keeps a window on its screen: moved, then made
    smaller, the table kept whole."""
    with cdp.Browser(1.0, size=(900, 760)) as browser:
        page = Page(browser, url)
        page.load(manual=True)
        lay = browser.evaluate(LAYOUT)
        view = browser.evaluate('[document.documentElement.clientWidth, '
                                'document.documentElement.clientHeight]')
        form, canvas = lay['form'], lay['canvas']
        problems = []
        if form[0] < 0 or form[1] < 0 or form[0] + form[2] > view[0] or form[1] + form[3] > view[1]:
            problems.append(f'form at {form} outside the viewport {view}')
        if canvas[2:] != [WIDTH, HEIGHT] or canvas[0] + WIDTH > form[0] + form[2] or \
                canvas[1] + HEIGHT > form[1] + form[3]:
            problems.append(f'the table at {canvas} not whole in the form at {form}')
        if form == [340, 141, 877, 675]:
            problems.append(f'the form stayed at its settings\' place in the viewport {view}')
        if problems:
            raise cdp.Failure('; '.join(problems))
        return form, view


def check_needs(page):
    """Where WebAssembly or its SIMD is missing, the page's one line instead of the form."""
    b = page.browser
    for what, breaks in (('no SIMD', 'WebAssembly.validate = () => false;'),
                         ('no WebAssembly', 'delete window.WebAssembly;')):
        hooks = b.send('Page.addScriptToEvaluateOnNewDocument', source=breaks)['identifier']
        b.send('Page.navigate', url=page.url)
        line = b.wait_for("document.readyState === 'complete' && "
                          "document.querySelector('.needs')?.textContent", f'a line for {what}')
        if 'WebAssembly' not in line or 'SIMD' not in line or b.evaluate(
                "!!document.querySelector('.form')"):
            raise cdp.Failure(f'with {what} the page says {line!r}')
        b.send('Page.removeScriptToEvaluateOnNewDocument', identifier=hooks)


def start(command, prefix):
    """A server, and its address from the first line it prints. The plain server's log of
    requests is not wanted."""
    plain = 'http.server' in command
    server = subprocess.Popen(command, stdout=subprocess.PIPE, text=True, cwd=ROOT,
                              stderr=subprocess.DEVNULL if plain else None)
    line = server.stdout.readline()
    for word in line.replace('(', ' ').replace(')', ' ').split():
        if word.startswith('http://'):
            return server, word.replace('0.0.0.0', '127.0.0.1').rstrip('/') + '/'
    server.kill()
    raise cdp.Failure(f'{prefix} printed no address: {line!r}')


def screenshot(site, reference, path):
    """The page with some balls, for the README: the plain server, one device pixel each."""
    server, url = start([sys.executable, '-u', '-m', 'http.server', '--bind', '127.0.0.1',
                         '--directory', site, '0'], 'the plain server')
    try:
        with cdp.Browser(1.0, size=(1300, 1000)) as b:
            page = Page(b, url)
            page.load(manual=True)
            for i in range(12):
                b.evaluate(f"__balls.hold({7000 + 37 * i}); "
                           "document.querySelector('button.button').click(); "
                           "__balls.release(); __balls.fire(23)")
            b.evaluate(NEXT_FRAME)
            clip = dict(x=330, y=131, width=897, height=695, scale=1)
            png = b.send('Page.captureScreenshot', format='png', clip=clip)['data']
            with open(path, 'wb') as f:
                f.write(base64.b64decode(png))
    finally:
        server.kill()


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    if len(args) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    site, program = args[0], args[1]
    if '--screenshot' in sys.argv:
        return screenshot(site, program, args[2])
    servers = []
    try:
        servers.append(start(['bash', 'scripts/web.sh', 'serve', '0'], 'web.sh serve'))
        servers.append(start([sys.executable, '-u', '-m', 'http.server', '--bind', '127.0.0.1',
                              '--directory', site, '0'], 'the plain server'))
        passed = failed = 0
        for (server, url), isolated, how in ((servers[0], True, 'web.sh serve, the pool'),
                                             (servers[1], False, 'a plain server, one thread')):
            for ratio in (1.0, 1.5, 2.0):
                name = f'{how}, devicePixelRatio {ratio:g}'
                reference = Reference(program)
                try:
                    with cdp.Browser(ratio) as browser:
                        page = Page(browser, url)
                        page.load(manual=True)
                        steps = check_run(page, reference, ratio, isolated)
                        rate = check_live(page, ratio, isolated)
                        if isolated and ratio == 1.0:
                            check_needs(page)
                        errors = page.errors()
                        if errors:
                            raise cdp.Failure('the page reported: ' + '; '.join(errors[:3]))
                    print(f'-- {name}: places and sizes, the first ball by the pixel rule, the '
                          f'canvas as the native build\'s after {len(steps)} steps and the '
                          f'screenshot as the canvas; 1,000 balls moving at {rate:.1f} ticks/s;'
                          f' closed', flush=True)
                    passed += 1
                except (cdp.Failure, OSError) as failure:
                    print(f'FAIL: {name}: {failure}', flush=True)
                    failed += 1
                finally:
                    reference.close()
        name = 'a window of 900 x 760'
        try:
            form, view = check_small_viewport(servers[1][1])
            print(f'-- {name} ({view[0]} x {view[1]} inside): the form at {form}, within it, the '
                  'table whole', flush=True)
            passed += 1
        except (cdp.Failure, OSError) as failure:
            print(f'FAIL: {name}: {failure}', flush=True)
            failed += 1
        print(f'page: {passed} passed, {failed} failed')
        return 1 if failed else 0
    finally:
        for server, _ in servers:
            server.terminate()
            server.wait()


if __name__ == '__main__':
    sys.exit(main())
