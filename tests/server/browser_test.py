#!/usr/bin/python3
"""The browser half of browser_test.sh: the service with a certificate made here,
headless Chromium mapping the built-in host to it, and a player at the pages.
With --through-nginx, a real nginx run from the example site file holds the
certificate and the service sits behind it, as on a real host.
usage: browser_test.py REPORT_URL MIRELO_RANKING WORK_DIRECTORY [--through-nginx SITE_FILE]
Screenshots of the two pages go to $MIRELO_SHOTS_DIR when it is set."""
import argparse
import base64
import http.client
import os
import ssl
import subprocess
import sys
import time
import urllib.error
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, WebDriverException
from selenium.webdriver.chrome.service import Service as DriverService
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nginx_front  # noqa: E402
import ranking_lib  # noqa: E402

arguments = argparse.ArgumentParser()
arguments.add_argument("url")
arguments.add_argument("binary")
arguments.add_argument("workdir")
arguments.add_argument("--through-nginx", metavar="SITE_FILE")
arguments = arguments.parse_args()
url, binary, workdir = arguments.url, arguments.binary, arguments.workdir
parts = urllib.parse.urlsplit(url)
assert parts.scheme == "https", url
host, port = parts.hostname, parts.port or 443
query = urllib.parse.parse_qs(parts.query)
assert parts.path == "/kovadir/ranking.php" and query["mode"] == ["regist"] and query["id"] == ["mrlo1"], url
assert query["score"] == ["83123"], url

# A certificate for the built-in host, trusted by this browser run alone (by the hash
# of its public key).
cert, key = os.path.join(workdir, "cert.pem"), os.path.join(workdir, "key.pem")
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=" + host,
                "-addext", "subjectAltName=DNS:" + host, "-keyout", key, "-out", cert],
               check=True, capture_output=True)
public_key = subprocess.run(["openssl", "x509", "-in", cert, "-noout", "-pubkey"], check=True,
                            capture_output=True).stdout
der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=public_key, check=True,
                     capture_output=True).stdout
spki = base64.b64encode(subprocess.run(["openssl", "dgst", "-sha256", "-binary"], input=der, check=True,
                                       capture_output=True).stdout).decode()

# Registrations each client address may make behind nginx: more than the browser
# posts below (12).
PROXIED_LIMIT = 20
database = os.path.join(workdir, "ranking.sqlite")
if arguments.through_nginx:
    service = ranking_lib.Service(binary, database, "--behind-proxy", "--limit", str(PROXIED_LIMIT))
    try:
        front = nginx_front.Nginx(arguments.through_nginx, service.port, cert, key)
    except RuntimeError:
        service.stop()
        raise
    front_port = front.https_port
else:
    service = ranking_lib.Service(binary, database, "--cert", cert, "--key", key)
    assert service.scheme == "https", service.first_line
    front, front_port = None, service.port
shots = os.environ.get("MIRELO_SHOTS_DIR")


def fail(message):
    sys.exit("FAIL: " + message)


def unverified_tls():
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


def status_of(path):
    """The HTTP status of a GET, as the browser's (the browser does not tell)."""
    try:
        return urllib.request.urlopen(f"https://127.0.0.1:{front_port}{path}", context=unverified_tls()).status
    except urllib.error.HTTPError as error:
        return error.code


def front_connection(source):
    """HTTPS to the front from the loopback address source, as another client."""
    return http.client.HTTPSConnection("127.0.0.1", front_port, timeout=10, source_address=(source, 0),
                                       context=unverified_tls())


