#!/usr/bin/env python3
# Runs the host on random gate scripts many times and reports every run that
# did not end cleanly: a crash, a sanitizer's or valgrind's report, a bad
# status or a damaged players.txt.
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = re.compile(r"^(# .*|last-id \d+|played( \d+)*|gate-wrong \d+)$")

p = argparse.ArgumentParser(description="Runs the host's players' screen on random gate scripts many times.")
p.add_argument("--build", required=True, help="a build folder with host/zoqhost and game/libzoqgame.so")
p.add_argument("--title", required=True, help="the title's data folder (title/data of the tree)")
p.add_argument("--out", required=True, help="a folder for the runs' files; the failed runs are kept in fail/")
p.add_argument("--runs", type=int, default=10, help="how many runs")
p.add_argument("--jobs", type=int, default=3, help="runs at a time")
p.add_argument("--frames", type=int, default=36000, help="frames a run (60 a second)")
p.add_argument("--modes", default="random", help="scripts each run picks from: random, counting, same, corner, wild")
p.add_argument("--screen", default="1024x600")
p.add_argument("--clock-start", type=int, default=119785)
p.add_argument("--vary-clock", action="store_true", help="another clock start (so other questions) each run")
p.add_argument("--window", action="store_true", help="in a window, under an Xvfb of its own per job")
p.add_argument("--real-time", action="store_true", help="the real clock (with --window: the still screen waits)")
p.add_argument("--signal", action="store_true", help="send an end signal at a random moment")
p.add_argument("--raise", dest="raise_", action="store_true", help="second starts during the run")
p.add_argument("--kill", action="store_true", help="kill -9 at a random moment, then check the next start")
p.add_argument("--valgrind", action="store_true", help="under valgrind's memcheck")
p.add_argument("--seed", type=int, default=1)
p.add_argument("--timeout", type=int, default=1800)
p.add_argument("--extra", default="", help="more options for the host")
p.add_argument("--env", action="append", default=[], help="NAME=VALUE for the host (MALLOC_PERTURB_=165)")
p.add_argument("--keep", action="store_true", help="keep every run's folder, not only the failed ones")
args = p.parse_args()

host = os.path.join(os.path.abspath(args.build), "host/zoqhost")
module = os.path.join(os.path.abspath(args.build), "game/libzoqgame.so")
width, height = map(int, args.screen.split("x"))
TITLE = os.path.abspath(args.title)
OUT = os.path.abspath(args.out)
FAIL = os.path.join(OUT, "fail")
os.makedirs(FAIL, exist_ok=True)

lock = threading.Lock()
stats = {"runs": 0, "bad": 0, "signalled": 0, "killed": 0, "raised": 0, "frames": 0}
displays = []


def start_display():
    # Xvfb picks a free display number itself and writes it to the pipe.
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    return proc, ":" + number


def players_dir(root):
    players = os.path.join(root, "players")
    for i, (name, pic, grade) in enumerate([("Mia", 0, 1), ("Noah", 5, 3)], 1):
        os.makedirs(os.path.join(players, str(i)))
        with open(os.path.join(players, str(i), "profile.txt"), "w") as f:
            f.write("name=%s\npicture=%d\ngrade=%d\n" % (name, pic, grade))
    return players + "/"


def bad_output(text):
    marks = ["ERROR: AddressSanitizer", "WARNING: ThreadSanitizer", "runtime error:", "ERROR: LeakSanitizer",
             "malloc(): ", "free(): ", "double free", "corrupted", "Segmentation", "Aborted"]
    found = [m for m in marks if m in text]
    m = re.search(r"ERROR SUMMARY: (\d+) errors", text)
    if m and int(m.group(1)) > 0:
        found.append("valgrind: %s errors" % m.group(1))
    return found


def check_record(players):
    path = os.path.join(players, "players.txt")
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode()
    except UnicodeDecodeError:
        return ["players.txt is not text"]
    if not text.endswith("\n"):
        return ["players.txt is cut: %r" % text]
    return ["players.txt line %r" % line for line in text.splitlines() if not RECORD.match(line)]


