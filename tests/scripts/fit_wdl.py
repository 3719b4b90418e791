#!/usr/bin/env python3
"""Fits velta's win/draw/loss model to its own self-play games.

    tests/scripts/fit_wdl.py play    # plays the games (fastchess) and writes GAMES_PGN
    tests/scripts/fit_wdl.py fit     # fits the model to GAMES_PGN and prints it

Every position an engine scored during the games gives one sample: the score
it printed (centipawns, for the side that moved), the move number and the
game's result for that side. Opening-book moves and mate scores are left out.
The model is a pair of logistic curves in the score,

    win  = 1 / (1 + exp((a - s) / b))
    loss = 1 / (1 + exp((a + s) / b))
    draw = 1 - win - loss

whose centre a and width b are quadratics in t = clamp(move, 8, 120) / 64
(so a score means less early in the game than late). The six coefficients
are those that make the observed results most likely (Nelder-Mead on the log
likelihood). Every fifth game is held out of the fit; the table printed at
the end compares the model with the results of those games.
"""
import math
import os
import re
import subprocess
import sys

# --- Parameters: what is played, and how the samples are split --------------
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FASTCHESS = os.environ.get("FASTCHESS", os.path.join(ROOT, "..", "shared", "bin", "fastchess"))
ENGINE = os.environ.get("VELTA", os.path.join(ROOT, "build", "velta"))
OPENINGS = os.environ.get("OPENINGS", os.path.join(ROOT, "..", "shared", "data", "pgn", "8moves_v3.pgn"))
GAMES_PGN = os.environ.get("GAMES_PGN", "wdl_selfplay.pgn")
GAMES = 500  # an even number: each opening is played with both colours
TIME_CONTROL = "2+0.02"
ENGINE_OPTIONS = ["option.Hash=16", "option.Move Overhead=30"]
CONCURRENCY = 3
HELD_OUT_EVERY = 5  # game number % this == 0: held out of the fit
MOVE_MIN, MOVE_MAX, MOVE_SCALE = 8, 120, 64.0
SCORE_CAP = 2000  # centipawns; larger scores are taken as this


def play():
    command = [FASTCHESS, "-engine", "cmd=" + ENGINE, "name=A", "-engine", "cmd=" + ENGINE,
               "name=B", "-each", "tc=" + TIME_CONTROL] + ENGINE_OPTIONS + [
        "-openings", "file=" + OPENINGS, "format=pgn", "order=random",
        "-rounds", str(GAMES // 2), "-games", "2", "-repeat",
        "-concurrency", str(CONCURRENCY), "-pgnout", "file=" + GAMES_PGN]
    print(" ".join(command))
    subprocess.run(command, check=True)


RESULT = re.compile(r'\[Result "([^"]+)"\]')
TOKEN = re.compile(r"\{[^}]*\}|\d+\.(?:\.\.)?|[^\s{}]+")
# An engine's comment after its move: "{+0.36/8 0.074s}", "{-M5/12 0.010s}".
SCORE_COMMENT = re.compile(r"\{([+-]?)(M?)(\d+(?:\.\d+)?)/\d+")


def read_games(path):
    """Yields (result for White, [(move number, mover is white, score), ...])."""
    text = open(path, encoding="utf-8", errors="replace").read()
    for chunk in text.split("[Event ")[1:]:
        result = RESULT.search(chunk)
        if not result or result.group(1) not in ("1-0", "0-1", "1/2-1/2"):
            continue
        white_result = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}[result.group(1)]
        body = chunk[chunk.rfind("]") + 1:]
        samples = []
        move, white = 1, True  # the next move to be made
        mover = None  # (move number, white) of the last move made
        for token in TOKEN.finditer(body):
            word = token.group(0)
            if word.startswith("{"):
                comment = SCORE_COMMENT.match(word)
                if mover and comment and not comment.group(2):
                    score = float(comment.group(3)) * 100
                    samples.append((mover[0], mover[1], -score if comment.group(1) == "-" else score))
            elif word[0].isdigit() and word.endswith("."):
                move, white = int(word.rstrip(".")), not word.endswith("...")
            elif word in ("1-0", "0-1", "1/2-1/2", "*"):
                break
            else:
                mover = (move, white)
                if not white:
                    move += 1
                white = not white
        yield white_result, samples


def parameter_t(move):
    return min(max(move, MOVE_MIN), MOVE_MAX) / MOVE_SCALE


def model(params, move, score):
    a0, a1, a2, b0, b1, b2 = params
    t = parameter_t(move)
    a = a0 + a1 * t + a2 * t * t
    b = max(b0 + b1 * t + b2 * t * t, 1.0)
    s = max(-SCORE_CAP, min(SCORE_CAP, score))

    def logistic(x):
        if x > 50:
            return 0.0
        if x < -50:
            return 1.0
        return 1.0 / (1.0 + math.exp(x))

    win = logistic((a - s) / b)
    loss = logistic((a + s) / b)
    return win, max(0.0, 1.0 - win - loss), loss


