#!/usr/bin/env python3
"""Qtractor run as a session-managed client (the NSM protocol over OSC) under a private Xvfb and a
dummy JACK server, which lets a script open and save its sessions without a click.

    qtractor-check.py run WORK_DIR LV2_DIR PLUGIN_BUNDLE
        Has Qtractor save an empty session, puts the plug-in of PLUGIN_BUNDLE (a folder in
        LV2_DIR) on an audio track of it, opens that, has Qtractor save it, then opens and saves
        what it saved. Prints tab-separated lines: version; loaded (whether the saved session
        keeps the plug-in); value (each parameter: what Qtractor keeps, its default) after
        loading and after reopening; error; log.

Plain standard library, so it runs in a minimal Debian root with python3 alone.
"""
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

DISPLAY = ":74"
JACK_SERVER = "host-check"
REPLY_LIMIT_S = 60


def emit(*fields):
    print("\t".join(str(field).replace("\t", " ").replace("\n", " ") for field in fields), flush=True)


def osc_string(text):
    data = text.encode() + b"\0"
    return data + b"\0" * (-len(data) % 4)


def osc_message(address, *args):
    tags, body = ",", b""
    for arg in args:
        if isinstance(arg, int):
            tags, body = tags + "i", body + struct.pack(">i", arg)
        else:
            tags, body = tags + "s", body + osc_string(str(arg))
    return osc_string(address) + osc_string(tags) + body


def osc_parse(data):
    def string_at(offset):
        end = data.index(b"\0", offset)
        return data[offset:end].decode(), end + 1 + (-(end + 1) % 4)
    address, offset = string_at(0)
    tags, offset = string_at(offset)
    args = []
    for tag in tags[1:]:
        if tag == "s":
            value, offset = string_at(offset)
        elif tag in "if":
            value = struct.unpack(">" + tag, data[offset:offset + 4])[0]
            offset += 4
        else:
            break
        args.append(value)
    return address, args


class SessionManager:
    """Just enough of a session manager for one client: welcome it, open, save."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind(("127.0.0.1", 0))
        self.client = None

    def url(self):
        return "osc.udp://127.0.0.1:%d/" % self.socket.getsockname()[1]

    def send(self, address, *args):
        self.socket.sendto(osc_message(address, *args), self.client)

    def wait_for(self, wanted, limit=REPLY_LIMIT_S):
        """The arguments of the first message at `wanted` (or a /reply to it); errors raise."""
        deadline = time.monotonic() + limit
        while True:
            self.socket.settimeout(max(0.1, deadline - time.monotonic()))
            try:
                data, sender = self.socket.recvfrom(65536)
            except socket.timeout:
                raise TimeoutError("Qtractor sent no %s within %d s" % (wanted, limit))
            address, args = osc_parse(data)
            if address == "/nsm/server/announce":
                self.client = sender
            if address == "/error" and args and args[0] == wanted:
                raise RuntimeError("Qtractor: %s failed: %s" % (wanted, args[1:]))
            if address == wanted or (address == "/reply" and args and args[0] == wanted):
                return args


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
    """The parameters dsp.ttl lists, as patch properties or as input control ports (those with a
    designation, the host's bypass, left out): id, label, default."""
    text = open(os.path.join(bundle, "dsp.ttl")).read()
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


def with_plugin_track(skeleton, uri):
    """The empty session Qtractor saved, with an audio track holding the plug-in."""
    tree = ElementTree.parse(skeleton)
    tracks = tree.getroot().find("tracks")
    if tracks is None:
        tracks = ElementTree.SubElement(tree.getroot(), "tracks")
    track = ElementTree.SubElement(tracks, "track", name="Check", type="audio")
    properties = ElementTree.SubElement(track, "properties")
    ElementTree.SubElement(properties, "input-bus").text = "Master"
    ElementTree.SubElement(properties, "output-bus").text = "Master"
    plugin = ElementTree.SubElement(ElementTree.SubElement(track, "plugins"), "plugin", type="LV2")
    ElementTree.SubElement(plugin, "filename").text = uri
    ElementTree.SubElement(plugin, "index").text = "0"
    ElementTree.SubElement(plugin, "activated").text = "true"
    return tree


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
                                JACK_DEFAULT_SERVER=JACK_SERVER, JACK_NO_START_SERVER="1",
                                XDG_CONFIG_HOME=os.path.join(home, ".config"))
        self.servers = [
            subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                             stdout=log, stderr=log),
            subprocess.Popen(["jackd", "--no-realtime", "-n", JACK_SERVER, "-d", "dummy", "-r", "48000", "-p", "1024"],
                             env=self.environment, stdout=log, stderr=log),
        ]
        time.sleep(2)

    def open_and_save(self, session_dir):
        """Opens the session in session_dir (a new one if it has none) and has Qtractor save it."""
        manager = SessionManager()
        environment = dict(self.environment, NSM_URL=manager.url())
        qtractor = subprocess.Popen(["qtractor"], env=environment, stdout=self.log, stderr=self.log,
                                    stdin=subprocess.DEVNULL)
        try:
            manager.wait_for("/nsm/server/announce")
            manager.send("/reply", "/nsm/server/announce", "Welcome", "host-check", ":server-control:")
            manager.send("/nsm/client/open", session_dir, "check", "check")
            manager.wait_for("/nsm/client/open")
            time.sleep(2)
            manager.send("/nsm/client/save")
            manager.wait_for("/nsm/client/save")
        finally:
            stop(qtractor)
        saved = sorted(name for name in os.listdir(session_dir) if name.endswith(".qtr"))
        if not saved:
            raise RuntimeError("Qtractor saved no session in " + session_dir)
        return os.path.join(session_dir, saved[0])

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
            skeleton = qtractor.open_and_save(os.path.join(work, "empty"))
            session_dir = os.path.join(work, "session")
            os.makedirs(session_dir, exist_ok=True)
            with_plugin_track(skeleton, uri).write(os.path.join(session_dir, os.path.basename(skeleton)))
            for step in ("loaded", "reopened"):
                kept = kept_values(qtractor.open_and_save(session_dir), uri)
                emit(step, "yes" if kept is not None else "no")
                if kept is None:
                    break
                emit_values(step, kept, params)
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
