#!/usr/bin/python3
"""The same rules in the browser as on the desktop: every shipped level's
shortest solution, given as the page's ?level=I&moves=SEQ, prints the same
outcome line in the browser's console as the desktop's command line
(--headless --level I --moves SEQ). Exits 77 (skipped) only when Chromium
cannot start."""
import argparse
import subprocess
import sys
import tempfile

import web_site


def desktop_outcome(program, assets, index, moves):
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([program, "--headless", "--quiet", "--assets", assets, "--prefs", f"{folder}/prefs.json",
                              "--level", str(index), "--moves", moves], capture_output=True, text=True, timeout=300)
    return web_site.outcome_line(run.stdout.splitlines())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--assets", required=True)
    args = parser.parse_args()
    levels = web_site.shipped_solutions(args.checker, args.assets)
    failures = []
    with web_site.phone_page(args.site) as (server, page):
        for index, name, moves in levels:
            expected = desktop_outcome(args.program, args.assets, index, moves)
            page.navigate(f"{server.url}?level={index}&moves={moves}")
            page.wait_for("window.ncExitStatus !== undefined", 180, f"level {index}'s moves to be played")
            got = web_site.outcome_line(page.console)
            verdict = "same" if got == expected else "DIFFERENT"
            print(f"levels_test: {index} {name!r} {moves}: desktop {expected!r}, browser {got!r}: {verdict}",
                  flush=True)
            if got != expected or expected is None:
                failures.append(index)
    if failures:
        print(f"levels_test: the browser and the desktop differ on levels {failures}")
        return 1
    print(f"levels_test: all {len(levels)} levels give the desktop's outcome line")
    return 0


if __name__ == "__main__":
    sys.exit(main())
