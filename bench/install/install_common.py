"""Shared by the installer's whole-process benchmarks (bench/install/*.py):
finding the built program, laying out a distribution with its script, and a
private home for every run, so that nothing reaches the real desktop."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def find_installer(argv):
    """The install program: the first argument when given, else the one built in build/."""
    candidates = [argv[1]] if len(argv) > 1 else [os.path.join(ROOT, "build/install/app/install_program")]
    for path in candidates:
        if os.access(path, os.X_OK):
            return os.path.abspath(path)
    sys.exit("install program not found; pass its path as the first argument")


class Sandbox:
    """A scratch folder with a distribution (the program as dist/install and
    its script as dist/install.INF) and a home of its own."""

    def __init__(self, installer, script):
        self.root = tempfile.mkdtemp(prefix="hlx_install_bench_")
        self.dist = os.path.join(self.root, "dist")
        os.makedirs(self.dist)
        self.program = os.path.join(self.dist, "install")
        shutil.copy2(installer, self.program)
        with open(os.path.join(self.dist, "install.INF"), "w", encoding="latin-1") as out:
            out.write(script)
        self.env = dict(os.environ)
        self.fresh_home()

    def fresh_home(self):
        home = os.path.join(self.root, "home")
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(home)
        self.env.update(HOME=home, XDG_DATA_HOME=home + "/.local/share", XDG_CONFIG_HOME=home + "/.config")
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        return home

    def run(self, *arguments, check=True):
        result = subprocess.run([self.program, *arguments], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        if check and result.returncode != 0:
            sys.exit(f"install {' '.join(arguments)} failed ({result.returncode}): {result.stderr.decode()[-2000:]}")
        return result

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def spread(values):
    """Median and the range, in the units given."""
    return statistics.median(values), min(values), max(values)
