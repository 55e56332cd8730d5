# CheckAgain.py TOOL WORKDIR PLUGIN...: each failure of each plug-in's check names a command that
# makes it again; run through a shell as printed (the tool's name replaced by its path), it exits
# with status 1 and the same property of the same group failing, at the same call when it names
# one. A plug-in is first copied to a path with a space and a quote, which the command must quote.
import json
import os
import shutil
import subprocess
import sys

tool, work, plugins = sys.argv[1], sys.argv[2], sys.argv[3:]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
odd = os.path.join(work, "it's a plug-in.so")
shutil.copy(plugins[0], odd)
failures = 0
made = []


def failing(report):
    """(group, property) -> call of every failure of a --json report."""
    return {(g["name"], p["property"]): p.get("call", "")
            for g in report["groups"] for p in g["properties"] if p["result"] == "fail"}


for plugin in [odd] + plugins[1:]:
    first = subprocess.run([tool, "check", "--json", plugin], capture_output=True, text=True)
    report = json.loads(first.stdout)
    seen = failing(report)
    if first.returncode != 1 or not seen:
        print(f"FAIL: {plugin}: status {first.returncode} and no failure")
        failures += 1
        continue
    for group in report["groups"]:
        for result in group["properties"]:
            if result["result"] != "fail":
                continue
            again = result.get("again", "")
            if not again.startswith("tessaryn-host check "):
                print(f"FAIL: {plugin}: {result['property']} names no command: {again!r}")
                failures += 1
                continue
            # The command as printed, read by a shell, with --json added to read its verdict.
            command = "'" + tool.replace("'", "'\\''") + "'" + again[len("tessaryn-host"):]
            rerun = subprocess.run(["sh", "-c", command + " --json"], capture_output=True,
                                   text=True, cwd=work)
            key = (group["name"], result["property"])
            try:
                rerun_seen = failing(json.loads(rerun.stdout))
            except ValueError:
                rerun_seen = {}
            if rerun.returncode != 1 or key not in rerun_seen:
                print(f"FAIL: {again} gave status {rerun.returncode} without {key} failing:\n"
                      f"{rerun.stdout}{rerun.stderr}")
                failures += 1
            elif "--case" in again and rerun_seen[key] != result.get("call", ""):
                print(f"FAIL: {again} failed {key} at {rerun_seen[key]!r}, "
                      f"not {result.get('call')!r}")
                failures += 1
            else:
                made.append(again)
print("\n".join(["made again:"] + made))
sys.exit(1 if failures or not made else 0)