def check_nginx():
    """What the site promises besides the pages: HTTP/2, plain HTTP sent to HTTPS,
    the registration limit counting each player's own address (the browser's is
    127.0.0.1, nginx reaches the service from 127.0.0.5, and an address a client
    writes itself counts for nothing), and a burst of requests cut."""
    protocol = driver.execute_script("return performance.getEntriesByType('navigation')[0].nextHopProtocol")
    if protocol != "h2":
        fail(f"the page came over {protocol!r}, not HTTP/2")
    plain = http.client.HTTPConnection("127.0.0.1", front.http_port, timeout=10)
    plain.request("GET", ranking_lib.path_of(url), headers={"Host": host})
    answer = plain.getresponse()
    if answer.status != 301 or answer.getheader("Location") != f"https://{host}{ranking_lib.path_of(url)}":
        fail(f"plain HTTP answered {answer.status} to {answer.getheader('Location')}")

    def registrations_until_refused(source, most, headers=None):
        conn = front_connection(source)
        for count in range(most):
            time.sleep(0.2)  # two requests: within nginx's 10 a second
            status, _ = ranking_lib.register(conn, ranking_lib.path_of(url), f"{source} {count}", headers)
            if status != 303:
                return count, status
        return most, None

    # Another address has the whole limit: the browser's posts were not counted on
    # nginx's address.
    if registrations_until_refused("127.0.0.3", PROXIED_LIMIT + 1) != (PROXIED_LIMIT, 429):
        fail(f"another address is not allowed exactly {PROXIED_LIMIT} registrations")
    # The browser's address has used part of its limit already.
    count, status = registrations_until_refused("127.0.0.1", PROXIED_LIMIT)
    if status != 429:
        fail(f"the browser's address registered {count} more, then had {status}")
    # An address written by the client is not the one counted.
    if registrations_until_refused("127.0.0.6", 1, {"X-Forwarded-For": "127.0.0.3"}) != (1, None):
        fail("a client that names a refused address in X-Forwarded-For is refused")

    conn = front_connection("127.0.0.4")
    statuses = []
    for _ in range(60):
        conn.request("GET", "/kovadir/ranking.css")
        answer = conn.getresponse()
        answer.read()
        statuses.append(answer.status)
    if statuses[:20] != [200] * 20 or 429 not in statuses:
        fail(f"a burst of 60 requests from one address had {statuses}")
    print("through nginx: HTTP/2, the redirect to HTTPS, the limit per player's address and the burst cut"
          + ("; nginx -t in Debian's configuration" if front.checked_in_debian_layout else ""))


def save_screenshot(name):
    """Keeps a picture of the page when screenshots were asked for."""
    if shots:
        driver.save_screenshot(os.path.join(shots, name))


def type_name(name):
    """Puts the name in the box as it is: the driver cannot type characters beyond the BMP."""
    driver.execute_script("document.getElementById('name').value = arguments[0]", name)


def fits_the_page():
    """The whole page, as a full screenshot takes it, is no wider than the window."""
    metrics = driver.execute_cdp_cmd("Page.getLayoutMetrics", {})
    content, viewport = metrics["cssContentSize"], metrics["cssLayoutViewport"]
    table = driver.execute_script("return document.querySelector('table').getBoundingClientRect().right")
    return content["width"] <= viewport["clientWidth"] and table <= viewport["clientWidth"]


def text_inside_its_cell(cell):
    """The rectangles of a cell and of its text: the text's lies inside the cell's."""
    return driver.execute_script("""
        const cell = arguments[0], range = document.createRange();
        range.selectNodeContents(cell);
        const c = cell.getBoundingClientRect(), t = range.getBoundingClientRect();
        return t.left >= c.left && t.right <= c.right && t.top >= c.top && t.bottom <= c.bottom &&
               getComputedStyle(cell).overflowY != 'visible';""", cell)


def submit():
    """Sends the form and waits until the next page has replaced this one."""
    page = driver.find_element(By.TAG_NAME, "html")
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    # While the next page replaces it, Chromium may say the node belongs to no
    # document instead of calling it stale: ask again.
    WebDriverWait(driver, 20, ignored_exceptions=[WebDriverException]).until(expected_conditions.staleness_of(page))


options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for argument in ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=900,700",
                 f"--user-data-dir={workdir}/chromium-profile", "--lang=ja",
                 f"--host-resolver-rules=MAP {host}:{port} 127.0.0.1:{front_port}",
                 f"--ignore-certificate-errors-spki-list={spki}"]:
    options.add_argument(argument)
