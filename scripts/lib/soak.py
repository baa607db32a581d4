#!/usr/bin/env python3
"""The timed kills and the checks of `make soak` (scripts/soak.sh) that are more than a line of shell.

  soak.py kill MODE PID DATA TRACE SEED   SIGKILLs the app PID at a moment MODE picks and prints what
                                          the kill cut: "random" (0-12.9 s from now), "promo" (0-15 ms
                                          after a promo picture or list write begins), "inbox" (0-50 ms
                                          after the first message of a burst was handled)
  soak.py message ID                      the text of the message with that id
  soak.py sent STATE ID...                notes messages as sent (put into the inbox)
  soak.py burst STATE DATA TAG COUNT      puts COUNT messages TAG-0... into the push inbox, as sent
  soak.py promo DATA                      the promo cache is whole or absent
  soak.py temporaries DATA [LIVE_PID]     no temporary of a writer that is not running
  soak.py inbox STATE DATA TRACE...       none of the messages sent (STATE) lost or handled twice
  soak.py inbox-summary STATE             the figures of the messages sent

Every message the soak sends carries its id as the data pair "soak"; the app traces each message it
handles ({"ev": "push", "op": "received", "data": [["soak", ID], ...]}), so the traces say which
were handled and how often. A check prints its faults, one a line, and nothing when all is well.
"""

import json
import os
import random
import re
import signal
import struct
import sys
import time
import zlib

INBOX = "push-inbox"
JOURNAL = ".handled"
TEMPORARY = re.compile(r"^\..*\.tmp-(\d+)-\d+$")


# ---- kills -------------------------------------------------------------------------------------

def temporaries_in(folders):
    found = []
    for folder in folders:
        try:
            found += [os.path.join(folder, n) for n in os.listdir(folder) if TEMPORARY.match(n)]
        except FileNotFoundError:
            pass
    return found


def first_handled(trace_path, offset):
    """The id of a burst message in the trace past `offset`, and the new offset."""
    try:
        with open(trace_path, "rb") as trace:
            trace.seek(offset)
            chunk = trace.read()
    except FileNotFoundError:
        return None, offset
    end = chunk.rfind(b"\n") + 1
    for line in chunk[:end].splitlines():
        if b'"received"' in line and b'"burst-' in line:
            return line, offset + end
    return None, offset + end


WAIT_SECONDS = 25


