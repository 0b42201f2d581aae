#!/usr/bin/python3
"""The Python module against the program: read_frames of generated ADIS files of 10 and 100 MB
(1 GB with --large) against the text report of the same file through the batch command, medians
of several rounds, with the peak memory of read_frames beside the size of its tables; and, where
the ADIS parser published for Python (module `adis`) is importable, the same file read through it.

  bench/python_bench.py [--build build-test] [--sizes "10 100"] [--runs 3] [--large] [--dir D]
                        [--other-call adis:FUNCTION]

The other parser is only looked for, never installed: without it the bench says "not installed"
and measures Hofblick alone. Its reading function is named with --other-call (MODULE:FUNCTION,
called with the file's path); without it an installed parser is reported but not timed.

Each measurement runs in a process of its own. read_frames is timed inside that process (the
import of pandas not counted); the text report as the whole batch run. The memory bound is the
tables' own size (pandas' deep memory_usage) plus 64 MB over the interpreter with pandas loaded.
"""
import argparse
import importlib.metadata
import importlib.util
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

# The ADIS parser published for Python, compared where it is importable.
OTHER_MODULE = "adis"

OTHER_MEASURE = r"""
import importlib, json, sys, time
module, function = sys.argv[2].split(":", 1)
read = getattr(importlib.import_module(module), function)
start = time.perf_counter()
read(sys.argv[1])
print(json.dumps({"seconds": time.perf_counter() - start}))
"""


def other_parser(env, folder):
    """The other parser's version where the Python of this bench can import it, else None. Looked
    for from `folder`, so that a source folder of the same name (this checkout's adis/) is not
    taken for it, and only as a module with a file (a namespace folder is none)."""
    found = subprocess.run(
        [sys.executable, "-c",
         "import importlib.util, sys\n"
         f"found = importlib.util.find_spec({OTHER_MODULE!r})\n"
         "sys.exit(found is None or found.origin is None)"],
        env=env, cwd=folder).returncode == 0
    if not found:
        return None
    try:
        return importlib.metadata.version(OTHER_MODULE)
    except importlib.metadata.PackageNotFoundError:
        return "(version unknown)"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-test"))
    parser.add_argument("--sizes", default="10 100")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--large", action="store_true")
    parser.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                      "hofblick-python-bench"))
    parser.add_argument("--other-call", default="",
                        help=f"MODULE:FUNCTION that reads an ADIS file with the {OTHER_MODULE} parser")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split()] + ([1024] if args.large else [])
    os.makedirs(args.dir, exist_ok=True)
    program = os.path.join(args.build, "app", "hofblick")
    # The module of the build first; the caller's own path after it (where another parser may be).
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(
        p for p in [os.path.join(args.build, "python"), os.environ.get("PYTHONPATH", "")] if p))
    other_version = other_parser(env, args.dir)
    if other_version is None:
        print(f"Python ADIS parser (module {OTHER_MODULE}): not installed (nicht installiert)")
    elif not args.other_call:
        print(f"Python ADIS parser (module {OTHER_MODULE}) {other_version}: installed, not timed"
              f" without --other-call {OTHER_MODULE}:FUNCTION")
    else:
        print(f"Python ADIS parser (module {OTHER_MODULE}) {other_version}: {args.other_call}")
    timed_other = other_version is not None and bool(args.other_call)
    other_head = " other parser s | × read_frames |" if timed_other else ""
    print("| input | read_frames s | text report s | × text report | rows | tables MB |"
          " peak RSS − start MB | within tables + 64 MB |" + other_head)
    print("|---|---|---|---|---|---|---|---|" + ("---|---|" if timed_other else ""))
    for megabytes in sizes:
        path = os.path.join(args.dir, f"bench_{megabytes}.ads")
        if not os.path.exists(path):
            subprocess.run([os.path.join(args.build, "bench", "make_adis"), str(megabytes), path],
                           check=True, stdout=subprocess.DEVNULL)
        frames, texts, others, result = [], [], [], None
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
            if timed_other:
                out = subprocess.run([sys.executable, "-c", OTHER_MEASURE, path, args.other_call],
                                     env=env, cwd=args.dir, check=True, capture_output=True,
                                     text=True).stdout
                others.append(json.loads(out)["seconds"])
        frame_s, text_s = statistics.median(frames), statistics.median(texts)
        grown = (result["peak_kb"] - result["before_kb"]) / 1024
        tables = result["frames_bytes"] / 2**20
        print(f"| {megabytes} MB | {frame_s:.3f} | {text_s:.3f} | {frame_s / text_s:.2f} |"
              f" {result['rows']} | {tables:.0f} | {grown:.0f} |"
              f" {'yes' if grown <= tables + 64 else 'NO'} |"
              + (f" {statistics.median(others):.3f} | {statistics.median(others) / frame_s:.2f} |"
                 if timed_other else ""))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
