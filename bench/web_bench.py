"""The tick in headless Chromium, for bench/web.sh: the one-core tick timer (tick_one_core) run
in a page, and the live page's ticks a second with a given number of balls.

usage: web_bench.py tick URL CPUS      prints tick_one_core's table, run in a page
       web_bench.py live URL CPUS BALLS  prints the page's ticks a second with BALLS balls
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import cdp  # noqa: E402

# The page's intervals counted, and performance.now held while the balls are added, so that
# each click makes a ball of its own.
HOOKS = """
(() => {
  const now = performance.now.bind(performance);
  let held = null;
  performance.now = () => held === null ? now() : held;
  window.__balls = {ticks: 0, hold(ms) { held = ms; }, release() { held = null; }};
  const setInterval = window.setInterval;
  window.setInterval = (f, delay) => setInterval(() => { ++__balls.ticks; f(); }, delay);
})();
"""


def tick(url, cpus):
    with cdp.Browser(1, cpus=cpus) as b:
        b.send('Runtime.enable')
        # A page of the site's origin without the program, which then loads the timer.
        b.send('Page.navigate', url=url + 'no-such-page')
        b.wait_for("document.readyState === 'complete'", 'a page')
        b.evaluate("(() => { const s = document.createElement('script');"
                   "s.src = 'tick_one_core.js'; document.body.append(s); })()")
        lines = []
        deadline = time.monotonic() + 600
        while time.monotonic() < deadline:
            message = b.socket.recv()
            if '"Runtime.consoleAPICalled"' not in message:
                continue
            import json
            event = json.loads(message)
            text = ' '.join(str(a.get('value', '')) for a in event['params']['args'])
            lines.append(text)
            if text.startswith('| 10000 | one core simulation'):
                return '\n'.join(lines)
        raise cdp.Failure('the tick timer did not finish: ' + '\n'.join(lines))


def live(url, cpus, balls):
    with cdp.Browser(1, cpus=cpus) as b:
        b.send('Page.enable')
        b.send('Page.addScriptToEvaluateOnNewDocument', source=HOOKS)
        b.send('Page.navigate', url=url)
        b.wait_for("!!document.querySelector('button.button')", 'the page')
        b.evaluate("(() => { const button = document.querySelector('button.button');"
                   f"for (let i = 0; i < {balls}; ++i) {{ __balls.hold(5000 + i); button.click(); }}"
                   "__balls.release(); })()")
        time.sleep(2)
        t0, s0 = b.evaluate('[__balls.ticks, performance.now()]')
        time.sleep(5)
        t1, s1 = b.evaluate('[__balls.ticks, performance.now()]')
        threads = b.evaluate('crossOriginIsolated')
        return (f'{balls} balls, {"the pool" if threads else "one thread"}, '
                f'{b.evaluate("navigator.hardwareConcurrency")} cores ({cpus}): '
                f'{(t1 - t0) * 1000 / (s1 - s0):.1f} ticks/s')


if __name__ == '__main__':
    if sys.argv[1] == 'tick':
        print(tick(sys.argv[2], sys.argv[3]))
    else:
        print(live(sys.argv[2], sys.argv[3], int(sys.argv[4])))
