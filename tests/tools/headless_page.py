"""Headless Chromium driven through its DevTools protocol on a pipe (--remote-debugging-pipe),
for the chart page's test and benchmark: open a page at a window width, evaluate script in it,
drive the mouse, and collect every console message and uncaught error the page gives."""

import json
import os
import select
import shutil
import subprocess
import tempfile
import time


class PageError(Exception):
    pass


class Browser:
    def __init__(self, chromium="chromium"):
        self.profile = tempfile.mkdtemp(prefix="chart-page-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-quic",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--remote-debugging-pipe",
                 "--user-data-dir=" + self.profile, "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")

        # The browser reads commands from descriptor 3 and writes answers to descriptor 4.
        # Copies first, so that neither end is overwritten by the other's move; the pipes' own
        # descriptors close on exec.
        def descriptors():
            reading, writing = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen([chromium] + flags, preexec_fn=descriptors,
                                        close_fds=False, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self._events = []
        self.messages = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target,
                                 flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable", session=True)

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._from_browser], [], [], left)[0]:
                raise PageError("no answer from chromium in time")
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise PageError("chromium closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def _note(self, message):
        method = message.get("method", "")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            texts = [str(a.get("value", a.get("description", ""))) for a in params["args"]]
            self.messages.append("console." + params["type"] + ": " + " ".join(texts))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.messages.append("uncaught: " + details.get("exception", {}).get(
                "description", details.get("text", "")))
        elif method == "Log.entryAdded":
            self.messages.append("log." + params["entry"]["level"] + ": " +
                                 params["entry"]["text"])
        else:
            self._events.append(message)

    def call(self, method, session=False, timeout=60, **params):
        self._next_id += 1
        request = {"id": self._next_id, "method": method, "params": params}
        if session:
            request["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(request).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self._next_id:
                if "error" in message:
                    raise PageError(method + ": " + message["error"]["message"])
                return message.get("result", {})
            self._note(message)

    def wait_for(self, method, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            for k, event in enumerate(self._events):
                if event.get("method") == method:
                    del self._events[k]
                    return event.get("params", {})
            self._note(self._read_message(deadline))

    def open(self, path, width, height=1000):
        """Loads a file at a window size and waits for its load event."""
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=width,
                  height=height, deviceScaleFactor=1, mobile=False)
        self._events.clear()
        self.call("Page.navigate", session=True, url="file://" + os.path.abspath(path))
        self.wait_for("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", session=True, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise PageError(expression + ": " + json.dumps(result["exceptionDetails"]))
        return result["result"].get("value")

    def drag(self, x1, y, x2, shift=False):
        """Presses the left button at (x1, y), moves to (x2, y) in steps and lets go; returns
        the milliseconds the browser took to handle the release, which ends a zoom or a pan."""
        modifiers = 8 if shift else 0
        self.call("Input.dispatchMouseEvent", session=True, type="mouseMoved", x=x1, y=y,
                  modifiers=modifiers)
        self.call("Input.dispatchMouseEvent", session=True, type="mousePressed", x=x1, y=y,
                  button="left", clickCount=1, modifiers=modifiers)
        for k in range(1, 6):
            self.call("Input.dispatchMouseEvent", session=True, type="mouseMoved",
                      x=x1 + (x2 - x1) * k / 5, y=y, button="left", buttons=1,
                      modifiers=modifiers)
        began = time.monotonic()
        self.call("Input.dispatchMouseEvent", session=True, type="mouseReleased", x=x2, y=y,
                  button="left", clickCount=1, modifiers=modifiers)
        return (time.monotonic() - began) * 1000

    def hover(self, x, y):
        self.call("Input.dispatchMouseEvent", session=True, type="mouseMoved", x=x, y=y)