def collect(path):
    fit, held = {}, []
    for number, (white_result, samples) in enumerate(read_games(path), 1):
        for move, white, score in samples:
            result = white_result if white else 1.0 - white_result
            if number % HELD_OUT_EVERY == 0:
                held.append((move, score, result))
                continue
            key = (min(max(move, MOVE_MIN), MOVE_MAX), int(round(score / 5.0)) * 5, result)
            fit[key] = fit.get(key, 0) + 1
    return fit, held


def negative_log_likelihood(params, grouped):
    total = 0.0
    for (move, score, result), count in grouped.items():
        w, d, l = model(params, move, score)
        p = w if result == 1.0 else l if result == 0.0 else d
        total -= count * math.log(max(p, 1e-9))
    return total


def nelder_mead(f, start, step, iterations=1500):
    n = len(start)
    points = [list(start)]
    for i in range(n):
        p = list(start)
        p[i] += step[i]
        points.append(p)
    values = [f(p) for p in points]
    for _ in range(iterations):
        order = sorted(range(n + 1), key=lambda i: values[i])
        points = [points[i] for i in order]
        values = [values[i] for i in order]
        if abs(values[-1] - values[0]) < 1e-6 * (1 + abs(values[0])):
            break
        centre = [sum(p[i] for p in points[:-1]) / n for i in range(n)]
        worst = points[-1]
        reflected = [c + (c - w) for c, w in zip(centre, worst)]
        fr = f(reflected)
        if fr < values[0]:
            expanded = [c + 2 * (c - w) for c, w in zip(centre, worst)]
            fe = f(expanded)
            points[-1], values[-1] = (expanded, fe) if fe < fr else (reflected, fr)
        elif fr < values[-2]:
            points[-1], values[-1] = reflected, fr
        else:
            contracted = [c + 0.5 * (w - c) for c, w in zip(centre, worst)]
            fc = f(contracted)
            if fc < values[-1]:
                points[-1], values[-1] = contracted, fc
            else:
                best = points[0]
                points = [best] + [[b + 0.5 * (x - b) for b, x in zip(best, p)] for p in points[1:]]
                values = [values[0]] + [f(p) for p in points[1:]]
    return points[min(range(n + 1), key=lambda i: values[i])]


def held_out_table(params, held):
    print("\nHeld-out games: predicted against observed (per mille), by move and score")
    print("%-9s %-13s %6s   %-17s %-17s" % ("moves", "score (cp)", "n", "predicted W/D/L",
                                             "observed W/D/L"))
    move_ranges = [(1, 20), (21, 40), (41, 60), (61, 999)]
    score_ranges = [(-10000, -301), (-300, -151), (-150, -51), (-50, 50), (51, 150),
                    (151, 300), (301, 10000)]
    for lo_m, hi_m in move_ranges:
        for lo_s, hi_s in score_ranges:
            rows = [(m, s, r) for m, s, r in held if lo_m <= m <= hi_m and lo_s <= s <= hi_s]
            if len(rows) < 30:
                continue
            pw = pd = pl = 0.0
            ow = od = ol = 0
            for m, s, r in rows:
                w, d, l = model(params, m, s)
                pw, pd, pl = pw + w, pd + d, pl + l
                ow, od, ol = ow + (r == 1.0), od + (r == 0.5), ol + (r == 0.0)
            n = len(rows)
            moves = "%d-%s" % (lo_m, hi_m if hi_m < 999 else "")
            scores = "%s..%s" % (lo_s if lo_s > -10000 else "", hi_s if hi_s < 10000 else "")
            print("%-9s %-13s %6d   %4d/%4d/%4d    %4d/%4d/%4d" % (
                moves, scores, n, 1000 * pw / n, 1000 * pd / n, 1000 * pl / n,
                1000 * ow / n, 1000 * od / n, 1000 * ol / n))


def fit():
    grouped, held = collect(GAMES_PGN)
    samples = sum(grouped.values())
    print("%d samples fitted, %d held out" % (samples, len(held)))
    f = lambda p: negative_log_likelihood(p, grouped)
    params = nelder_mead(f, [100, 50, 0, 100, 20, 0], [40, 40, 20, 40, 20, 10])
    params = nelder_mead(f, params, [10, 10, 5, 10, 5, 3])
    print("\n// Fitted by tests/scripts/fit_wdl.py to %d positions of %s" %
          (samples, os.path.basename(GAMES_PGN)))
    print("const double WDL_CENTRE[3] = {%.3f, %.3f, %.3f};" % tuple(params[:3]))
    print("const double WDL_WIDTH[3] = {%.3f, %.3f, %.3f};" % tuple(params[3:]))
    held_out_table(params, held)


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in ("play", "fit"):
        print(__doc__)
        sys.exit(2)
    play() if sys.argv[1] == "play" else fit()
