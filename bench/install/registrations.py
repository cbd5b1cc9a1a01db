#!/usr/bin/env python3
"""An unattended install and uninstall of a script with 65,536 Reg keys (the
most the script reader takes), each timed as a whole process, a few times
over. Goal: under 2 s each way (it was 445 s each way, quadratic). Smaller
counts are timed too, to show the growth is linear.
Usage: registrations.py [INSTALL_PROGRAM] [RUNS]"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from install_common import Sandbox, find_installer, spread  # noqa: E402

RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
GOAL = 2.0


def script(count):
    lines = ["[Parameters]", "SectionCount=1", "Section1=Main", "", "[Main]", "Directory=%O",
             f"RegCount={count}"]
    lines += [f"Reg{i}=HLX.Key{i}\\shell\\item,value number {i} for %O" for i in range(1, count + 1)]
    return "\n".join(lines) + "\n"


def main():
    installer = find_installer(sys.argv)
    worst = 0.0
    for count in (4096, 16384, 65536):
        box = Sandbox(installer, script(count))
        try:
            dest = os.path.join(box.root, "dest")
            installs, uninstalls = [], []
            for _ in range(RUNS):
                home = box.fresh_home()
                before = sorted(os.walk(home))
                shutil.rmtree(dest, ignore_errors=True)
                start = time.perf_counter()
                box.run("--unattended", "--dir", dest)
                installs.append(time.perf_counter() - start)
                listed = os.path.join(home, ".config/heliox-install/registrations.list")
                with open(listed) as pairs:
                    stored = sum(1 for _ in pairs)
                if stored != count:
                    sys.exit(f"{stored} registrations stored, {count} expected")
                start = time.perf_counter()
                box.run("--uninstall", dest, "--unattended")
                uninstalls.append(time.perf_counter() - start)
                if sorted(os.walk(home)) != before or os.path.exists(dest):
                    sys.exit("the uninstall left something behind")
            im, ilo, ihi = spread(installs)
            um, ulo, uhi = spread(uninstalls)
            print(f"{count:6d} keys: install median {im:6.3f} s (min {ilo:.3f}, max {ihi:.3f}); "
                  f"uninstall median {um:6.3f} s (min {ulo:.3f}, max {uhi:.3f})")
            if count == 65536:
                worst = max(im, um)
        finally:
            box.close()
    print(f"65,536 keys: slower way {worst:.3f} s against the goal of {GOAL:.0f} s "
          f"(ratio {worst / GOAL:.2f})")
    return 0 if worst < GOAL else 1


if __name__ == "__main__":
    sys.exit(main())
