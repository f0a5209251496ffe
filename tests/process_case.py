"""Running the programs as processes in a scratch folder, for the process
tests.

A test script is run as `test_x.py PROGRAM... [unittest options]`; main()
binds the programs' absolute paths to the script's names for them and
runs its tests.  Each case of a ProgramCase has a fresh temporary folder of
its own, in which its programs run with their answers on standard input.
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

TIMEOUT = 60  # seconds for one program run
# What the sanitizers write when they find a fault.
SANITIZER_MARKS = (b"Sanitizer", b"runtime error:")


def main(namespace, *names):
    """Binds the paths of the command line's programs to `names` in
    `namespace` (the script's globals) and runs the script's tests with the
    rest of the command line."""
    if len(sys.argv) <= len(names):
        sys.exit("usage: %s %s" % (os.path.basename(sys.argv[0]),
                                   " ".join(names)))
    for name, program in zip(names, sys.argv[1:]):
        namespace[name] = os.path.abspath(program)
    unittest.main(argv=sys.argv[:1] + sys.argv[len(names) + 1:],
                  verbosity=2)


def poll(condition, timeout, interval=0.05):
    """Asks `condition` every `interval` seconds until it gives a true value
    or `timeout` seconds have passed; returns its last answer."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def run(program, folder, answers=b"", arguments=(), **options):
    """Runs a program in `folder` with `answers` on standard input; standard
    output and standard error are kept unless `options` send them
    elsewhere."""
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    return subprocess.run([program, *arguments], cwd=folder, input=answers,
                          timeout=TIMEOUT, check=False, **options)


class ProgramCase(unittest.TestCase):
    """A case with a fresh temporary folder of its own, `self.folder`."""

    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="scanlog-")
        self.addCleanup(scratch.cleanup)
        # The name the programs see as their current folder.
        self.folder = os.path.realpath(scratch.name)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def read_or_none(self, name):
        """The bytes of a file; None when there is none."""
        try:
            return self.read(name)
        except FileNotFoundError:
            return None

    def exists(self, name):
        """Anything at the name, a link to nothing included."""
        return os.path.lexists(self.path(name))

    def run_program(self, program, answers=b"", arguments=(), **options):
        return run(program, self.folder, answers, arguments, **options)

    def run_ok(self, program, answers=b"", status=0, arguments=()):
        """A run that ends with `status` and without a sanitizer's
        report."""
        result = self.run_program(program, answers, arguments)
        where = "%s %r with answers %r\nstdout: %r\nstderr: %r" % (
            os.path.basename(program), list(arguments), answers,
            result.stdout[-2000:], result.stderr[-2000:])
        for mark in SANITIZER_MARKS:
            self.assertNotIn(mark, result.stderr, where)
        self.assertEqual(result.returncode, status, where)
        return result

    def assert_error_report(self, done, message, module=b"logtally"):
        """The run ended through the error report with `message`."""
        self.assertEqual(done.returncode, 1, done.stdout.decode("latin-1"))
        self.assertIn(b"\n" + message + b" in module " + module +
                      b" at address ", done.stdout)
