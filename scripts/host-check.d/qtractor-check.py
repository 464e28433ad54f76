#!/usr/bin/env python3
"""Qtractor under a private Xvfb and a dummy JACK server, opening a session given on its command
line and saving it through its own File menu, Save As, driven by key presses (it has no
scripting interface; the session manager protocol hides its window and saves only changed
sessions).

    qtractor-check.py run WORK_DIR LV2_DIR PLUGIN_BUNDLE
        Writes a session with the plug-in of PLUGIN_BUNDLE (a folder in LV2_DIR) on an audio
        track, has Qtractor open it and save it as loaded.qtr, then open that and save it as
        reopened.qtr. Prints tab-separated lines: version; dialog (each message box's title);
        opened; loaded and reopened (whether the saved session keeps the plug-in); value (each
        parameter: what Qtractor keeps, its default); error; log.

Plain standard library, so it runs in a minimal Debian root with python3 alone.
"""
import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

DISPLAY = ":74"
REPLY_LIMIT_S = 60


def emit(*fields):
    print("\t".join(str(field).replace("\t", " ").replace("\n", " ") for field in fields), flush=True)


def qtractor_version():
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "qtractor"], capture_output=True, text=True)
    return out.stdout


def bracket_blocks(text):
    """Every outermost [ ... ] of a Turtle text."""
    depth, start = 0, 0
    for at, char in enumerate(text):
        if char == "[":
            depth, start = depth + 1, at if depth == 0 else start
        elif char == "]" and depth > 0:
            depth -= 1
            if depth == 0:
                yield text[start:at + 1]


def number_after(key, body):
    found = re.search(key + r" ([-+0-9.eE]+)", body)
    return float(found.group(1)) if found else None


def parameters(bundle):
    """The parameters the bundle's description (dsp.ttl in ours) lists, as patch properties or as input control ports (those with a
    designation, the host's bypass, left out): id, label, default."""
    text = "".join(open(os.path.join(bundle, name)).read() for name in sorted(os.listdir(bundle))
                   if name.endswith(".ttl") and name not in ("manifest.ttl", "presets.ttl"))
    found = []
    for match in re.finditer(r"\nplug:(\w+)\n\ta lv2:Parameter ;(.*?) \.\n", text, re.S):
        label = re.search(r'rdfs:label "(.*?)"', match.group(2))
        found.append((match.group(1), label.group(1) if label else "", number_after("lv2:default", match.group(2))))
    for body in bracket_blocks(text):
        symbol = re.search(r'lv2:symbol "(\w+)"', body)
        if symbol and "lv2:InputPort" in body and "lv2:ControlPort" in body and "lv2:designation" not in body:
            name = re.search(r'lv2:name "(.*?)"', body)
            found.append((symbol.group(1), name.group(1) if name else "", number_after("lv2:default", body)))
    return found


def plugin_uri(bundle):
    text = open(os.path.join(bundle, "manifest.ttl")).read()
    found = re.search(r"<([^>]+)>\s+a\s+lv2:Plugin", text)
    if not found:
        raise RuntimeError("no plug-in in " + bundle + "/manifest.ttl")
    return found.group(1)


def session_with_plugin(uri):
    """A session of one audio track holding the plug-in: what Qtractor saves when a user inserts
    it, less what Qtractor fills in for itself."""
    session = ElementTree.Element("session", name="check", version="1.5.4")
    track = ElementTree.SubElement(ElementTree.SubElement(session, "tracks"), "track", name="Check", type="audio")
    properties = ElementTree.SubElement(track, "properties")
    ElementTree.SubElement(properties, "input-bus").text = "Master"
    ElementTree.SubElement(properties, "output-bus").text = "Master"
    plugin = ElementTree.SubElement(ElementTree.SubElement(track, "plugins"), "plugin", type="LV2")
    ElementTree.SubElement(plugin, "filename").text = uri
    ElementTree.SubElement(plugin, "index").text = "0"
    ElementTree.SubElement(plugin, "activated").text = "true"
    return ElementTree.ElementTree(session)


def kept_values(session_file, uri):
    """What Qtractor saved for the plug-in: None when the plug-in is gone, else each parameter's
    value by its symbol and by its name, from <params> (ports) and from any property list."""
    root = ElementTree.parse(session_file).getroot()
    for plugin in root.iter("plugin"):
        if (plugin.findtext("filename") or "") == uri:
            values = {}
            for param in plugin.iter("param"):
                for key in (param.get("name"), param.get("symbol"), param.get("index")):
                    if key:
                        values[key] = param.text
            for item in plugin.iter("property"):
                key = item.get("key") or item.get("name") or ""
                values[key.rsplit(":", 1)[-1].rsplit("#", 1)[-1]] = item.text
            return values
    return None


