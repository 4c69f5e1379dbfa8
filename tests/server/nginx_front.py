"""A real nginx in front of the service, run from the shipped example site file and
the guide's main settings (examples/nginx-main.conf): the test's own ports,
certificate and paths put in place of the operator's, and nothing else changed. nginx
runs in the foreground as an ordinary user (nobody when the test runs as root), with
every file it writes in its own folder, and with the open-file limits systemd gives a
service (soft 1024, hard 524288). Before, the site and the main settings as an
operator installs them pass nginx -t in Debian's own configuration."""
import os
import re
import resource
import shutil
import socket
import subprocess
import tempfile
import time

import ranking_lib

NOBODY = 65534
NGINX = "/usr/sbin/nginx"
MAIN_SETTINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                             "../../packaging/ranking/examples/nginx-main.conf")
# What systemd gives a service that sets no LimitNOFILE.
SERVICE_FILE_LIMITS = (1024, 524288)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def replace(text, pattern, replacement, count):
    """re.subn that insists the site file still has the lines the test adapts."""
    text, found = re.subn(pattern, replacement, text, flags=re.MULTILINE)
    if found != count:
        raise RuntimeError(f"the site file has {found} lines matching {pattern!r}, not {count}")
    return text


def with_certificate(site, cert, key):
    site = replace(site, r"^(\s*ssl_certificate) \S+;", rf"\1 {cert};", 1)
    return replace(site, r"^(\s*ssl_certificate_key) \S+;", rf"\1 {key};", 1)


def main_settings(main_file):
    with open(main_file, encoding="utf-8") as f:
        return f.read()


def with_main_settings(conf, main_file):
    """Debian's nginx.conf as the guide has it changed: its events {} block replaced by
    the guide's settings."""
    return replace(conf, r"^events \{[^}]*\}\n", lambda _: main_settings(main_file), 1)


