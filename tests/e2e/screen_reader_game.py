#!/usr/bin/python3
# A player who hears the board and uses the keyboard alone: every fact comes from
# the accessibility tree (AT-SPI), never from the screen; every move is a key.
# usage: screen_reader_game.py play NAME     plays a level 1 game and enters NAME;
#                                            prints the time the game showed
#        screen_reader_game.py listing NAME TIME
#                                            the best-time listing holds NAME and TIME
#        screen_reader_game.py english       the first board reads in English
# Run with Debian's own interpreter (/usr/bin/python3), which has pyatspi.
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

CELL = re.compile(r"^(\d+) 行 (\d+) 列、(.+)$")
ENGLISH_CELL = re.compile(r"^Row (\d+), column (\d+), (.+)$")
FACE_DOWN = "裏向き"
FOUND = "、そろった"

# What a screen reader would be told: name changes and focus moves.
heard = []


def on_event(event):
    heard.append(event.type)


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=10):
    end = time.monotonic() + timeout
    while True:
        pump()
        try:
            found = probe()
        except Exception:  # a box or a cell may go away while it is read
            found = None
        if found:
            return found
        if time.monotonic() > end:
            fail(f"timed out waiting for {what}")
        time.sleep(0.05)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True)


def game():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Mirelo":
            return app
    return None


def find(root, wanted, depth=8):
    if root is None:
        return None
    if wanted(root):
        return root
    if depth == 0:
        return None
    for i in range(root.childCount):
        hit = find(root.getChildAtIndex(i), wanted, depth - 1)
        if hit is not None:
            return hit
    return None


def texts(root, depth=6):
    """The names and texts of every label and text below root, in order."""
    out = []
    if root.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT, pyatspi.ROLE_STATIC):
        out.append(root.name)
        try:
            text = root.queryText()
            out.append(text.getText(0, text.characterCount))
        except NotImplementedError:
            pass
    if depth > 0:
        for i in range(root.childCount):
            out.extend(texts(root.getChildAtIndex(i), depth - 1))
    return [t for t in out if t]


def table():
    return find(game(), lambda a: a.getRole() == pyatspi.ROLE_TABLE)


def read_board(rows, cols, cell_name=CELL):
    """The board's cells, checked to be one per panel with their row and column,
    as a list of what each shows (row by row); None while the board has another size."""
    board = table()
    if board is None:
        return None
    grid = board.queryTable()
    if (grid.nRows, grid.nColumns) != (rows, cols):
        return None
    if board.childCount != rows * cols:
        fail(f"{board.childCount} cells on a board of {cols} x {rows} panels")
    shown = []
    for r in range(rows):
        for c in range(cols):
            cell = grid.getAccessibleAt(r, c)
            if cell.getRole() != pyatspi.ROLE_TABLE_CELL:
                fail(f"cell {r},{c} has the role {cell.getRoleName()}")
            m = cell_name.match(cell.name)
            if not m or (int(m.group(1)), int(m.group(2))) != (r + 1, c + 1):
                fail(f"cell {r},{c} is named {cell.name!r}")
            shown.append(m.group(3))
    return shown


def print_tree(title):
    print(f"--- {title}")
    app = game()

    def walk(node, depth):
        print(f"{'  ' * depth}{node.getRoleName()} {node.name!r}")
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1)

    walk(app, 0)


def focused_index():
    board = table()
    for i in range(board.childCount):
        if board.getChildAtIndex(i).getState().contains(pyatspi.STATE_FOCUSED):
            return i
    return None


