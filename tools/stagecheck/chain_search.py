#!/usr/bin/env python3
"""Looks for a placement of a stage's movable winds along the ball's own path.

A wind snaps the ball to its centre and throws it along its up direction, so a solution is a chain:
the first wind lies on the path the ball takes by itself, the next on the path after that throw, and
so on. This plays candidate placements with yamakaze-stagecheck (--solution --json --path), keeps
the best few at each step (beam search) and prints the first placement that passes every rule as a
solution file.

    tools/stagecheck/chain_search.py --stage "Chapter 01 3" [--beam 4] [--jobs 5]
"""
import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(ROOT, "build", "release", "tools", "stagecheck", "yamakaze-stagecheck")
FIELD = (-4.6, 4.6, -8.5, 7.6)  # x min, x max, y min, y max of a wind's centre: on screen, clear of the strip
MIN_APART = 1.9
JITTER = [(0, 0)]  # centres of two winds further apart than their touch circles reach


ASSETS = os.path.join(ROOT, "assets")


def read_stage(stage):
    number = stage.split(" ")
    path = os.path.join(ASSETS, "stages", f"chapter{number[1]}_{number[2]}.json")
    with open(path, encoding="utf-8") as f:
        text = "\n".join(l for l in f.read().split("\n") if not l.strip().startswith("//"))
    data = json.loads(text)
    rig = data["objects"][0]["set"]
    movable, fragments, fixed = [], [], []
    for o in data["objects"]:
        s = o.get("set", {})
        if o.get("prefab") == "props/wind":
            (movable if s.get("DragControl.dragEnabled") else fixed).append(o)
        if o.get("prefab") == "props/fragment":
            fragments.append(o["position"])
    return {"goal": rig["Goal/Transform.position"], "movable": [o["name"] for o in movable],
            "starts": {o["name"]: o["position"] for o in movable},
            "fixed": [o["position"] for o in fixed], "fragments": fragments}


def play(stage, placements, limit):
    with tempfile.NamedTemporaryFile("w", suffix=".solution.jsonc", delete=False) as f:
        json.dump({"format": 1, "stage": stage, "timeLimit": limit,
                   "props": [{"name": n, "position": [round(x, 2), round(y, 2)]} for n, (x, y) in placements]}, f)
        name = f.name
    try:
        out = subprocess.run([CHECKER, "--solution", name, "--json", "--path", "--assets", ASSETS], capture_output=True,
                             text=True, check=False).stdout
    finally:
        os.unlink(name)
    line = [l for l in out.split("\n") if l.startswith("{")]
    return json.loads(line[-1]) if line else {"error": "no output"}


def score(result, info):
    """Higher is nearer a pass: first the fragments, held at least once, then the goal."""
    if result.get("error"):
        return -1e9
    path = result.get("path") or [[0, 0]]
    penalty = 3000 * len(result.get("problems", []))
    held = result.get("fragmentsPeak", result["fragments"])
    if held < result["expected"] and info["fragments"]:
        near = min(math.dist(p, f) for p in path for f in info["fragments"])
        return 1500 * held - 20 * near - penalty
    near_goal = min(math.dist(p, info["goal"]) for p in path)
    return 1500 * held + (1000 if result["won"] else 0) - 10 * near_goal - penalty


def candidates(result, placed, step):
    path = result.get("path") or []
    start = 0
    if placed:  # after the ball last reached the last wind placed
        last = placed[-1][1]
        hits = [i for i, p in enumerate(path) if math.dist(p, last) < 0.3]
        start = (hits[-1] + 3) if hits else len(path)
    out = []
    for p in path[start:start + 80:step]:
        for dx, dy in JITTER:  # a wind a little off the path still catches the ball, and throws it elsewhere
            x, y = p[0] + dx, p[1] + dy
            if not (FIELD[0] <= x <= FIELD[1] and FIELD[2] <= y <= FIELD[3]):
                continue
            if any(math.dist((x, y), q) < MIN_APART for _, q in placed):
                continue
            out.append((x, y))
    return out


def main():
    global ASSETS, JITTER
    ap = argparse.ArgumentParser()
    ap.add_argument("--stage", required=True)
    ap.add_argument("--beam", type=int, default=4)
    ap.add_argument("--jobs", type=int, default=5)
    ap.add_argument("--step", type=int, default=2, help="every n-th point of the path is a candidate")
    ap.add_argument("--limit", type=float, default=20)
    ap.add_argument("--jitter", type=float, default=0, help="also try winds this far off the path")
    ap.add_argument("--fix", action="append", default=[], metavar="NAME=X,Y",
                    help="start the chain with this wind here (may be repeated, in chain order)")
    ap.add_argument("--assets", help="the assets folder (a copy, to try a changed stage)")
    args = ap.parse_args()
    if args.assets:
        ASSETS = args.assets
    if args.jitter:
        j = args.jitter
        JITTER.extend([(j, 0), (-j, 0), (0, j), (0, -j)])
    info = read_stage(args.stage)
    pool = concurrent.futures.ThreadPoolExecutor(args.jobs)
    fixed = []
    for f in args.fix:
        name, xy = f.rsplit("=", 1)
        fixed.append((name, tuple(float(v) for v in xy.split(","))))
    beam = [(fixed, play(args.stage, fixed, args.limit))]
    runs = 1
    for depth in range(len(fixed), len(info["movable"])):
        tries = []
        for placed, result in beam:
            used = {n for n, _ in placed}
            for name in info["movable"]:
                if name in used:
                    continue
                for p in candidates(result, placed, args.step):
                    tries.append(placed + [(name, p)])
        futures = {pool.submit(play, args.stage, t, args.limit): t for t in tries}
        scored = []
        for fut in concurrent.futures.as_completed(futures):
            t, r = futures[fut], fut.result()
            runs += 1
            if r.get("passed"):
                print(json.dumps({"format": 1, "stage": args.stage, "timeLimit": args.limit,
                                  "props": [{"name": n, "position": [round(x, 2), round(y, 2)]} for n, (x, y) in t]},
                                 ensure_ascii=False))
                print(f"# found after {runs} runs at depth {depth + 1}; {r['gameSeconds']:.2f} s", flush=True)
                pool.shutdown(cancel_futures=True)
                return 0
            scored.append((score(r, info), t, r))
        scored.sort(key=lambda e: -e[0])
        beam = [(t, r) for _, t, r in scored[:args.beam]]
        if not scored:
            break
        best = scored[0]
        print(f"# depth {depth + 1}: {len(tries)} tries, best score {best[0]:.1f}: {best[1]}"
              f" won {best[2].get('won')} fragments {best[2].get('fragments')} {best[2].get('problems', '')}",
              flush=True)
    print(f"# nothing passed after {runs} runs")
    return 1


if __name__ == "__main__":
    raise SystemExit(main())