def check_in_debian_layout(site_file, cert, key, main_file):
    """nginx -t of a copy of Debian's /etc/nginx with the guide's main settings and
    the site in sites-enabled, beside Debian's default site, only its certificate
    changed. nginx -t opens Debian's log files, so it runs only as root; False when it
    did not run."""
    if os.geteuid() != 0 or not os.path.exists("/etc/nginx/nginx.conf"):
        return False
    with tempfile.TemporaryDirectory() as etc:
        shutil.copytree("/etc/nginx", etc, symlinks=True, dirs_exist_ok=True)
        conf = os.path.join(etc, "nginx.conf")
        with open(conf, encoding="utf-8") as f:
            text = with_main_settings(f.read().replace("include /etc/nginx/", f"include {etc}/"), main_file)
        with open(conf, "w", encoding="utf-8") as f:
            f.write(text)
        with open(site_file, encoding="utf-8") as f:
            site = with_certificate(f.read(), cert, key)
        with open(os.path.join(etc, "sites-enabled", "mirelo-ranking"), "w", encoding="utf-8") as f:
            f.write(site)
        result = subprocess.run([NGINX, "-t", "-c", conf], capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError("the site does not pass nginx -t in Debian's configuration: " + result.stderr)
    return True


def adapt_site(site, http_port, https_port, service_port, cert, key, proxy_address):
    """The site for this test: loopback ports in place of 80 and 443 (no IPv6
    listener), the test's certificate, the service's port, and nginx's connections to
    the service from proxy_address, so that the service cannot mistake nginx's address
    for the client's."""
    site = replace(site, r"^\s*listen \[::\]:.*\n", "", 2)
    site = replace(site, r"^(\s*listen )80;", rf"\g<1>127.0.0.1:{http_port};", 1)
    site = replace(site, r"^(\s*listen )443 ", rf"\g<1>127.0.0.1:{https_port} ", 1)
    site = with_certificate(site, cert, key)
    site = replace(site, r"^(\s*server 127\.0\.0\.1):8080;", rf"\1:{service_port};", 1)
    # Each location that passes requests on.
    locations = max(1, len(re.findall(r"^\s*proxy_pass ", site, re.M)))
    return replace(site, r"^(\s*)(proxy_pass .*)$", rf"\1\2\n\1proxy_bind {proxy_address};", locations)


class Nginx:
    """nginx with the shipped site, on two free loopback ports (http_port redirects,
    https_port serves), in front of the service on service_port."""

    def __init__(self, site_file, service_port, cert, key, proxy_address="127.0.0.5", main_file=MAIN_SETTINGS):
        self.checked_in_debian_layout = check_in_debian_layout(site_file, cert, key, main_file)
        self.prefix = tempfile.mkdtemp(prefix="mirelo-nginx-")
        os.mkdir(os.path.join(self.prefix, "logs"))
        # Copies it may read whoever it runs as.
        cert, key = shutil.copy(cert, self.prefix), shutil.copy(key, self.prefix)
        self.http_port, self.https_port = free_port(), free_port()
        with open(site_file, encoding="utf-8") as f:
            site = adapt_site(f.read(), self.http_port, self.https_port, service_port, cert, key, proxy_address)
        with open(os.path.join(self.prefix, "site.conf"), "w", encoding="utf-8") as f:
            f.write(site)
        # What Debian's /etc/nginx/nginx.conf with the guide's settings gives a site,
        # with every path in the prefix.
        temp = "\n".join(f"    {kind}_temp_path {self.prefix}/{kind}_temp;"
                         for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        conf = os.path.join(self.prefix, "nginx.conf")
        with open(conf, "w", encoding="utf-8") as f:
            f.write(f"""daemon off;
worker_processes auto;
pid {self.prefix}/nginx.pid;
error_log {self.prefix}/logs/error.log info;
{main_settings(main_file)}
http {{
    access_log {self.prefix}/logs/access.log;
{temp}
    include site.conf;
}}
""")
        run_as = []
        if os.geteuid() == 0:
            # It needs no privilege: its folder and what is in it become nobody's.
            for path in (self.prefix, os.path.join(self.prefix, "logs"), cert, key):
                os.chown(path, NOBODY, NOBODY)
            run_as = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
        self.error_log = os.path.join(self.prefix, "logs/error.log")
        self.process = subprocess.Popen(
            [*run_as, NGINX, "-p", self.prefix, "-c", conf, "-e", self.error_log],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, preexec_fn=self._service_limits)
        deadline = time.monotonic() + 10
        while not self._answers():
            if self.process.poll() is not None or time.monotonic() > deadline:
                log = self.log()
                self.stop()
                raise RuntimeError("nginx did not start: " + self.process.stderr.read() + log)
            time.sleep(0.05)

    @staticmethod
    def _service_limits():
        # Only root may raise the hard limit; an ordinary user keeps its own.
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        try:
            resource.setrlimit(resource.RLIMIT_NOFILE, SERVICE_FILE_LIMITS)
        except (ValueError, OSError):
            resource.setrlimit(resource.RLIMIT_NOFILE, (min(SERVICE_FILE_LIMITS[0], hard), hard))

    def pids(self):
        """nginx's master and its workers."""
        found = [self.process.pid]
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        if int(f.read().rsplit(")", 1)[1].split()[1]) == self.process.pid:
                            found.append(int(entry))
                except (OSError, IndexError, ValueError):
                    pass
        return found

    def memory_kib(self):
        """The resident memory of the master and its workers together."""
        total = 0
        for pid in self.pids():
            try:
                total += ranking_lib.rss_kib(pid)
            except (OSError, AttributeError):
                pass
        return total

    def worker_file_limits(self):
        """'Max open files' of each worker as /proc/PID/limits shows it: (soft, hard)."""
        limits = []
        for pid in self.pids()[1:]:
            with open(f"/proc/{pid}/limits") as f:
                fields = re.search(r"^Max open files\s+(\d+)\s+(\d+)", f.read(), re.M)
            limits.append((int(fields.group(1)), int(fields.group(2))))
        return limits

    def _answers(self):
        try:
            socket.create_connection(("127.0.0.1", self.https_port), timeout=1).close()
            return True
        except OSError:
            return False

    def log(self):
        try:
            with open(self.error_log, encoding="utf-8") as f:
                return f.read()
        except OSError:
            return ""

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        shutil.rmtree(self.prefix, ignore_errors=True)