def wait_until(found):
    """Asks `found` every half millisecond until it says yes (True) or WAIT_SECONDS pass (False)."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if found():
            return True
        time.sleep(0.0005)
    return False


def kill(mode, pid, data, trace_path, seed):
    rng = random.Random(seed)
    promo_folders = [data, os.path.join(data, "promo")]
    what = "nothing waited for"
    if mode == "random":
        time.sleep(rng.randrange(130) / 10)
        what = "a random moment"
    elif mode == "promo":
        # The list is written after its pictures, all within about 15 ms here: a delay of up to
        # 15 ms after the first write begins lands among the picture writes or on the list's.
        if wait_until(lambda: any("promo" in p for p in temporaries_in(promo_folders))):
            time.sleep(rng.uniform(0, 0.015))
            what = "a promo write"
        else:
            what = "no promo write within %d s" % WAIT_SECONDS
    elif mode == "inbox":
        offset = 0

        def handled():
            nonlocal offset
            line, offset = first_handled(trace_path, offset)
            return line is not None

        if wait_until(handled):
            time.sleep(rng.uniform(0, 0.05))
            what = "inbox handling"
        else:
            what = "no message handled within %d s" % WAIT_SECONDS
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        what += " (the app had ended)"
    cut = [os.path.relpath(p, data) for p in temporaries_in(promo_folders) if "promo" in p]
    if mode == "inbox":
        waiting, _ = waiting_messages(data)
        what += ", %d messages left in the inbox" % len(waiting)
    print(what + (": cut " + ", ".join(sorted(cut)) if cut else ""))


# ---- messages ----------------------------------------------------------------------------------

def message_text(message_id):
    return json.dumps({"title": "Soak", "body": "message " + message_id, "data": {"soak": message_id}})


def load_state(state_path):
    try:
        return json.load(open(state_path))
    except FileNotFoundError:
        return {}


def note_sent(state_path, ids):
    state = load_state(state_path)
    state["sent"] = state.get("sent", []) + list(ids)
    json.dump(state, open(state_path, "w"))


def burst(state_path, data, tag, count):
    """Files as the inbox's writers put them there: a hidden temporary renamed into place, under
    names that sort in the order written."""
    note_sent(state_path, ["%s-%d" % (tag, n) for n in range(count)])
    folder = os.path.join(data, INBOX)
    os.makedirs(folder, exist_ok=True)
    stamp = int(time.time() * 1000)
    for n in range(count):
        name = "%016d-%d-%06u.json" % (stamp, os.getpid(), n)
        temporary = os.path.join(folder, ".%s.tmp-%d-%d" % (name[:40], os.getpid(), n))
        with open(temporary, "w") as out:
            out.write(message_text("%s-%d" % (tag, n)))
        os.rename(temporary, os.path.join(folder, name))


def waiting_messages(data):
    """Message id to file name, for every message file still in the inbox, and the journal."""
    folder = os.path.join(data, INBOX)
    waiting = {}
    try:
        names = os.listdir(folder)
    except FileNotFoundError:
        return waiting, set()
    for name in names:
        if name.startswith(".") or not name.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, name)) as f:
                waiting[json.load(f)["data"]["soak"]] = name
        except (OSError, ValueError, KeyError, TypeError):
            waiting["unreadable " + name] = name
    try:
        with open(os.path.join(folder, JOURNAL)) as f:
            journal = set(f.read().split())
    except FileNotFoundError:
        journal = set()
    return waiting, journal


def handled_ids(trace_path):
    ids = []
    try:
        lines = open(trace_path, errors="replace")
    except FileNotFoundError:
        return ids
    with lines:
        for line in lines:
            if '"received"' not in line:
                continue
            try:
                event = json.loads(line)
            except ValueError:
                continue  # the line the kill cut
            if event.get("ev") == "push" and event.get("op") == "received":
                ids += [value for key, value in event.get("data", []) if key == "soak"]
    return ids


def inbox(state_path, data, traces):
    """STATE holds "sent" (the ids put into the inbox so far), "handled" (how often the traces
    read so far handled each), "traces" (those read) and "may_repeat" (ids handled whose file a
    kill left in the inbox, not journalled: the next start hands them on again, as it must)."""
    state = load_state(state_path)
    sent = set(state.get("sent", []))
    handled = state.setdefault("handled", {})
    may_repeat = set(state.get("may_repeat", []))
    read = set(state.setdefault("traces", []))
    faults = []
    for trace in traces:
        if trace in read:
            continue
        read.add(trace)
        for message_id in handled_ids(trace):
            handled[message_id] = handled.get(message_id, 0) + 1
            if handled[message_id] > 1:
                if message_id in may_repeat:
                    may_repeat.discard(message_id)
                    state["repeats_after_kill"] = state.get("repeats_after_kill", 0) + 1
                else:
                    faults.append("message %s handled %d times" % (message_id, handled[message_id]))
    waiting, journal = waiting_messages(data)
    for message_id in sorted(sent):
        if message_id not in handled and message_id not in waiting:
            faults.append("message %s lost: neither handled nor in the inbox" % message_id)
    for message_id, name in waiting.items():
        if message_id.startswith("unreadable"):
            faults.append("inbox file %s cannot be read" % name)
        elif message_id in handled and name not in journal:
            may_repeat.add(message_id)
    rejected = os.path.join(data, INBOX, "rejected")
    if os.path.isdir(rejected) and os.listdir(rejected):
        faults.append("messages rejected: " + ", ".join(sorted(os.listdir(rejected))))
    state["traces"] = sorted(read)
    state["may_repeat"] = sorted(may_repeat)
    state["waiting"] = len(waiting)
    json.dump(state, open(state_path, "w"))
    for fault in faults:
        print(fault)


def inbox_summary(state_path):
    state = load_state(state_path)
    sent = state.get("sent", [])
    handled = state.get("handled", {})
    print("%d sent, %d handled, %d still in the inbox, %d handled again after a kill between handling "
          "and journalling" % (len(sent), sum(1 for m in sent if m in handled), state.get("waiting", 0),
                               state.get("repeats_after_kill", 0)))


# ---- files -------------------------------------------------------------------------------------

def png_fault(path):
    """Why the file is not a whole PNG, or None."""
    try:
        raw = open(path, "rb").read()
    except OSError as error:
        return str(error)
    if not raw.startswith(b"\x89PNG\r\n\x1a\n"):
        return "no PNG signature"
    at, pixels, ended = 8, b"", False
    while at + 8 <= len(raw):
        length, kind = struct.unpack(">I4s", raw[at:at + 8])
        body = raw[at + 8:at + 8 + length]
        crc = raw[at + 8 + length:at + 12 + length]
        if len(body) < length or len(crc) < 4 or zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
            return "chunk %r cut or damaged at byte %d" % (kind, at)
        if kind == b"IDAT":
            pixels += body
        at += 12 + length
        if kind == b"IEND":
            ended = True
            break
    if not ended:
        return "no IEND chunk"
    try:
        decompressor = zlib.decompressobj()
        decompressor.decompress(pixels)
        if not decompressor.eof:
            return "the picture data ends early"
    except zlib.error as error:
        return "the picture data does not inflate: %s" % error
    return None


def file_stem(name):
    # Cut to 200 bytes of UTF-8, never inside a character, as the app does.
    cut = name.encode("utf-8")[:200].decode("utf-8", errors="ignore")
    return "".join("_" if c in " /\\" or ord(c) < 0x20 or ord(c) == 0x7F else c for c in cut)


def promo(data):
    folder = os.path.join(data, "promo")
    faults = []
    # Every picture under a final name is whole, listed or not.
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".png") and not name.startswith("."):
                fault = png_fault(os.path.join(folder, name))
                if fault:
                    faults.append("promo/%s: %s" % (name, fault))
    cache = os.path.join(data, "promo.json")
    if os.path.exists(cache):
        try:
            apps = json.load(open(cache))["_apps"]
            names = [app["name"] for app in apps]
        except (OSError, ValueError, KeyError, TypeError) as error:
            faults.append("promo.json is torn: %s" % error)
            names = []
        if not names and not faults:
            faults.append("promo.json lists no app")
        for name in names:
            for suffix in ("_thumbnail.png", "_image.png"):
                if not os.path.exists(os.path.join(folder, file_stem(name) + suffix)):
                    faults.append("promo.json names %s, whose %s is missing" % (name, suffix))
    for fault in faults:
        print(fault)


def running(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def temporaries(data, live_pid=None):
    for folder, _, names in os.walk(data):
        for name in names:
            match = TEMPORARY.match(name)
            if match and int(match.group(1)) != live_pid and not running(int(match.group(1))):
                print("stale temporary " + os.path.relpath(os.path.join(folder, name), data))


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "kill":
        kill(args[0], int(args[1]), args[2], args[3], int(args[4]))
    elif command == "message":
        print(message_text(args[0]))
    elif command == "sent":
        note_sent(args[0], args[1:])
    elif command == "burst":
        burst(args[0], args[1], args[2], int(args[3]))
    elif command == "promo":
        promo(args[0])
    elif command == "temporaries":
        temporaries(args[0], int(args[1]) if len(args) > 1 else None)
    elif command == "inbox":
        inbox(args[0], args[1], args[2:])
    elif command == "inbox-summary":
        inbox_summary(args[0])
    else:
        sys.exit("soak.py: unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
