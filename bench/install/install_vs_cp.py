#!/usr/bin/env python3
"""An unattended install of one 100 MB payload (compressed with mscompress)
against cp of the expanded file, run alternately in one run. Goal: the
install at most 1.5x cp. Usage: install_vs_cp.py [INSTALL_PROGRAM] [RUNS]"""

import os
import random
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from install_common import Sandbox, find_installer, spread  # noqa: E402

SIZE = 100_000_000
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 15


def payload(path):
    # Text-like bytes from a small vocabulary, so that the compressed form is
    # a third of them or so, as the payload the goal was set on (100 MB, 30.5
    # MB compressed).
    rng = random.Random(1)
    words = [bytes(rng.choice(b"abcdefghijklmnop") for _ in range(rng.randint(2, 9))) for _ in range(300)]
    with open(path, "wb") as out:
        written = 0
        while written < SIZE:
            chunk = b" ".join(rng.choice(words) for _ in range(20000)) + b"\n"
            chunk = chunk[: SIZE - written]
            out.write(chunk)
            written += len(chunk)


def main():
    installer = find_installer(sys.argv)
    if shutil.which("mscompress") is None:
        sys.exit("mscompress is needed to make the compressed payload")
    box = Sandbox(installer, "")
    try:
        plain = os.path.join(box.root, "payload.bin")
        payload(plain)
        subprocess.run(["mscompress", plain], check=True)
        shutil.move(plain + "_", os.path.join(box.dist, "payload.bi_"))
        compressed = os.path.getsize(os.path.join(box.dist, "payload.bi_"))
        with open(os.path.join(box.dist, "install.INF"), "w") as script:
            script.write("[Parameters]\nSectionCount=1\nSection1=Main\n\n[Main]\nDirectory=%O\n"
                         f"FileCount=1\nFile1=%I/payload.bi_,%O/payload.bin,{SIZE},1\n")
        dest = os.path.join(box.root, "dest")
        copy_target = os.path.join(box.root, "copy")
        os.makedirs(copy_target)
        installs, copies = [], []
        for run in range(RUNS + 1):
            box.fresh_home()
            shutil.rmtree(dest, ignore_errors=True)
            start = time.perf_counter()
            box.run("--unattended", "--dir", dest)
            installed = time.perf_counter() - start
            target = os.path.join(copy_target, "payload.bin")
            if os.path.exists(target):
                os.unlink(target)
            start = time.perf_counter()
            subprocess.run(["cp", plain, target], check=True)
            copied = time.perf_counter() - start
            if run > 0:  # the first pair warms the caches
                installs.append(installed)
                copies.append(copied)
        with open(os.path.join(dest, "payload.bin"), "rb") as a, open(plain, "rb") as b:
            if a.read() != b.read():
                sys.exit("the installed file differs from the payload")
        ratios = [i / c for i, c in zip(installs, copies)]
        im, ilo, ihi = spread(installs)
        cm, clo, chi = spread(copies)
        rm, rlo, rhi = spread(ratios)
        print(f"payload {SIZE / 1e6:.0f} MB, {compressed / 1e6:.1f} MB compressed, {RUNS} alternating runs")
        print(f"install --unattended  median {im * 1000:7.1f} ms  (min {ilo * 1000:.1f}, max {ihi * 1000:.1f})")
        print(f"cp of the expanded    median {cm * 1000:7.1f} ms  (min {clo * 1000:.1f}, max {chi * 1000:.1f})")
        print(f"ratio install/cp      median {rm:.2f}  (min {rlo:.2f}, max {rhi:.2f}); goal <= 1.5")
        return 0 if rm <= 1.5 else 1
    finally:
        box.close()


if __name__ == "__main__":
    sys.exit(main())
