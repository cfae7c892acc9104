"""The browser build's folder served on a free port of 127.0.0.1, a phone-sized
page of a headless Chromium showing it, and the shipped levels' shortest
solutions from the desktop's level checker."""
import contextlib
import os
import re
import subprocess
import sys

import devtools

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


class Server:
    def __init__(self, site):
        if not os.path.exists(os.path.join(site, "numbercubes.wasm")):
            raise FileNotFoundError(f"{site} holds no browser build (the Web.Build test makes it)")
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "web_serve.py"), "--root", site, "--port", "0", "--quiet"],
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.match(r"serving (http://\S+)", line)
        if not match:
            self.close()
            raise RuntimeError(f"the web server did not start: {line!r}")
        self.url = match.group(1)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


@contextlib.contextmanager
def phone_page(site):
    """Serves the site and yields (server, page): a new page of a headless
    Chromium set up as a phone. Where Chromium cannot start, prints why and
    raises SystemExit with SKIP, so the test is skipped."""
    with Server(site) as server:
        try:
            browser = devtools.Chromium()
        except devtools.CannotStart as error:
            print(f"SKIPPED: Chromium cannot start here: {error}", flush=True)
            raise SystemExit(SKIP)
        with browser:
            page = browser.new_page()
            page.emulate_phone()
            yield server, page


def shipped_solutions(checker, assets):
    """[(database index, level name, moves)] in database order."""
    output = subprocess.run([checker, "--assets", assets], check=True, capture_output=True, text=True).stdout
    levels = []
    for line in output.splitlines():
        match = re.match(r'^\S+ "(.*)": ([RLUD]+) \(', line)
        if match:
            levels.append((len(levels), match.group(1), match.group(2)))
    if not levels:
        raise RuntimeError(f"the level checker listed no solutions:\n{output}")
    return levels


OUTCOME = re.compile(r"^(won|lost|playing) \S+ \(level ")


def outcome_line(lines):
    found = [line for line in lines if OUTCOME.match(line)]
    return found[-1] if found else None
