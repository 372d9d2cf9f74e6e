#!/usr/bin/env python3
"""A level designer's helper: searches near a drawn level for a harder one.

  tools/levels/search-level.py BUILD_DIR climb SOURCE.txt OUT.txt [options]
  tools/levels/search-level.py BUILD_DIR prune SOURCE.txt OUT.txt [options]

climb changes one or two cells at a time and keeps a change when the level
still passes `quarlen-solve --check` (its needs line proven, no stone out of
reach, the key budget) and grades at least as high. With --shape only the
stones of the drawing change their kind, so the shape stays as drawn.
With --beat-careful a climb keeps a change when the careful player (and
then the player looking one decision ahead) clears the level less often,
or as often at a grade at least as high: a search for levels that ask for
planning.
prune then takes away every stone (or turns a special stone into a single
stone) whose loss keeps the grade within --slack of the start: what is left
plays a part. Both keep the source's comment, name, hint and needs lines;
the result is a start for the designer, who finishes the level by hand.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

ROW = re.compile(r"[.B-P]{32}")


def read_source(path):
    lines = open(path, encoding="ascii").read().split("\n")
    head = [l for l in lines if l and not ROW.fullmatch(l)]
    board = [list(l) for l in lines if ROW.fullmatch(l)]
    if len(board) != 22:
        sys.exit(f"{path}: {len(board)} board rows, a level has 22")
    return head, board


class Grader:
    def __init__(self, build, needs, max_keys):
        self.solve = os.path.join(build, "quarlen-solve")
        if not os.access(self.solve, os.X_OK):
            sys.exit(f"no quarlen-solve in {build}")
        self.needs = needs
        self.max_keys = max_keys
        self.folder = tempfile.TemporaryDirectory()
        self.file = os.path.join(self.folder.name, "TRY.QLV")

    def grade(self, board):
        """The grade of a board that passes --check, else None."""
        score = self.score(board)
        return None if score is None else score[-1]

    def score(self, board):
        """(-careful, -ahead1, grade) of a board that passes --check, else None."""
        cells = "".join("".join(row) for row in board).replace(".", " ")
        with open(self.file, "w", encoding="ascii") as f:
            f.write(cells + "needs: " + self.needs + "\n")
        line = subprocess.run([self.solve, "--grade", "--max-states", "300000", self.file],
                              capture_output=True, text=True).stdout
        m = re.match(r"grade=(\d+) keys=(\d+) proven=yes", line)
        if not m or int(m[2]) > self.max_keys:
            return None
        careful = re.search(r"careful=([0-9.]+) ahead1=([0-9.]+)", line)
        if not careful:
            return None
        check = subprocess.run([self.solve, "--check", "--max-states", "1000000", "--max-seconds", "10",
                                self.file], capture_output=True)
        if check.returncode != 0:
            return None
        return (-float(careful[1]), -float(careful[2]), int(m[1]))


def climb(board, grader, letters, iterations, shape, rng, beat_careful=False):
    measure = grader.score if beat_careful else grader.grade
    used = [(r, c) for r in range(22) for c in range(32) if board[r][c] != "."]
    rows = [r for r, _ in used]
    cols = [c for _, c in used]
    area = [(r, c) for r in range(max(0, min(rows) - 1), min(21, max(rows) + 1) + 1)
            for c in range(max(0, min(cols) - 1), min(31, max(cols) + 1) + 1)]
    best = measure(board)
    print("start", best, flush=True)
    if best is None:
        best = (-2.0, -2.0, -1) if beat_careful else -1
    for step in range(iterations):
        trial = [row[:] for row in board]
        for _ in range(rng.choice((1, 1, 2))):
            cells = [(r, c) for r, c in (used if shape else area) if trial[r][c] not in "IJKL"]
            r, c = rng.choice(cells)
            trial[r][c] = rng.choice(letters)
        g = measure(trial)
        if g is not None and g >= best:
            if g > best:
                print(f"step {step}: {'careful, ahead 1, grade' if beat_careful else 'grade'} {g}", flush=True)
            best, board = g, trial
    return board


def prune(board, grader, slack):
    start = grader.grade(board)
    if start is None:
        sys.exit("the level does not pass quarlen-solve --check")
    changed = True
    while changed:
        changed = False
        for r in range(22):
            for c in range(32):
                kind = board[r][c]
                if kind in ".IJKL":
                    continue
                for instead in (["."] if kind == "G" else ["G", "."]):
                    board[r][c] = instead
                    g = grader.grade(board)
                    if g is not None and g >= start - slack:
                        print(f"column {c}, row {r}: {kind} -> {instead}, grade {g}", flush=True)
                        changed = True
                        break
                    board[r][c] = kind
    print("grade", grader.grade(board))
    return board


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("build")
    p.add_argument("mode", choices=("climb", "prune"))
    p.add_argument("source")
    p.add_argument("output")
    p.add_argument("--needs", help="kinds to prove (default: the source's needs line)")
    p.add_argument("--letters", default="GGGO", help="kinds a climb may set (\".\" for a gap)")
    p.add_argument("--shape", action="store_true", help="change only the stones that are drawn")
    p.add_argument("--iterations", type=int, default=300)
    p.add_argument("--max-keys", type=int, default=90)
    p.add_argument("--slack", type=int, default=0, help="grade a prune may give away")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--beat-careful", action="store_true",
                   help="climb towards a lower careful and one-ahead chance, then a higher grade")
    a = p.parse_args()
    if not re.fullmatch(r"[.B-HMNOP]+", a.letters):
        sys.exit("--letters takes . and B C D E F G H M N O P")
    head, board = read_source(a.source)
    needs = a.needs
    if needs is None:
        needs = next((l[6:].strip() for l in head if l.startswith("needs:")), "")
    grader = Grader(a.build, needs, a.max_keys)
    if a.mode == "climb":
        board = climb(board, grader, a.letters, a.iterations, a.shape, random.Random(a.seed), a.beat_careful)
    else:
        board = prune(board, grader, a.slack)
    with open(a.output, "w", encoding="ascii") as f:
        f.write("".join(l + "\n" for l in head) + "".join("".join(row) + "\n" for row in board))


if __name__ == "__main__":
    main()