# A Japanese player: the pages follow the browser's Accept-Language.
options.add_experimental_option("prefs", {"intl.accept_languages": "ja"})
driver = webdriver.Chrome(service=DriverService("/usr/bin/chromedriver"), options=options)
driver.set_page_load_timeout(30)
try:
    # The report page of exactly the URL the game handed over.
    driver.get(url)
    heading = driver.find_element(By.TAG_NAME, "h1").text
    if heading != "超初級のタイム報告":
        fail(f"the report page says {heading!r}: {driver.page_source[:500]}")
    report_text = driver.find_element(By.CSS_SELECTOR, "dl.report").text
    if "0 時間 1 分 23 秒 123" not in report_text or "1 位" not in report_text:
        fail(f"the report page shows {report_text!r}")
    save_screenshot("ranking-report-page.png")
    used_token = driver.find_element(By.NAME, "token").get_attribute("value")

    # A Japanese name, typed and sent.
    driver.find_element(By.ID, "name").send_keys("山田 太郎")
    submit()
    if "mode=view" not in driver.current_url or "new=" not in driver.current_url:
        fail(f"no ranking page after registering: {driver.current_url}")
    marked = driver.find_element(By.CSS_SELECTOR, "tr.new").text
    if "山田 太郎" not in marked or "0 時間 1 分 23 秒 123" not in marked:
        fail(f"the new entry shows as {marked!r}")
    save_screenshot("ranking-view-page.png")

    # The same form posted a second time registers nothing.
    driver.get(url)
    driver.execute_script("document.getElementsByName('token')[0].value = arguments[0]", used_token)
    driver.find_element(By.ID, "name").send_keys("二度目")
    submit()
    if "この記録はもう登録されています。" not in driver.page_source:
        fail("a second post of the same form was not refused")

    # A name that looks like a script shows as text and runs nothing.
    driver.get(url)
    driver.find_element(By.ID, "name").send_keys("<script>alert(1)</script>")
    submit()
    try:
        driver.switch_to.alert
        fail("the name ran as a script")
    except NoAlertPresentException:
        pass
    marked = driver.find_element(By.CSS_SELECTOR, "tr.new").text
    if "<script>alert(1)</script>" not in marked:
        fail(f"the name does not show as text: {marked!r}")
    names = [cell.text for cell in driver.find_elements(By.CSS_SELECTOR, "tbody td:nth-child(2)")]
    if names != ["山田 太郎", "<script>alert(1)</script>"]:
        fail(f"the ranking holds {names}")

    # The names that showed as blank rows or drew over others: each shows the form again
    # with the sentence of what to change, and stores nothing.
    worst = [("\u200b", "目に見える文字を含む名前にしてください。"),
             ("\u3164", "目に見える文字を含む名前にしてください。"),
             ("".join(chr(0xE0041 + i) for i in range(5)), "目に見える文字を含む名前にしてください。"),
             ("\u2000", "名前を入力してください。"),
             ("a" + "\u0301" * 120, "一つの文字に重ねる記号（結合文字）は 3 つまでにしてください。"),
             ("a\u202eb", "文字の向きを変える制御文字を名前から取り除いてください。")]
    for name, sentence in worst:
        driver.get(url)
        type_name(name)
        submit()
        fault = driver.find_elements(By.CSS_SELECTOR, "p.fault")
        if not fault or fault[0].text != sentence or not driver.find_elements(By.ID, "name"):
            fail(f"the name {name[:8]!r} was not refused with {sentence!r}: {driver.page_source[:300]}")
        if sentence.startswith("一つの文字"):
            save_screenshot("ranking-name-refused.png")

    # A 127-letter name with no break, and one with three marks on every letter: both
    # registered, both inside their cells, and the table no wider than the window.
    for name in ["W" * 127, "Z\u0351\u0352\u0357" * 20]:
        driver.get(url)
        type_name(name)
        submit()
        if "new=" not in driver.current_url:
            fail(f"the name {name[:8]!r} was not registered: {driver.page_source[:300]}")
        cell = driver.find_element(By.CSS_SELECTOR, "tr.new td.name")
        if cell.text != name:
            fail(f"the new entry shows as {cell.text!r}")
        if not text_inside_its_cell(cell):
            fail(f"the name {name[:8]!r} draws outside its cell")
        if not fits_the_page():
            fail(f"the name {name[:8]!r} made the page wider than the window")
        save_screenshot("ranking-long-name.png" if name.startswith("W") else "ranking-stacked-marks.png")
    names = [cell.text for cell in driver.find_elements(By.CSS_SELECTOR, "tbody td:nth-child(2)")]
    if len(names) != 4:
        fail(f"the ranking holds {names}")

    # A tampered check token: the page that says the report could not be verified.
    tampered = url[:-1] + ("A" if url[-1] != "A" else "B")
    driver.get(tampered)
    if "報告を確認できませんでした" not in driver.find_element(By.TAG_NAME, "body").text:
        fail("a tampered report was not refused")
    if status_of(ranking_lib.path_of(tampered)) != 400 or status_of(ranking_lib.path_of(url)) != 200:
        fail("the statuses of a tampered and a good report are not 400 and 200")
    # A tampered form token registers nothing either.
    driver.get(url)
    driver.execute_script("var t = document.getElementsByName('token')[0]; t.value = t.value.replace(/.$/, '_')")
    driver.find_element(By.ID, "name").send_keys("改ざん")
    submit()
    if "登録できません" not in driver.find_element(By.TAG_NAME, "h1").text:
        fail("a tampered form token was not refused")
    print("report page, registration, ranking, second post, script name, worst names, long names and tampering "
          "all as expected")
    if front:
        check_nginx()
finally:
    driver.quit()
    if front:
        front.stop()
    service.stop()
