"""A throw-away PostgreSQL cluster for the tests and benchmarks.

    with Cluster() as cluster:
        cluster.create_database("t1")
        cluster.conninfo("t1")       # host=FOLDER dbname=t1 user=logbook

initdb makes the cluster in a new temporary folder and pg_ctl starts it
listening on a Unix socket in that folder alone (no TCP port); it is
stopped and the folder removed at the end whatever happens: on leaving the
`with`, at exit, and on SIGTERM or SIGHUP.  As root (CI) the server runs as
an unprivileged user (initdb refuses root): `nobody`, through setpriv.
The server's programs: those of `pg_config --bindir`, else of
/usr/lib/postgresql/*/bin.
"""

import atexit
import glob
import os
import pwd
import shutil
import signal
import subprocess
import tempfile

USER = "logbook"


def server_bin():
    """The folder of initdb and pg_ctl; None when there is none."""
    folders = []
    try:
        folders.append(subprocess.run(
            ["pg_config", "--bindir"], capture_output=True, text=True,
            check=True).stdout.strip())
    except (OSError, subprocess.CalledProcessError):
        pass
    folders += sorted(glob.glob("/usr/lib/postgresql/*/bin"), reverse=True)
    for folder in folders:
        if os.access(os.path.join(folder, "initdb"), os.X_OK) and \
                os.access(os.path.join(folder, "pg_ctl"), os.X_OK):
            return folder
    return None


class Cluster:
    def __init__(self, settings=()):
        self.bin = server_bin()
        if self.bin is None:
            raise RuntimeError("no PostgreSQL server programs (initdb)")
        self.settings = list(settings)
        self.folder = None
        self.started = False

    def _as_server(self, command):
        if os.geteuid() != 0:
            return command
        nobody = pwd.getpwnam("nobody")
        return ["setpriv", "--reuid=%d" % nobody.pw_uid,
                "--regid=%d" % nobody.pw_gid, "--clear-groups", *command]

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="pg")
        os.chmod(self.folder, 0o755)
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.folder, nobody.pw_uid, nobody.pw_gid)
        atexit.register(self.stop)
        for number in (signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, self._on_signal)
        data = os.path.join(self.folder, "data")
        subprocess.run(self._as_server([
            os.path.join(self.bin, "initdb"), "-D", data, "-U", USER,
            "-A", "trust", "--no-sync", "--locale=C", "-E", "UTF8"]),
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            stdin=subprocess.DEVNULL, cwd=self.folder)
        options = ["-c listen_addresses=''",
                   "-c unix_socket_directories='%s'" % self.folder,
                   "-c fsync=off", *("-c " + s for s in self.settings)]
        subprocess.run(self._as_server([
            os.path.join(self.bin, "pg_ctl"), "start", "-D", data, "-w",
            "-l", os.path.join(self.folder, "server.log"),
            "-o", " ".join(options)]), check=True, stdout=subprocess.DEVNULL,
            stdin=subprocess.DEVNULL, cwd=self.folder)
        self.started = True
        return self

    def _on_signal(self, number, frame):
        self.stop()
        raise SystemExit(128 + number)

    def stop(self):
        if self.folder is None:
            return
        if self.started:
            subprocess.run(self._as_server([
                os.path.join(self.bin, "pg_ctl"), "stop", "-D",
                os.path.join(self.folder, "data"), "-m", "immediate", "-w"]),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                stdin=subprocess.DEVNULL, cwd=self.folder)
            self.started = False
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exception):
        self.stop()

    def conninfo(self, database="postgres"):
        return "host=%s dbname=%s user=%s" % (self.folder, database, USER)

    def uri(self, database="postgres"):
        return "postgresql:///%s?host=%s&user=%s" % (
            database, self.folder.replace("/", "%2F"), USER)

    def psql(self, sql, database="postgres", **keywords):
        """Runs `sql` through psql; its output."""
        return subprocess.run(
            ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-At",
             self.conninfo(database), "-c", sql], capture_output=True,
            check=True, text=True, stdin=subprocess.DEVNULL,
            **keywords).stdout

    def create_database(self, name):
        self.psql('CREATE DATABASE "%s"' % name)
        return self.conninfo(name)
