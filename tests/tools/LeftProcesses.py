# LeftProcesses.py TOOL WORKDIR PLUGIN...: no check and no info of any plug-in leaves a process
# behind once it has ended, whatever the plug-in started, forked, detached or left stopped.
#
# Two nets, since either alone can be slipped: every command runs with a marker of its own in its
# environment, and afterwards no process may carry it (a plug-in that clears its environment
# before it detaches would escape that, and a probe the checker made undumpable hides its
# environment); and this script makes itself a child subreaper (prctl), so whatever outlives the
# command is re-parented to it and is found as its descendant, however it detached (setsid, a
# double fork, a PID namespace whose reaper lived on). The commands run one at a time: what is
# found belongs to the one that just ended. Whatever is found is reported with its command line,
# then killed, so that the next command starts clean.
import ctypes
import os
import signal
import subprocess
import sys
import time
import uuid

PR_SET_CHILD_SUBREAPER = 36
# A process the checker killed as it ended may take a moment to go; one left behind stays.
GRACE_SECONDS = 2.0
# Well past the check's own time limit below: a command still running then has hung.
COMMAND_SECONDS = 120
TIME_LIMIT = "30"


def processes():
    """(pid, parent pid, state) of every process there is now."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as stat:
                # The command name, in parentheses, may itself hold spaces and parentheses.
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        found.append((int(name), int(fields[1]), fields[0].decode()))
    return found


def carries(pid, marker):
    try:
        with open(f"/proc/{pid}/environ", "rb") as environ:
            return marker in environ.read().split(b"\0")
    except OSError:
        return False


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            words = cmdline.read().rstrip(b"\0").split(b"\0")
        return " ".join(word.decode(errors="backslashreplace") for word in words)
    except OSError:
        return "(gone)"


def reap():
    try:
        while os.waitpid(-1, os.WNOHANG)[0] > 0:
            pass
    except ChildProcessError:
        pass


def left_behind(marker):
    """The live processes that descend from this one or carry the marker."""
    table = processes()
    parent = {pid: ppid for pid, ppid, _ in table}
    me = os.getpid()

    def descends(pid):
        seen = set()
        while pid in parent and pid not in seen:
            seen.add(pid)
            pid = parent[pid]
            if pid == me:
                return True
        return False

    return [pid for pid, _, state in table
            if state != "Z" and pid != me and (descends(pid) or carries(pid, marker))]


def settle(marker):
    deadline = time.monotonic() + GRACE_SECONDS
    while True:
        reap()
        left = left_behind(marker)
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.05)


def main():
    tool, work, plugins = sys.argv[1], sys.argv[2], sys.argv[3:]
    if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print(f"cannot become a child subreaper: {os.strerror(ctypes.get_errno())}")
        return 3
    os.makedirs(work, exist_ok=True)
    failures = 0
    for plugin in plugins:
        fixture = os.path.basename(plugin)
        for command in (["check", "--time-limit", TIME_LIMIT, "--plugin", plugin],
                        ["info", "--plugin", plugin]):
            token = uuid.uuid4().hex
            environment = dict(os.environ, TESSARYN_LEFT_PROCESS_MARK=token)
            marker = f"TESSARYN_LEFT_PROCESS_MARK={token}".encode()
            what = f"{command[0]} of {fixture}"
            try:
                subprocess.run([tool] + command, env=environment, cwd=work, timeout=COMMAND_SECONDS,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
            except subprocess.TimeoutExpired:
                print(f"FAIL: {what} was still running after {COMMAND_SECONDS} s")
                failures += 1
            left = settle(marker)
            for pid in left:
                print(f"FAIL: {what} left process {pid} behind: {command_line(pid)}")
                failures += 1
            for pid in left:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            settle(marker)
    print(f"{len(plugins)} plug-ins, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