def one_run(index, display):
    rng = random.Random(args.seed * 100003 + index)
    mode = rng.choice(args.modes.split(","))
    clock = args.clock_start + (rng.randrange(1 << 20) if args.vary_clock else 0)
    root = tempfile.mkdtemp(prefix="run-", dir=OUT)
    players = players_dir(root)
    script = gen.gate_script(rng, args.frames, width, height, mode, clock)
    with open(os.path.join(root, "script.txt"), "wb") as f:
        f.write(script.encode("utf-8", "surrogateescape"))
    cmd = [host, "--module", module, "--title", TITLE, "--player-data", players, "--choose-player", "--screen",
           args.screen, "--clock-start", str(clock), "--frames", str(args.frames), "--script",
           os.path.join(root, "script.txt")]
    if args.window:
        cmd += ["--window", "--scale", "1", "--verbose"]
    if args.real_time:
        cmd += ["--real-time"]
    cmd += args.extra.split()
    if args.valgrind:
        cmd = ["valgrind", "--suppressions=" + os.path.join(HERE, "vg.supp"), "--error-exitcode=99", "--num-callers=30",
               "--freelist-vol=2000000000", "--freelist-big-blocks=0"] + cmd
    env = dict(os.environ)
    env.update({"HOME": root + "/home", "XDG_STATE_HOME": root + "/state", "XDG_CONFIG_HOME": root + "/config"})
    env.pop("XDG_DATA_HOME", None)
    # Mesa's own threads race in ways of their own (a ThreadSanitizer build).
    env.setdefault("TSAN_OPTIONS", "suppressions=" + os.path.join(HERE, "tsan.supp"))
    # The leaks the tree's tests let pass (a system library's, as SDL's D-Bus
    # connection), for an AddressSanitizer build.
    env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(HERE, "..", "..", "tests", "lsan.supp"))
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    for e in args.env:
        k, v = e.split("=", 1)
        env[k] = v
    # The report program: a copy of the host beside a report that takes its time.
    out = open(os.path.join(root, "out.txt"), "wb")
    err = open(os.path.join(root, "err.txt"), "wb")
    start = time.time()
    proc = subprocess.Popen(cmd, stdout=out, stderr=err, env=env, cwd=root)
    sent = None
    if args.signal or args.kill or args.raise_:
        # A moment within the run's likely length.
        stop_at = start + rng.uniform(3, 60 if args.real_time or args.window else 40)
        next_raise = start + rng.uniform(2, 8)
        up = False
        while proc.poll() is None:
            now = time.time()
            if not up:
                # Second starts only once the run holds the folder and shows its screen.
                with open(os.path.join(root, "err.txt"), "rb") as f:
                    up = b"the players' screen is up" in f.read()
            if args.raise_ and up and now >= next_raise:
                subprocess.run([host, "--module", module, "--title", TITLE, "--player-data", players, "--frames", "1"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, timeout=60)
                with lock:
                    stats["raised"] += 1
                next_raise = now + rng.uniform(0.2, 5)
            if (args.signal or args.kill) and sent is None and now >= stop_at:
                sent = signal.SIGKILL if args.kill else rng.choice([signal.SIGINT, signal.SIGTERM, signal.SIGHUP])
                proc.send_signal(sent)
            time.sleep(0.05)
    try:
        rc = proc.wait(timeout=args.timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        rc = proc.wait()
        rc = "timeout"
    out.close()
    err.close()
    took = time.time() - start
    with open(os.path.join(root, "err.txt"), "rb") as f:
        errtext = f.read().decode("utf-8", "replace")
    with open(os.path.join(root, "out.txt"), "rb") as f:
        outtext = f.read().decode("utf-8", "replace")
    problems = bad_output(errtext)
    if sent == signal.SIGKILL:
        if rc != -9:
            problems.append("status %s after kill -9" % rc)
    elif sent is not None:
        if rc != 0 and rc != -sent:  # a signal after the run's own end is the default action
            problems.append("status %s after %s" % (rc, sent.name))
    elif rc != 0:
        problems.append("status %s" % rc)
    problems += check_record(players)
    if sent == signal.SIGKILL:
        nxt = subprocess.run([host, "--module", module, "--title", TITLE, "--player-data", players, "--player", "1",
                              "--frames", "2"], capture_output=True, env=env, cwd=root, timeout=300)
        if nxt.returncode != 0:
            problems.append("next start: status %d %s" % (nxt.returncode, nxt.stderr[-500:]))
        problems += bad_output(nxt.stderr.decode("utf-8", "replace"))
    m = re.search(r"(\d+) frame\(s\)", outtext)
    with lock:
        stats["runs"] += 1
        stats["frames"] += int(m.group(1)) if m else 0
        if sent == signal.SIGKILL:
            stats["killed"] += 1
        elif sent is not None:
            stats["signalled"] += 1
        if problems:
            stats["bad"] += 1
            dest = os.path.join(FAIL, "run-%d-%d" % (args.seed, index))
            shutil.rmtree(dest, ignore_errors=True)
            shutil.copytree(root, dest, symlinks=True)
            print("BAD run %d (%s, clock %d, %.0f s): %s -> %s" % (index, mode, clock, took, problems, dest),
                  flush=True)
        else:
            where = "game" if "Calling game.Init()" in errtext else "screen"
            print("ok run %d (%s, clock %d, %.0f s, status %s, ended in %s, %s)" % (index, mode, clock, took, rc, where,
                                                                       outtext.strip().splitlines()[-1:] if outtext else
                                                                       ""), flush=True)
    if not args.keep:
        shutil.rmtree(root, ignore_errors=True)
    else:
        print("kept", root, flush=True)


def worker(k, queue):
    display = None
    if args.window:
        proc, display = start_display()
        displays.append(proc)
    while True:
        with lock:
            if not queue:
                return
            index = queue.pop(0)
        try:
            one_run(index, display)
        except Exception as e:  # noqa: BLE001
            print("run %d: harness error %r" % (index, e), flush=True)


# A soak started in the background (nohup, or "&" in a script) ignores SIGINT
# and SIGHUP, and its hosts would inherit that: the host keeps a signal its
# starter ignores ignored, so --signal would test nothing. A handler of the
# soak's own that does nothing keeps the soak deaf to them, and the hosts,
# whose handlers exec resets, start with the default.
for number in (signal.SIGINT, signal.SIGHUP):
    if signal.getsignal(number) == signal.SIG_IGN:
        signal.signal(number, lambda *_: None)

queue = list(range(args.runs))
threads = [threading.Thread(target=worker, args=(k, queue)) for k in range(args.jobs)]
t0 = time.time()
for t in threads:
    t.start()
for t in threads:
    t.join()
for d in displays:
    d.terminate()
    d.wait()
print("SUMMARY %s: %s in %.0f s" % (args.build, stats, time.time() - t0), flush=True)
