#!/usr/bin/env python3
"""Kills an unattended installation at a random moment, over and over, and
after each kill runs the uninstall: whatever the moment, nothing the
installation made may be left (files, folders, menu entries, MIME files,
temporary files of the copy step and of the desktop writers). Every other
kill is aimed: it comes just after a folder or file appears (the
destination, the first folder for the record of the installation in the
data folder, which in a third of the runs is there already, a desktop
folder, the first copied file; in a fifth of the runs the destination is an
empty folder already), where the moments between making a thing
and recording it lie, and which a kill at a random time seldom hits.
Prints the stray files found, which must be 0.
Usage: kill_loop.py [INSTALL_PROGRAM] [RUNS] [SEED]"""

import os
import random
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from install_common import Sandbox, find_installer  # noqa: E402

RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 200
SEED = int(sys.argv[3]) if len(sys.argv) > 3 else 7

SCRIPT = """[Parameters]
SectionCount=2
Section1=Program
Section2=Samples

[Program]
Directory=%O
FileCount=3
File1=%I/prog.bi_,%O/prog.bin,3000000,1
File2=%I/help.txt,%O/help.txt,200000,1
File3=%I/data.bi_,%O/data.bin,2000000,1
AddGroup=Heliox Tools
AddItemCount=2
AddItem1=%O/prog.bin,Plotter
AddItem2=%O/help.txt,Help
RegCount=5
Reg1=.dat,HLX.Data
Reg2=HLX.Data,Solar data
Reg3=HLX.Data\\shell\\open\\command,%O/prog.bin %1
Reg4=.hlx,HLX.Data
Reg5=HLX.Settings,kept for %O

[Samples]
Directory=%O/samples
FileCount=2
File1=%I/a.txt,%O/samples/a.txt,100000,1
File2=%I/b.bi_,%O/samples/b.bin,1000000,1
"""


def tree(root, skip):
    """Every path under root but skip, with a file's bytes (a link's target)."""
    found = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if os.path.join(folder, d) != skip]
        for name in dirs + files:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                found[path] = os.readlink(path)
            elif os.path.isdir(path):
                found[path] = None
            else:
                with open(path, "rb") as f:
                    found[path] = f.read()
    return found


def main():
    installer = find_installer(sys.argv)
    if shutil.which("mscompress") is None:
        sys.exit("mscompress is needed for the compressed sources")
    box = Sandbox(installer, SCRIPT)
    rng = random.Random(SEED)
    try:
        for name, size, compress in (("prog.bin", 3000000, True), ("help.txt", 200000, False),
                                     ("data.bin", 2000000, True), ("a.txt", 100000, False),
                                     ("b.bin", 1000000, True)):
            path = os.path.join(box.dist, name)
            with open(path, "wb") as out:
                out.write(bytes(rng.choice(b"abcdefgh \n") for _ in range(size)))
            if compress:
                subprocess.run(["mscompress", path], check=True, stdout=subprocess.DEVNULL)
                os.rename(path + "_", path[:-1] + "_")
                os.unlink(path)
        dest = os.path.join(box.root, "dest")
        # How long a whole run takes (the longest of three), to spread the kills over it.
        whole = 0.0
        for _ in range(3):
            box.fresh_home()
            start = time.perf_counter()
            box.run("--unattended", "--dir", dest)
            whole = max(whole, time.perf_counter() - start)
            box.run("--uninstall", dest, "--unattended")
        stray_total, runs_with_strays, refused = 0, 0, 0
        aimed_strays, aimed_hit = 0, 0
        for run in range(RUNS):
            home = box.fresh_home()
            shutil.rmtree(dest, ignore_errors=True)
            # In a third of the runs the folder for the records of installations is there already.
            made_before = rng.random() < 1 / 3
            if made_before:
                os.makedirs(os.path.join(home, ".local/share/heliox/installs"), mode=0o700)
            # And in a fifth the destination is an empty folder already, which must stay.
            if rng.random() < 1 / 5:
                os.makedirs(dest)
            before = tree(box.root, box.dist)
            aimed = run % 2 == 1
            watched = rng.choice([dest, os.path.join(dest, "samples"), os.path.join(dest, "prog.bin"),
                                  os.path.join(home, ".config"), os.path.join(home, ".config/menus"),
                                  os.path.join(home, ".local/share/applications"),
                                  os.path.join(home, ".local/share/mime")]
                                 + ([] if made_before else [os.path.join(home, ".local")] * 3))
            process = subprocess.Popen([box.program, "--unattended", "--dir", dest], env=box.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if aimed:
                # Just after the folder appears, give or take a few microseconds.
                deadline = time.perf_counter() + whole * 2 + 1
                while not os.path.lexists(watched) and time.perf_counter() < deadline:
                    pass
                aimed_hit += os.path.lexists(watched)
                spin_until = time.perf_counter() + rng.uniform(0, 0.00005)
                while time.perf_counter() < spin_until:
                    pass
            else:
                time.sleep(rng.uniform(0, whole * 1.1))
            process.send_signal(signal.SIGKILL)
            process.wait()
            result = box.run("--uninstall", dest, "--unattended", check=False)
            if b"Nothing was removed" in result.stdout:
                refused += 1
            after = tree(box.root, box.dist)
            stray = sorted(set(after) - set(before))
            # Changed or gone: what was there before the installation must stay as it was.
            changed = sorted(p for p in before if after.get(p, ()) != before[p])
            if stray or changed:
                runs_with_strays += 1
                stray_total += len(stray) + len(changed)
                aimed_strays += aimed
                print(f"run {run}: {len(stray)} stray, {len(changed)} changed or gone: {(stray + changed)[:5]}")
        print(f"{RUNS} kills over a {whole * 1000:.0f} ms installation ({RUNS // 2} aimed, of which {aimed_hit} "
              f"saw their path appear): {stray_total} stray files in {runs_with_strays} runs "
              f"({aimed_strays} of them aimed; {refused} uninstalls found nothing to follow)")
        return 0 if stray_total == 0 else 1
    finally:
        box.close()


if __name__ == "__main__":
    sys.exit(main())
