#!/usr/bin/env python3
"""The browser build in headless Chromium, driven over its DevTools protocol (scripts/test-web).

Cases: the title equals the desktop software renderer's title of the same seed and frame; taps
reach the sea and a shot costs its price; a reload keeps the gold (IndexedDB); with the game's
server down the page still plays; with it up (CORS for the page's origin) its answers arrive.
Figures: download size, time to the title, frames a second in the sea. Screenshots go to
OUT (default build-web/test)."""
import gzip
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import cdp  # noqa: E402
import png  # noqa: E402

SITE = os.environ.get("SEABRISK_WEB_SITE", os.path.join(ROOT, "build-web", "site"))
NATIVE = os.environ.get("SEABRISK_NATIVE_BUILD", os.path.join(ROOT, "build"))
OUT = os.environ.get("SEABRISK_WEB_TEST_OUT", os.path.join(ROOT, "build-web", "test"))
SEED = 7
TITLE_FRAMES = 250          # 10 s of the game's clock: the first loading done, the title faded in
TITLE_LEVEL = 24            # a pixel counts as off when a channel differs by more than this
TITLE_MAX_OFF = 0.04        # WebGL and the software renderer differ on 2.8 % of pixels (edges); another seed: 6.5 %
STATE = "JSON.parse(UTF8ToString(Module._seabrisk_state()))"
DEVICE_ID = "Module.FS.readFile('/save/device_id', {encoding: 'utf8'})"
READY = "typeof Module !== 'undefined' && Module.calledRun && Module._seabrisk_state"

figures = {}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return
        time.sleep(0.05)
    raise TimeoutError(f"nothing listens on {port}")


class Page:
    """One browser with a fresh profile (so a fresh IndexedDB) on the served page."""

    def __init__(self, base, width=800, height=480, flags=()):
        self.base = base
        self.b = cdp.Browser(width, height, flags)

    def state(self):
        return self.b.evaluate(STATE)

    def open(self, query):
        self.b.navigate(f"{self.base}/?{query}")

    def wait_screen(self, names, timeout=120):
        names = [names] if isinstance(names, str) else names
        cond = " || ".join(f"s.screen === '{n}'" for n in names)
        return self.b.wait_for(f"{READY} && (s = {STATE}, {cond}) && s", timeout, what=" or ".join(names))

    def first_gold_change(self, before, timeout=5):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            s = self.state()
            if s["gold"] != before:
                return s["gold"]
            time.sleep(0.02)
        return before

    def to_scene_select(self):
        self.wait_screen(["kTitleFade", "kTitle"])
        time.sleep(3.5)  # the title's fade
        self.b.tap(400, 338)  # start (design 400, 142; the window's y runs down)
        self.wait_screen("kSceneSelect", 30)
        time.sleep(2.5)

    def to_sea(self, from_title=True):
        """Title, start, the first sea scene (tapped with a finger), its loading, the play."""
        if from_title:
            self.to_scene_select()
        self.b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        self.b.touch(152, 154)  # the first sea scene's icon (design 152, 326)
        self.b.call("Emulation.setTouchEmulationEnabled", enabled=False)
        s = self.b.wait_for(f"{READY} && (s = {STATE}, s.screen === 'kPlay' && s.fish > 0) && s", 120,
                            what="the sea with fish")
        time.sleep(1.5)
        return s

    def fire(self, x=520, y=180):
        """One tap on the sea; returns (gold before, first gold after, multiplier)."""
        s = self.state()
        self.b.tap(x, y)
        return s["gold"], self.first_gold_change(s["gold"]), s["multiplier"]

    def http_failures(self):
        return [l for l in self.b.console_lines() if l.startswith("http [")]

    def close(self):
        self.b.close()


