#!/usr/bin/python3
"""The Python module against the program: read_frames of generated ADIS files of 10 and 100 MB
(1 GB with --large) against the text report of the same file through the batch command, medians
of several rounds, with the peak memory of read_frames beside the size of its tables.

  bench/python_bench.py [--build build-test] [--sizes "10 100"] [--runs 3] [--large] [--dir D]

Each measurement runs in a process of its own. read_frames is timed inside that process (the
import of pandas not counted); the text report as the whole batch run. The memory bound is the
tables' own size (pandas' deep memory_usage) plus 64 MB over the interpreter with pandas loaded.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

MEASURE = r"""
import json, resource, sys, time
import pandas, numpy
import hofblick
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
start = time.perf_counter()
frames = hofblick.read_frames(sys.argv[1])
seconds = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
size = sum(int(f.memory_usage(deep=True).sum()) for f in frames)
print(json.dumps({"seconds": seconds, "before_kb": before, "peak_kb": peak, "frames_bytes": size,
                  "rows": sum(len(f) for f in frames)}))
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-test"))
    parser.add_argument("--sizes", default="10 100")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--large", action="store_true")
    parser.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                      "hofblick-python-bench"))
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split()] + ([1024] if args.large else [])
    os.makedirs(args.dir, exist_ok=True)
    program = os.path.join(args.build, "app", "hofblick")
    env = dict(os.environ, PYTHONPATH=os.path.join(args.build, "python"))
    print("| input | read_frames s | text report s | × text report | rows | tables MB |"
          " peak RSS − start MB | within tables + 64 MB |")
    print("|---|---|---|---|---|---|---|---|")
    for megabytes in sizes:
        path = os.path.join(args.dir, f"bench_{megabytes}.ads")
        if not os.path.exists(path):
            subprocess.run([os.path.join(args.build, "bench", "make_adis"), str(megabytes), path],
                           check=True, stdout=subprocess.DEVNULL)
        frames, texts, result = [], [], None
        for _ in range(args.runs if megabytes < 1024 else 1):
            out = subprocess.run([sys.executable, "-c", MEASURE, path], env=env, check=True,
                                 capture_output=True, text=True).stdout
            result = json.loads(out)
            frames.append(result["seconds"])
            start = time.perf_counter()
            subprocess.run([program, "/BATCH", f"/INFILE={path}",
                            f"/OUTFILE={os.path.join(args.dir, 'bericht.txt')}", "/OUTPUT=TEXT"],
                           check=True)
            texts.append(time.perf_counter() - start)
        frame_s, text_s = statistics.median(frames), statistics.median(texts)
        grown = (result["peak_kb"] - result["before_kb"]) / 1024
        tables = result["frames_bytes"] / 2**20
        print(f"| {megabytes} MB | {frame_s:.3f} | {text_s:.3f} | {frame_s / text_s:.2f} |"
              f" {result['rows']} | {tables:.0f} | {grown:.0f} |"
              f" {'yes' if grown <= tables + 64 else 'NO'} |")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