class Qtractor:
    """Qtractor under Xvfb and a dummy JACK server, one session-managed run at a time."""

    def __init__(self, work, lv2_dir, log):
        self.work, self.log = work, log
        home = os.path.join(work, "qtractor-home")
        os.makedirs(home, exist_ok=True)
        self.environment = dict(os.environ, HOME=home, DISPLAY=DISPLAY, LV2_PATH=lv2_dir,
                                JACK_NO_START_SERVER="1",
                                XDG_CONFIG_HOME=os.path.join(home, ".config"))
        self.servers = [
            subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                             stdout=log, stderr=log),
            subprocess.Popen(["jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "1024"],
                             env=self.environment, stdout=log, stderr=log),
        ]
        time.sleep(2)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.environment, capture_output=True, text=True)

    def visible_windows(self):
        ids = self.xdotool("search", "--onlyvisible", "--name", ".").stdout.split()
        return [(window, self.xdotool("getwindowname", window).stdout.strip()) for window in ids]

    def open_and_save(self, session_file, saved_file):
        """Opens the session and has Qtractor save it as saved_file through its own File menu,
        Save As (its Save does nothing to an unchanged session), answering every message box it
        shows (reported by title) with its default button."""
        qtractor = subprocess.Popen(["qtractor", session_file], env=self.environment, stdout=self.log,
                                    stderr=self.log, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + REPLY_LIMIT_S
        answered, asked = set(), False
        try:
            while not os.path.exists(saved_file):
                if qtractor.poll() is not None:
                    raise RuntimeError("Qtractor quit with status %d%s" % (
                        qtractor.returncode, " while saving the session" if asked else ""))
                if time.monotonic() > deadline:
                    raise TimeoutError("Qtractor saved nothing within %d s (windows: %s)"
                                       % (REPLY_LIMIT_S, ", ".join(title for _, title in self.visible_windows())))
                time.sleep(1)
                for window, title in self.visible_windows():
                    if title.startswith(("Error", "Warning", "Information")):
                        if window not in answered:
                            answered.add(window)
                            emit("dialog", title)
                        self.xdotool("windowfocus", "--sync", window, "key", "Return")
                    elif title.startswith("Save Session"):
                        self.xdotool("windowfocus", "--sync", window, "type", "--delay", "20", saved_file)
                        self.xdotool("windowfocus", "--sync", window, "key", "Return")
                    elif title.startswith(session_file) and not asked:
                        emit("opened", session_file)
                        # Time for the plug-in to start before anything is pressed, so a crash
                        # is told apart from one the key presses cause.
                        time.sleep(3)
                        if qtractor.poll() is not None:
                            raise RuntimeError("Qtractor quit with status %d holding the plug-in, before "
                                               "any key was pressed" % qtractor.returncode)
                        # File menu, then its Save As.
                        self.xdotool("windowfocus", "--sync", window, "key", "alt+f")
                        time.sleep(1)
                        self.xdotool("windowfocus", "--sync", window, "key", "a")
                        asked = True
            time.sleep(1)
            return saved_file
        finally:
            stop(qtractor)

    def close(self):
        for process in reversed(self.servers):
            stop(process)


def stop(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def emit_values(step, kept, params):
    for symbol, label, default in params:
        value = kept.get(symbol, kept.get(label))
        emit("value", step, symbol, "" if value is None else value, "" if default is None else "%g" % default)


def run(work, lv2_dir, bundle_name):
    bundle = os.path.join(lv2_dir, bundle_name)
    uri, params = plugin_uri(bundle), parameters(bundle)
    emit("version", qtractor_version())
    with open(os.path.join(work, "qtractor.log"), "w") as log:
        qtractor = Qtractor(work, lv2_dir, log)
        try:
            session_dir = os.path.join(work, "session")
            os.makedirs(session_dir, exist_ok=True)
            session_with_plugin(uri).write(os.path.join(session_dir, "check.qtr"))
            session_file = os.path.join(session_dir, "check.qtr")
            for step in ("loaded", "reopened"):
                saved_file = os.path.join(session_dir, step + ".qtr")
                kept = kept_values(qtractor.open_and_save(session_file, saved_file), uri)
                emit(step, "yes" if kept is not None else "no")
                if kept is None:
                    break
                emit_values(step, kept, params)
                session_file = saved_file
        except Exception as error:
            emit("error", "%s: %s" % (type(error).__name__, error))
        finally:
            qtractor.close()
    emit("log", os.path.join(work, "qtractor.log"))


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "run":
        run(*sys.argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