def box(title):
    """A box of the game with that title (a regular expression)."""
    pattern = re.compile(title)
    # Keys go to it once it is the active window.
    return wait_for(f"a box titled {title}", lambda: find(game(), lambda a: a.getRole() in (
        pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and pattern.fullmatch(a.name or "") and a.getState().contains(
            pyatspi.STATE_ACTIVE), depth=2))


def gone(title):
    pattern = re.compile(title)
    wait_for(f"the box {title} to close", lambda: find(game(), lambda a: a.getRole() in (
        pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and pattern.fullmatch(a.name or ""), depth=2) is None)


def read_box(title, closing_key="Return"):
    found = box(title)
    said = "\n".join(texts(found))
    key(closing_key)
    gone(title)
    return found.name, said


def the_other_boxes_are_read():
    key("F1")
    _, rules = read_box("ルール説明")
    if "パネルを２枚開いて" not in rules:
        fail(f"the rules box reads {rules!r}")
    key("Menu", "h", "a")  # Help > About
    _, about = read_box(r"Mirelo.*")
    if "Mirelo" not in about or "2.2.0" not in about:
        fail(f"the About dialog reads {about!r}")


def play(name):
    # Level 3's preview: a cell per panel, every picture named, each twice.
    pictures = wait_for("level 3's board", lambda: read_board(4, 6))
    if any(p == FACE_DOWN or pictures.count(p) != 2 for p in pictures):
        fail(f"the preview does not name each picture twice: {pictures}")
    the_other_boxes_are_read()

    key("Menu", "g", "l", "Return")  # Game > Level > the first level
    wait_for("level 1's board", lambda: read_board(2, 3))
    print_tree("level 1, preview")
    key("F2")
    wait_for("a board face down", lambda: read_board(2, 3) == [FACE_DOWN] * 6)
    print_tree("level 1, face down")

    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name", "focus:",
                                           "object:state-changed:focused")
    at = 0
    key("Home")  # the first key shows the ring where the focus is: the top-left panel
    wait_for("the focus on the top-left panel", lambda: focused_index() == 0)

    def go(cell):
        nonlocal at
        moves = []
        moves += ["Right" if cell % 3 > at % 3 else "Left"] * abs(cell % 3 - at % 3)
        moves += ["Down" if cell // 3 > at // 3 else "Up"] * abs(cell // 3 - at // 3)
        before = len(heard)
        if moves:
            key(*moves)
        at = cell
        wait_for(f"the focus on cell {cell}", lambda: focused_index() == cell)
        if moves:  # a screen reader is told where the focus went
            wait_for("the move to be announced", lambda: any(
                e.startswith("focus") or e.startswith("object:state-changed:focused") for e in heard[before:]))

    def open_cell(cell):
        go(cell)
        before = len(heard)
        key("space")
        shown = wait_for(f"cell {cell} to show", lambda: (lambda s: s if s[cell] != FACE_DOWN else None)(
            read_board(2, 3)))
        wait_for("the change to be announced", lambda: any(
            e == "object:property-change:accessible-name" for e in heard[before:]))
        print(f"space on {cell // 3 + 1} 行 {cell % 3 + 1} 列: {shown[cell]}")
        return shown[cell].removesuffix(FOUND)

    seen = {}
    found = set()
    while len(found) < 6:
        closed = [c for c in range(6) if c not in found]
        pair = next(((a, b) for a in closed for b in closed if a < b and a in seen and seen.get(b) == seen[a]), None)
        if pair:
            first = pair[0]
        else:
            first = next(c for c in closed if c not in seen)
        seen[first] = open_cell(first)
        partner = next((c for c in closed if c != first and seen.get(c) == seen[first]), None)
        if partner is None:
            partner = next(c for c in closed if c != first and c not in seen)
        seen[partner] = open_cell(partner)
        if seen[partner] == seen[first]:
            found |= {first, partner}
            if len(found) < 6:
                shown = read_board(2, 3)
                if not (shown[first].endswith(FOUND) and shown[partner].endswith(FOUND)):
                    fail(f"a found pair reads {shown[first]!r}, {shown[partner]!r}")
        else:
            key("space")  # the next key turns the unequal pair back
            wait_for("the unequal pair to turn back", lambda: (lambda s: s[first] == FACE_DOWN and s[
                partner] == FACE_DOWN)(read_board(2, 3)))
            print("space: the unequal pair turned back")

    box("完成")
    print_tree("level 1, complete, with the time box")
    _, said = read_box("完成")
    m = re.search(r"ただいまのタイム：(\d+ 時間 \d+ 分 \d+ 秒 \d+)", said)
    if not m:
        fail(f"the time box reads {said!r}")
    board = read_board(2, 3)
    if not all(p.endswith(FOUND) for p in board):
        fail(f"the complete board reads {board}")

    name_box = box(r"ベストタイム\d+")
    prompt = texts(name_box)
    if "あなたの名前を入力してください" not in prompt:
        fail(f"the name box reads {prompt!r}")
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "40", name], check=True)
    key("Return")
    gone(r"ベストタイム\d+")
    _, listing = read_box("ハイスコア")
    if f"レベル1\n{name}\n{m.group(1)}" not in listing:
        fail(f"the listing reads {listing!r}")
    print(m.group(1))


def listing(name, shown_time):
    wait_for("the board", table)
    key("Menu", "g", "h")  # Game > High score
    _, said = read_box("ハイスコア")
    if f"レベル1\n{name}\n{shown_time}" not in said:
        fail(f"the stored best time reads {said!r}")


def english():
    # Level 3's preview under an English locale: the table, its cells and every
    # picture named in English, each picture twice.
    pictures = wait_for("level 3's board", lambda: read_board(4, 6, ENGLISH_CELL))
    if table().name != "Board":
        fail(f"the board is named {table().name!r}")
    if any(not re.fullmatch(r"[a-z][a-z -]*", p) or pictures.count(p) != 2 for p in pictures):
        fail(f"the preview does not name each picture twice in English: {pictures}")
    print_tree("level 3, preview, in English")


if __name__ == "__main__":
    wait_for("the game on the accessibility bus", game, timeout=20)
    if sys.argv[1] == "play":
        play(sys.argv[2])
    elif sys.argv[1] == "english":
        english()
    else:
        listing(sys.argv[2], sys.argv[3])
