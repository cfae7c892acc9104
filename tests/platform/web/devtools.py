"""Debian's Chromium, headless, driven over the DevTools protocol (Debian's
python3-websocket), for the browser build's tests and benchmarks."""
import base64
import json
import os
import queue
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

import websocket

# A phone: 390 x 844 CSS pixels at a device pixel ratio of 3, with touch.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
PHONE_USER_AGENT = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
                    "Chrome/120.0.0.0 Mobile Safari/537.36")


# A test ended from outside (ctest's timeout) still closes its browser.
signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))


class CannotStart(Exception):
    """Chromium did not start (no browser, or it cannot run here)."""


class ProtocolError(Exception):
    pass


class Chromium:
    """One headless Chromium with a fresh profile, killed on close."""

    def __init__(self, executable="/usr/bin/chromium", start_timeout=60.0):
        if not os.path.exists(executable):
            raise CannotStart(f"{executable} is missing (install the Debian package chromium)")
        self.profile = tempfile.mkdtemp(prefix="nc-chromium-")
        arguments = [executable, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                     "--remote-debugging-port=0", f"--user-data-dir={self.profile}", "--no-first-run",
                     "--no-default-browser-check", "--disable-background-networking", "--disable-extensions",
                     "--mute-audio", "--window-size=390,844", "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        try:
            self.process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.PIPE, text=True)
        except OSError as error:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise CannotStart(str(error))
        self.stderr_lines = []
        found = queue.Queue()

        def drain():
            for line in self.process.stderr:
                self.stderr_lines.append(line.rstrip())
                match = re.search(r"DevTools listening on (ws://\S+)", line)
                if match:
                    found.put(match.group(1))
            found.put(None)

        threading.Thread(target=drain, daemon=True).start()
        try:
            url = found.get(timeout=start_timeout)
        except queue.Empty:
            url = None
        if not url:
            self.close()
            tail = "\n".join(self.stderr_lines[-15:])
            raise CannotStart(f"no DevTools address within {start_timeout:.0f} s:\n{tail}")
        self.connection = Connection(url)

    def new_page(self):
        target = self.connection.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.connection.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self.connection, session, target)

    def close(self):
        connection = getattr(self, "connection", None)
        if connection:
            connection.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Connection:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=None, enable_multithread=True, suppress_origin=True)
        self.next_id = 0
        self.lock = threading.Lock()
        self.pending = {}
        self.listeners = []
        self.closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while not self.closed:
            try:
                message = json.loads(self.ws.recv())
            except Exception:
                break
            if "id" in message:
                slot = self.pending.pop(message["id"], None)
                if slot:
                    slot.put(message)
            else:
                for listener in list(self.listeners):
                    listener(message)
        for slot in list(self.pending.values()):
            slot.put({"error": {"message": "the browser went away"}})

    def send(self, method, params=None, session=None, timeout=60.0):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        slot = queue.Queue()
        self.pending[ident] = slot
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        try:
            reply = slot.get(timeout=timeout)
        except queue.Empty:
            raise ProtocolError(f"{method}: no answer within {timeout:.0f} s")
        if "error" in reply:
            raise ProtocolError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def close(self):
        self.closed = True
        try:
            self.ws.close()
        except Exception:
            pass


class Page:
    """One tab: its console lines, scripts, touches and screenshots."""

    def __init__(self, connection, session, target):
        self.connection = connection
        self.session = session
        self.target = target
        self.console = []
        self.events = []
        connection.listeners.append(self._on_event)
        self.send("Runtime.enable")
        self.send("Page.enable")

    def _on_event(self, message):
        if message.get("sessionId") != self.session:
            return
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(arg.get("value", arg.get("description", ""))) for arg in params.get("args", []))
            self.console.append(text)
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.console.append("exception: " + str(details.get("exception", {}).get("description", details.get("text"))))
        self.events.append((time.monotonic(), method, params))

    def send(self, method, params=None, timeout=60.0):
        return self.connection.send(method, params, self.session, timeout)

    def emulate_phone(self):
        self.send("Emulation.setDeviceMetricsOverride", PHONE)
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.send("Emulation.setUserAgentOverride", {"userAgent": PHONE_USER_AGENT, "platform": "Android"})

    def navigate(self, url):
        """Opens `url` and returns once the new document is there."""
        self.evaluate("window.ncOldDocument = true")
        self.console.clear()
        self.send("Page.navigate", {"url": url})
        self.wait_for("!window.ncOldDocument", 60, f"the navigation to {url}")

    def reload(self):
        self.evaluate("window.ncOldDocument = true")
        self.console.clear()
        self.send("Page.reload", {"ignoreCache": False})
        self.wait_for("!window.ncOldDocument", 60, "the reload")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=60.0, what=None):
        """Polls a script until it gives a truthy value; returns the value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                tail = "\n  ".join(self.console[-20:])
                raise TimeoutError(f"waited {timeout:.0f} s for {what or expression}; the console said:\n  {tail}")
            time.sleep(0.05)

    def state(self):
        return self.evaluate("window.ncState || null")

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def swipe(self, start, direction, length=120.0, steps=6):
        """A finger's swipe in CSS pixels; direction is 'R', 'L', 'U' or 'D'."""
        dx, dy = {"R": (1, 0), "L": (-1, 0), "U": (0, -1), "D": (0, 1)}[direction]
        x, y = start
        self.touch("touchStart", x, y)
        for step in range(1, steps + 1):
            time.sleep(0.02)
            self.touch("touchMove", x + dx * length * step / steps, y + dy * length * step / steps)
        time.sleep(0.02)
        self.touch("touchEnd", x + dx * length, y + dy * length)

    def tap(self, at):
        self.touch("touchStart", at[0], at[1])
        time.sleep(0.05)
        self.touch("touchEnd", at[0], at[1])

    def press_key(self, code, key):
        """A key pressed and let go; code names its place (KeyR), key what it types (r)."""
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "code": code, "key": key})

    def screenshot(self):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        return base64.b64decode(data)


def decode_png(data):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, "only 8-bit RGB(A), not interlaced"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, [[tuple(row[x * channels:x * channels + 3]) for x in range(width)] for row in rows]
