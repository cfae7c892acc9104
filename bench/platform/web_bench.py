#!/usr/bin/python3
"""The browser build beside the desktop build on this machine, printed as a
Markdown table by ./scripts/bench (measurements, not tests):
- navigation to the first drawn frame in headless Chromium (a phone's
  390 x 844 at a pixel ratio of 3, SwiftShader's software WebGL 2), beside
  the desktop program's start-up to its first frame (SDL's offscreen driver,
  Mesa's software GL, measured as the whole run of --frames 1);
- the mean host frame (update and drawing) of the shipped first level in the
  browser, over 120 frames;
- the download: the program, its data and the page, raw and gzipped.
Goals: under 2 MB gzipped, the first frame within twice the desktop's start-up.

    web_bench.py --site build/web/site --program build/bench/src/app/numbercubes --assets assets
"""
import argparse
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "platform", "web"))
import devtools  # noqa: E402
import web_site  # noqa: E402

ROUNDS = 3


def desktop_start_ms(program, assets):
    times = []
    environment = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
    for _ in range(ROUNDS):
        with tempfile.TemporaryDirectory() as folder:
            start = time.monotonic()
            subprocess.run([program, "--frames", "1", "--quiet", "--assets", assets, "--prefs", f"{folder}/p.json"],
                           check=True, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times.append((time.monotonic() - start) * 1000)
    return statistics.median(times)


def browser_rows(site):
    first, frame = [], []
    with web_site.Server(site) as server, devtools.Chromium() as browser:
        for _ in range(ROUNDS):
            page = browser.new_page()
            page.emulate_phone()
            page.navigate(f"{server.url}?level=1")
            first.append(page.wait_for("window.ncFirstFrameAt", 120, "the first frame"))
            page.wait_for("window.ncState && ncState.takesSwipe", 120, "the level")
            page.evaluate("window.ncFrameMs = undefined")
            frame.append(page.wait_for("window.ncFrameMs", 120, "120 frames of the level"))
            page.send("Page.close")
    return statistics.median(first), statistics.median(frame)


def size_rows(site):
    groups = {
        "program (numbercubes.wasm, numbercubes.js)": ["numbercubes.wasm", "numbercubes.js"],
        "data (assets and font, numbercubes.data)": ["numbercubes.data"],
        "page (index.html, manifest, service worker, icons)": ["index.html", "manifest.webmanifest",
                                                               "service-worker.js", "icon-192.png", "icon-512.png"],
    }
    rows, total_raw, total_gzip = [], 0, 0
    for name, files in groups.items():
        raw = gz = 0
        for file in files:
            data = open(os.path.join(site, file), "rb").read()
            raw += len(data)
            gz += len(gzip.compress(data, 9))
        rows.append((name, raw, gz))
        total_raw += raw
        total_gzip += gz
    rows.append(("the whole download", total_raw, total_gzip))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--assets", required=True)
    args = parser.parse_args()
    print("| browser build | measured | beside it |")
    print("|---|---|---|")
    desktop = desktop_start_ms(args.program, args.assets)
    try:
        first, frame = browser_rows(args.site)
        print(f"| navigation to the first drawn frame (headless Chromium, phone, SwiftShader) | {first:.0f} ms | "
              f"desktop start-up to its first frame {desktop:.0f} ms (x{first / desktop:.2f}; goal under x2) |")
        print(f"| a frame of the shipped level 1 in the browser (update and drawing) | {frame:.2f} ms | "
              f"the desktop's rows above (headless frame, 200-cube drawing) |")
    except devtools.CannotStart as error:
        print(f"| the browser rows | skipped: Chromium cannot start ({error}) | |")
    for name, raw, gz in size_rows(args.site):
        goal = " (goal under 2 MB)" if name == "the whole download" else ""
        print(f"| download: {name} | {gz / 1024:.0f} KiB gzipped{goal} | {raw / 1024:.0f} KiB raw |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
