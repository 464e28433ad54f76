#!/usr/bin/env python3
"""Audacity driven through its scripting pipe (mod-script-pipe) under a private Xvfb.

    audacity-check.py run WORK_DIR LV2_DIR PRODUCT=PLUGIN_NAME=PRESET...
        Starts Audacity with a fresh HOME and only LV2_DIR's bundles, makes a -18 dBFS 440 Hz
        tone, and for each product: finds its effect among Audacity's commands, applies it with
        the amount (heat) at 1, then the factory preset, exporting each result as a WAV in
        WORK_DIR. Prints one tab-separated line a finding: version, effect, applied, log.
    audacity-check.py peak WAV...
        Prints each 16-bit or 32-bit PCM WAV's peak in dBFS, one a line.

Plain standard library, so it runs in a minimal Debian root with python3 alone.
"""
import glob
import json
import math
import os
import select
import struct
import subprocess
import sys
import threading
import time
import wave

TONE_HZ = 440
TONE_DBFS = -18.0
TONE_SECONDS = 2
DISPLAY = ":73"
START_LIMIT_S = 90
COMMAND_LIMIT_S = 60
PRESET_LIMIT_S = 20


def emit(*fields):
    print("\t".join(str(field).replace("\t", " ").replace("\n", " ") for field in fields), flush=True)


