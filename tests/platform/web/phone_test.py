#!/usr/bin/python3
"""The browser build played as on a phone: headless Chromium at 390 x 844
CSS pixels, a device pixel ratio of 3, touch and a phone's user agent. It
plays the tutorial and level 1 with touch swipes, taps NEXT on each success
panel, reloads the page and sees level 2 start from the progress the page
kept, and checks that the player's cube is drawn, in its colour, where the
camera puts it. Exits 77 (skipped) only when Chromium cannot start."""
import argparse
import colorsys
import os
import sys
import time

import devtools
import web_site

PLAYER_HUE = colorsys.rgb_to_hsv(0xF2 / 255, 0xC1 / 255, 0x4E / 255)[0]  # assets/Materials/Player.json


def play_level(page, index, moves, log):
    centre = (devtools.PHONE["width"] / 2, devtools.PHONE["height"] / 2)
    page.wait_for(f"window.ncState && ncState.level === {index} && ncState.takesSwipe", 90,
                  f"level {index} to take a swipe")
    for move in moves:
        page.wait_for("window.ncState && (ncState.takesSwipe || ncState.verdict !== 'playing')", 30,
                      "the board to take the next swipe")
        page.swipe(centre, move)
    button = page.wait_for("window.ncState && ncState.verdict === 'won' && ncState.endButton", 30,
                           f"level {index}'s success panel")
    log(f"level {index} won with {moves}; tapping NEXT at {button[0]:.0f}, {button[1]:.0f}")
    page.tap(button)


def looks_like_player(pixel):
    hue, saturation, value = colorsys.rgb_to_hsv(*(c / 255 for c in pixel))
    distance = min(abs(hue - PLAYER_HUE), 1 - abs(hue - PLAYER_HUE))
    return distance < 20 / 360 and saturation > 0.35 and value > 0.3


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--screenshot", help="also save the phone-sized page here")
    args = parser.parse_args()
    log = lambda text: print(f"phone_test: {text}", flush=True)
    levels = web_site.shipped_solutions(args.checker, args.assets)
    with web_site.phone_page(args.site) as (server, page):
        page.navigate(server.url)
        ratio = page.wait_for("window.devicePixelRatio", 30)
        assert ratio == 3, f"devicePixelRatio is {ratio}, not 3"
        size = page.wait_for("window.ncState && [document.getElementById('canvas').width, document.getElementById('canvas').height]", 90)
        assert size == [1170, 2532], f"the canvas draws {size}, not 390 x 844 at a pixel ratio of 3"
        for index in (0, 1):
            play_level(page, index, levels[index][2], log)
        page.wait_for("window.ncState && ncState.level === 2 && ncState.takesSwipe", 60, "level 2 after NEXT")
        # What a player does: the progress is saved while level 2 waits.
        time.sleep(1.5)
        page.reload()
        page.wait_for("window.ncState && ncState.loads >= 1 && ncState.takesSwipe", 90, "the game after a reload")
        state = page.state()
        assert state["level"] == 2, f"after the reload level {state['level']} started, not level 2"
        log("after the reload level 2 started")
        # A phone with a keyboard: R restarts the level, as on the desktop.
        page.press_key("KeyR", "r")
        page.wait_for(f"window.ncState && ncState.loads > {state['loads']} && ncState.level === 2 && ncState.takesSwipe",
                      60, "R to restart level 2")
        log("R restarted level 2")
        state = page.state()
        problems = [line for line in page.console if "BrowserStorage" in line or "exception" in line]
        assert not problems, f"the page reported: {problems}"
        if args.screenshot:
            with open(args.screenshot, "wb") as out:
                out.write(page.screenshot())
        x, y = state["player"]
        half = 10
        clip = {"x": x - half, "y": y - half, "width": 2 * half, "height": 2 * half, "scale": 1}
        data = page.send("Page.captureScreenshot", {"format": "png", "clip": clip})["data"]
        width, height, rows = devtools.decode_png(devtools.base64.b64decode(data))
        pixels = [pixel for row in rows for pixel in row]
        share = sum(looks_like_player(p) for p in pixels) / len(pixels)
        log(f"player at {x:.0f}, {y:.0f} CSS px: {share:.0%} of {width}x{height} pixels in the player's colour")
        assert share > 0.5, f"the player's colour covers only {share:.0%} around {x:.0f}, {y:.0f}"
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