def case_title(base):
    ref = os.path.join(OUT, "title_desktop.png")
    shot = os.path.join(OUT, "title_web.png")
    with tempfile.TemporaryDirectory() as d:
        env = {**os.environ, "SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "dummy",
               "XDG_CONFIG_HOME": d + "/config", "XDG_DATA_HOME": d + "/data"}
        subprocess.run([os.path.join(NATIVE, "host/desktop/seabrisk"), "--headless", "--seed", str(SEED),
                        "--frames", str(TITLE_FRAMES), "--screenshot", ref, "--data-dir", d + "/data"],
                       check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    p = Page(base)
    try:
        p.open(f"seed={SEED}&frames={TITLE_FRAMES}")
        p.b.wait_for(f"{READY} && {STATE}.frames >= {TITLE_FRAMES}", 120, what=f"{TITLE_FRAMES} frames")
        time.sleep(0.3)
        p.b.screenshot(shot)
    finally:
        p.close()
    off = png.differing_share(shot, ref, TITLE_LEVEL)
    figures["title: pixels off by more than %d levels" % TITLE_LEVEL] = "%.2f %%" % (100 * off)
    assert off <= TITLE_MAX_OFF, f"{100 * off:.2f} % of the pixels differ (at most {100 * TITLE_MAX_OFF:.0f} %)"


def case_play_reload_and_server(base, server_url):
    p = Page(base)
    try:
        t0 = time.monotonic()
        p.open(f"seed={SEED}&server={server_url}")
        p.wait_screen(["kTitleFade", "kTitle"])
        figures["time from opening the page to the title"] = "%.1f s" % (time.monotonic() - t0)
        # The server's login answer opens the daily reward; its claim is a signed request.
        p.to_scene_select()
        p.b.screenshot(os.path.join(OUT, "daily_reward.png"))
        gold = p.state()["gold"]
        p.b.tap(190, 171)  # the first day (design 190, 309)
        p.b.wait_for(f"{STATE}.gold === {gold + 500}", 15, what="the first day's 500 gold from the server")
        time.sleep(1)
        p.b.screenshot(os.path.join(OUT, "daily_reward_claimed.png"))
        p.b.tap(400, 323)  # the answer's confirm button closes the panel
        time.sleep(1.5)
        p.to_sea(from_title=False)
        p.b.screenshot(os.path.join(OUT, "sea.png"))
        before, after, multiplier = p.fire()
        assert multiplier and multiplier > 0, f"no cannon multiplier: {multiplier}"
        assert after == before - multiplier, f"gold {before} -> {after}, the shot costs {multiplier}"
        time.sleep(0.5)
        p.b.screenshot(os.path.join(OUT, "sea_fired.png"))

        # The record's save point comes every 3 s; each save is copied out to IndexedDB.
        time.sleep(5)
        gold = p.state()["gold"]
        kept = p.b.evaluate("Module.seabriskKept")
        p.b.wait_for(f"Module.seabriskKept > {kept}", 15, what="the save copied to IndexedDB")
        assert p.state()["gold"] == gold, "the gold changed while waiting for the save"
        device = p.b.evaluate(DEVICE_ID)
        assert len(device.strip()) == 32, f"device id {device!r}"
        p.b.reload()
        s = p.wait_screen(["kTitleFade", "kTitle"])
        assert s["gold"] == gold, f"after the reload the gold is {s['gold']}, before it was {gold}"
        assert p.b.evaluate(DEVICE_ID) == device, "the device id changed with the reload"
        assert gold != 200, "the gold after the reload is the new player's: nothing was played"
        failures = p.http_failures()
        assert not failures, "the server was up, yet: " + "; ".join(failures[:3])
    finally:
        p.close()


def case_server_down(base):
    closed = free_port()
    p = Page(base)
    try:
        p.open(f"seed={SEED}&server=http://127.0.0.1:{closed}/")
        p.to_sea()
        before, after, multiplier = p.fire()
        assert after == before - multiplier, f"gold {before} -> {after}, the shot costs {multiplier}"
        assert any("no answer" in l for l in p.http_failures()), "the page never tried the server"
    finally:
        p.close()


def case_host_bridge(base, natives):
    """The browser's side of the host bridge: the update dialog's link opens in a new tab, the
    customer-service panel's copy reaches the clipboard."""
    web_port = int(base.rsplit(":", 1)[1])
    data = tempfile.mkdtemp(prefix="seabrisk-web-bridge-")
    link = f"{base}/update-check.html"
    with open(os.path.join(data, "seabrisk-server.conf"), "w") as f:
        f.write(f"[Version]\nNEWEST_VERSION = 99.0.0\nFORCED = 0\nNOTICE = update\nDOWNLOAD_URL = {link}\n")
    api_port = free_port()
    api = subprocess.Popen([os.path.join(natives, "server/seabrisk-server"), "--port", str(api_port), "--quiet",
                            "--data-dir", data, "--cors-origin", f"http://127.0.0.1:{web_port}"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    qq = None
    for line in open(os.path.join(NATIVE, "Resources", "settings.conf"), encoding="utf-8"):
        if line.split("=")[0].strip() == "QQ":
            qq = line.split("=", 1)[1].strip()
    p = Page(base)
    try:
        wait_port(api_port)
        p.b.call("Target.setDiscoverTargets", discover=True)
        p.b.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
                 origin=base)
        p.b.call("Emulation.setFocusEmulationEnabled", enabled=True)
        p.open(f"seed={SEED}&server=http://127.0.0.1:{api_port}/")
        p.wait_screen(["kTitleFade", "kTitle"])
        time.sleep(3.5)
        p.b.screenshot(os.path.join(OUT, "update_dialog.png"))
        p.b.tap(300, 318)  # the dialog's update button
        deadline = time.monotonic() + 10
        opened = []
        while time.monotonic() < deadline and link not in opened:
            p.b.evaluate("1")  # reads the events that came meanwhile
            opened = [m["params"]["targetInfo"]["url"] for m in p.b.events
                      if m.get("method") in ("Target.targetCreated", "Target.targetInfoChanged")]
            time.sleep(0.1)
        assert link in opened, f"no tab opened on {link} (tabs: {opened})"
        assert not [l for l in p.b.console_lines() if "could not open" in l], "the opened tab was reported as blocked"

        p.b.tap(312, 440)  # customer service (design 312, 40)
        time.sleep(1.5)
        p.b.screenshot(os.path.join(OUT, "customer_service.png"))
        p.b.tap(370, 150)  # the first row's copy button (design 370, 330)
        got = p.b.wait_for(f"navigator.clipboard.readText().then(t => t === {json.dumps(qq)} && t)", 10,
                           what="the copied contact on the clipboard")
        assert got == qq
    finally:
        p.close()
        api.terminate()
        api.wait()
        subprocess.run(["rm", "-rf", data])


def case_page(base):
    """The page around the game: the canvas scaled to the window keeping its shape (and taps
    landing where they are drawn), the loading bar, and a plain message where WebGL is missing."""
    p = Page(base, 1200, 900)
    try:
        p.open(f"seed={SEED}")
        p.wait_screen(["kTitleFade", "kTitle"])
        rect = p.b.evaluate("(r => [r.left, r.top, r.width, r.height])(document.getElementById('canvas')"
                            ".getBoundingClientRect())")
        assert [round(v) for v in rect] == [0, 90, 1200, 720], f"the canvas sits at {rect}"
        time.sleep(3.5)
        p.b.screenshot(os.path.join(OUT, "page_scaled.png"))
        p.b.tap(400 * 1.5, 90 + 338 * 1.5)  # the start button, scaled
        p.wait_screen("kSceneSelect", 30)
    finally:
        p.close()
    # A slow line: the bar shows the data arriving, then goes when the game starts.
    p = Page(base)
    try:
        p.b.call("Network.enable")
        p.b.call("Network.emulateNetworkConditions", offline=False, latency=20,
                 downloadThroughput=8e6, uploadThroughput=1e6)
        p.open(f"seed={SEED}")
        seen = p.b.wait_for("(w => w > 0 && w < 100 && w)(parseFloat(document.getElementById('fill').style.width))",
                            20, poll=0.05, what="the loading bar part-way")
        p.b.screenshot(os.path.join(OUT, "page_loading.png"))
        p.wait_screen(["kTitleFade", "kTitle"], 60)
        assert p.b.evaluate("document.getElementById('panel').classList.contains('hidden')"), "the bar stayed"
        assert 0 < seen < 100
    finally:
        p.close()
    p = Page(base, flags=("--disable-webgl", "--disable-3d-apis"))
    try:
        p.open(f"seed={SEED}")
        text = p.b.wait_for("(m => !document.getElementById('panel').classList.contains('hidden') && "
                            "/needs WebGL/.test(m.textContent) && m.textContent)(document.getElementById('message'))",
                            30, what="the message that WebGL is missing")
        p.b.screenshot(os.path.join(OUT, "page_without_webgl.png"))
        assert p.b.evaluate("typeof Module._seabrisk_state") == "undefined", "the game started anyway"
        assert "WebGL" in text
    finally:
        p.close()


def case_frames_a_second(base):
    """Frames a second in the sea: at the game's own pace (25 a second at most), and stepped
    as fast as the browser draws (one game frame per animation frame, 60 a second at most);
    beside them the time of a frame on the page's thread (logic and drawing calls)."""
    for query, label, fill in ((f"seed={SEED}", "at the game's pace", 20),
                               (f"seed={SEED}&frames=100000000", "stepped, one frame per animation frame", 40)):
        p = Page(base)
        try:
            p.open(query)
            p.to_sea()
            time.sleep(fill)  # the sea fills
            a, ta = p.state(), time.monotonic()
            times, fish = [], []
            while time.monotonic() < ta + 10:
                s = p.state()
                times.append(s["frameMs"])
                fish.append(s["fish"])
                time.sleep(0.1)
            b, tb = p.state(), time.monotonic()
            fps = (b["frames"] - a["frames"]) / (tb - ta)
            times.sort()
            figures[f"frames a second in the sea, {label}"] = (
                "%.1f (%d to %d fish; a frame %.1f ms median, %.1f ms at the 95th percentile)"
                % (fps, min(fish), max(fish), times[len(times) // 2], times[int(len(times) * 0.95)]))
            assert fps > 0
        finally:
            p.close()


def sizes():
    total = total_gz = 0
    for name in ("seabrisk.wasm", "seabrisk.data", "seabrisk.js", "index.html"):
        data = open(os.path.join(SITE, name), "rb").read()
        gz = len(gzip.compress(data, 9))
        total += len(data)
        total_gz += gz
        figures[f"size of {name}"] = "%.2f MB (%.2f MB gzip -9)" % (len(data) / 1e6, gz / 1e6)
    figures["page download in all"] = "%.2f MB (%.2f MB gzip -9)" % (total / 1e6, total_gz / 1e6)


def main():
    os.makedirs(OUT, exist_ok=True)
    port = free_port()
    env = {**os.environ, "SEABRISK_WEB_SERVE_QUIET": "1"}
    web = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts/web-serve"), "--port", str(port),
                            "--dir", SITE], env=env, stdout=subprocess.DEVNULL)
    api_port = free_port()
    data = tempfile.mkdtemp(prefix="seabrisk-web-server-")
    api = subprocess.Popen([os.path.join(NATIVE, "server/seabrisk-server"), "--port", str(api_port), "--quiet",
                            "--data-dir", data, "--cors-origin", f"http://127.0.0.1:{port}"])
    results = []
    try:
        wait_port(port)
        wait_port(api_port)
        base = f"http://127.0.0.1:{port}"
        cases = [("title equals the desktop's", lambda: case_title(base)),
                 ("sea, shot, reload, server answers",
                  lambda: case_play_reload_and_server(base, f"http://127.0.0.1:{api_port}/")),
                 ("server down, still plays", lambda: case_server_down(base)),
                 ("host bridge: a link in a new tab, a copy on the clipboard", lambda: case_host_bridge(base, NATIVE)),
                 ("the page: scaled canvas, no WebGL", lambda: case_page(base))]
        if os.environ.get("SEABRISK_WEB_FIGURES", "1") == "1":
            cases.append(("frames a second", lambda: case_frames_a_second(base)))
        for name, run in cases:
            t = time.monotonic()
            try:
                run()
                results.append((name, True))
                print(f"PASS {name} ({time.monotonic() - t:.1f} s)", flush=True)
            except Exception:
                results.append((name, False))
                print(f"FAIL {name} ({time.monotonic() - t:.1f} s)\n{traceback.format_exc()}", flush=True)
        sizes()
    finally:
        api.terminate()
        web.terminate()
        api.wait()
        web.wait()
        subprocess.run(["rm", "-rf", data])
    print("figures:")
    for k, v in figures.items():
        print(f"  {k}: {v}")
    passed = sum(1 for _, ok in results if ok)
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