def peak_dbfs(path):
    with wave.open(path, "rb") as file:
        width, frames = file.getsampwidth(), file.readframes(file.getnframes())
    if width == 2:
        values, full = struct.unpack("<%dh" % (len(frames) // 2), frames), 32768.0
    elif width == 4:
        values, full = struct.unpack("<%di" % (len(frames) // 4), frames), 2147483648.0
    else:
        raise ValueError("%s: %d-byte samples" % (path, width))
    peak = max((abs(value) for value in values), default=0) / full
    return 20 * math.log10(peak) if peak > 0 else -math.inf


def module_path():
    found = glob.glob("/usr/lib/*/audacity/modules/mod-script-pipe.so") + glob.glob(
        "/usr/lib/audacity/modules/mod-script-pipe.so")
    if not found:
        raise RuntimeError("this Audacity has no mod-script-pipe module")
    return found[0]


def write_preferences(home):
    """Enables the scripting module the way Audacity's own Modules page records it (status,
    path, and the module's time, which must match or Audacity asks again) and turns off the
    first-start dialogs, which would otherwise wait for a click no one gives."""
    module = module_path()
    stamp = time.strftime("%Y-%m-%dT%H:%M:%S", time.localtime(os.path.getmtime(module)))
    text = "\n".join([
        "[GUI]", "ShowSplashScreen=0", "",
        "[Update]", "UpdateNoticeShown=1", "DefaultUpdatesChecking=0", "",
        "[Module]", "mod-script-pipe=1", "",
        "[ModulePath]", "mod-script-pipe=" + module, "",
        "[ModuleDateTime]", "mod-script-pipe=" + stamp, "",
    ])
    # Audacity 3.2 and later read XDG's folder; older ones ~/.audacity-data.
    for folder in (os.path.join(home, ".config", "audacity"), os.path.join(home, ".audacity-data")):
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "audacity.cfg"), "w") as file:
            file.write(text)


class DialogCloser(threading.Thread):
    """Answers every window Audacity opens besides its project window with its default button:
    first-start notices, the check of new plug-ins and its verdict. A modal dialog stops the
    scripting pipe until it is answered. Each dialog's title is reported."""

    def __init__(self, environment):
        super().__init__(daemon=True)
        self.environment, self.running, self.seen = environment, True, set()
        self.progress = ("Searching for plugins",)

    def visible_titles(self):
        return [self.xdotool("getwindowname", window).strip()
                for window in self.xdotool("search", "--onlyvisible", "--name", ".").split()]

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.environment, capture_output=True, text=True).stdout

    def run(self):
        while self.running:
            for window in self.xdotool("search", "--onlyvisible", "--name", ".").split():
                title = self.xdotool("getwindowname", window).strip()
                if not title or title.lower().startswith("audacity") or title in self.progress:
                    continue
                if (window, title) not in self.seen:
                    self.seen.add((window, title))
                    emit("dialog", title)
                self.xdotool("windowfocus", "--sync", window)
                self.xdotool("key", "--clearmodifiers", "Return")
            time.sleep(1)


class Pipe:
    """Audacity's two named pipes: a command line out, its reply back, which ends with
    "BatchCommand finished: ..." and an empty line."""

    def __init__(self, deadline):
        uid = os.getuid()
        to_name, from_name = "/tmp/audacity_script_pipe.to.%d" % uid, "/tmp/audacity_script_pipe.from.%d" % uid
        while not (os.path.exists(to_name) and os.path.exists(from_name)):
            if time.monotonic() > deadline:
                raise TimeoutError("Audacity opened no scripting pipe within %d s" % START_LIMIT_S)
            time.sleep(0.5)
        self.to_pipe = open(to_name, "w")
        self.from_fd = os.open(from_name, os.O_RDONLY)
        self.pending = b""

    def command(self, line, limit=COMMAND_LIMIT_S):
        self.to_pipe.write(line + "\n")
        self.to_pipe.flush()
        deadline = time.monotonic() + limit
        reply = []
        while True:
            while b"\n" not in self.pending:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([self.from_fd], [], [], left)[0]:
                    raise TimeoutError("no reply to %r within %d s" % (line.split(":")[0], limit))
                chunk = os.read(self.from_fd, 65536)
                if not chunk:
                    raise EOFError("Audacity closed its scripting pipe")
                self.pending += chunk
            text, self.pending = self.pending.split(b"\n", 1)
            text = text.decode("utf-8", "replace")
            if text.startswith("BatchCommand finished:"):
                return "\n".join(reply), text.endswith("OK")
            reply.append(text)


def wait_until_ready(pipe, deadline):
    """Audacity answers the pipe only once its project window is up: until then a command is lost.
    So a harmless command is sent until one is answered."""
    while True:
        try:
            pipe.command("Help: Command=Help", limit=5)
            return
        except TimeoutError:
            if time.monotonic() > deadline:
                raise TimeoutError("Audacity answered nothing on its scripting pipe within %d s" % START_LIMIT_S)


def find_effect(commands, plugin_name):
    """Our plug-in among Audacity's commands, by the name its LV2 description gives it."""
    for command in commands:
        if command.get("name", "").lower() == plugin_name.lower():
            return command
    return None


def amount_keys(effect):
    """How to set the amount: by a listed key ("heat", or "Tape", its name), or, as Audacity lists
    no keys for an LV2 effect, by the port's symbol."""
    keys = [param.get("key", "") for param in effect.get("params", [])]
    named = [key for key in keys if key.lower() in ("heat", "tape")]
    if named:
        return named[0] + "=1"
    return None if keys else "heat=1"


def apply_and_export(pipe, name, effect_line, path, limit=COMMAND_LIMIT_S):
    pipe.command("SelectAll:")
    reply, ok = pipe.command(effect_line, limit)
    if not ok:
        emit("applied", name, "", reply or "Audacity refused it")
        return
    pipe.command('Export2: Filename="%s" NumChannels=1' % path)
    emit("applied", name, path, reply)
    pipe.command("Undo:")


def check_products(pipe, work, products):
    listing = pipe.command("GetInfo: Type=Commands Format=JSON")[0]
    with open(os.path.join(work, "commands.json"), "w") as file:
        file.write(listing)
    commands = json.loads(listing or "[]")
    pipe.command("NewMonoTrack:")
    pipe.command("SelectTime: Start=0 End=%d" % TONE_SECONDS)
    pipe.command("SelectTracks: Track=0 TrackCount=1 Mode=Set")
    reply, ok = pipe.command("Tone: Frequency=%d Amplitude=%.6f Waveform=Sine" % (TONE_HZ, 10 ** (TONE_DBFS / 20)))
    if not ok:
        raise RuntimeError("Audacity made no tone: " + reply)
    tone = os.path.join(work, "tone.wav")
    pipe.command('Export2: Filename="%s" NumChannels=1' % tone)
    emit("tone", tone)
    found = []
    for product, plugin_name, preset in products:
        effect = find_effect(commands, plugin_name)
        if not effect:
            emit("effect", product, "", "", "not among Audacity's effects")
            continue
        setting = amount_keys(effect)
        emit("effect", product, effect["id"], ",".join(p.get("key", "") for p in effect.get("params", [])), "")
        found.append((product, effect["id"], preset))
        stem = os.path.join(work, product.replace(" ", ""))
        if setting:
            apply_and_export(pipe, product + ":amount", "%s: %s" % (effect["id"], setting), stem + "-amount.wav")
        else:
            emit("applied", product + ":amount", "", "Audacity offers no heat or Tape control")
    # The factory presets last: a preset call Audacity never returns from leaves it deaf to the
    # pipe, and the presets after it are reported as not tried.
    for number, (product, effect_id, preset) in enumerate(found):
        stem = os.path.join(work, product.replace(" ", ""))
        try:
            apply_and_export(pipe, product + ":preset", '%s: Use_Preset="Factory Preset:%s"' % (effect_id, preset),
                             stem + "-preset.wav", PRESET_LIMIT_S)
        except TimeoutError:
            emit("applied", product + ":preset", "", "Audacity never returned from the preset call")
            for later, _, _ in found[number + 1:]:
                emit("applied", later + ":preset", "", "not tried: Audacity hung on an earlier preset call")
            return


def registry_verdicts(home, products):
    """What Audacity's plug-in registry says of each product after its start-up check: Valid=0
    is its "incompatible", Enabled=0 a plug-in it will not offer."""
    for path in glob.glob(os.path.join(home, ".audacity-data", "pluginregistry.cfg")) + glob.glob(
            os.path.join(home, ".config", "audacity", "pluginregistry.cfg")):
        sections = open(path, errors="replace").read().split("\n[")
        for product, plugin_name, _ in products:
            for section in sections:
                if "\nName=%s\n" % plugin_name in section and "EffectFamily=LV2" in section:
                    fields = dict(line.split("=", 1) for line in section.splitlines() if "=" in line)
                    emit("registry", product, fields.get("Valid", "?"), fields.get("Enabled", "?"))


def audacity_version():
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "audacity"], capture_output=True, text=True)
        return out.stdout
    except OSError:
        return "?"


