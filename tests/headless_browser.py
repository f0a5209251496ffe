"""Headless Chromium for the tests of hitmap's page: None when the machine
has none (the page tests are then skipped)."""

import os
import shutil
import subprocess

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")


def run_chromium(folder, profile, *arguments):
    """Runs Chromium headless in `folder` with a profile of its own at
    `profile`; its standard output (a --dump-dom, say)."""
    command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic",
               "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return subprocess.run(command + list(arguments), cwd=folder,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120, check=True).stdout