def run(work, lv2_dir, product_specs):
    home = os.path.join(work, "audacity-home")
    os.makedirs(home, exist_ok=True)
    write_preferences(home)
    environment = dict(os.environ, HOME=home, DISPLAY=DISPLAY, LV2_PATH=lv2_dir,
                       XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"))
    products = [spec.split("=", 2) for spec in product_specs]
    emit("version", audacity_version())
    log_path = os.path.join(work, "audacity.log")
    with open(os.path.join(work, "xvfb.log"), "w") as xvfb_log, open(log_path, "w") as log:
        xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=xvfb_log, stderr=xvfb_log)
        audacity = None
        closer = DialogCloser(environment)
        try:
            time.sleep(1)
            audacity = subprocess.Popen(["audacity"], env=environment, stdout=log, stderr=log,
                                        stdin=subprocess.DEVNULL)
            closer.start()
            deadline = time.monotonic() + START_LIMIT_S
            pipe = Pipe(deadline)
            wait_until_ready(pipe, deadline)
            check_products(pipe, work, products)
            closer.running = False
        except Exception as error:
            emit("error", "%s: %s (windows: %s)" % (type(error).__name__, error, ", ".join(closer.visible_titles())))
        finally:
            for process in (audacity, xvfb):
                if process:
                    process.kill()
                    process.wait()
    registry_verdicts(home, products)
    emit("log", log_path)


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "peak":
        for path in sys.argv[2:]:
            print("%.2f" % peak_dbfs(path))
    elif len(sys.argv) >= 4 and sys.argv[1] == "run":
        run(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
