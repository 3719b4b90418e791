#!/usr/bin/env python3
"""A strict UCI client that drives velta the way a chess bot's engine layer
does, and plays a few games against a peer engine.

    strict_uci_client.py VELTA PEER OUTDIR [GAMES]

What the client does, in the order a bot's engine layer does it:
  - "uci", reading the options up to "uciok";
  - "setoption" for each option of the bot's configuration (BOT_OPTIONS): an
    option the engine did not advertise, or a value outside its range, is an
    error, as it is for the client library;
  - the options the library manages itself: Ponder, UCI_AnalyseMode false and
    UCI_Opponent ("none 1500 computer NAME"), each only when advertised;
  - "isready", "ucinewgame", then for each move "position startpos moves ...",
    "go wtime W btime B winc I binc I" (milliseconds), and after a bestmove
    with a ponder move "go ponder ..." on the expected reply, answered by
    "ponderhit" or "stop" when the peer has moved;
  - "quit" at the end, which must end the engine.
Every line velta prints is checked: info lines have their fields in order
(a score is "cp N" or "mate N", followed by "wdl W D L" summing to 1000 when
UCI_ShowWDL is on), each bestmove and ponder move is legal (a referee engine
lists the legal moves), and velta's clock never runs out. The peer plays at
low strength on the same clock.

The test judges velta, not the peer: when the peer (or the referee) stops
answering, goes away or plays an illegal move, the game is played again once
with fresh peer processes; when that one is spoiled too the test is skipped
with one line "SKIP(peer): ...". Exit status: 0 pass, 1 fail (velta's fault),
77 skipped ("SKIP(missing): ..." when there is no peer engine).
"""
import os
import select
import subprocess
import sys
import time

# The bot's configuration: what it sets on every engine it starts.
BOT_OPTIONS = {"Move Overhead": "100", "Threads": "2", "Hash": "64", "UCI_ShowWDL": "true"}
BASE_MS, INCREMENT_MS = 8000, 80  # each side's clock per game
MAX_PLIES = 160  # a game still going on then is left unfinished
ANSWER_TIMEOUT_S = 10  # uciok, readyok, and a bestmove beyond the clock
OPENING = ["e2e4", "e7e5", "g1f3", "b8c6"]


class Failure(Exception):
    pass


class PeerFailure(Failure):
    """A fault of the peer or the referee, not of velta."""


class Engine:
    def __init__(self, command, log, name):
        self.name = name
        self.log = log
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, cwd=os.path.dirname(log.name),
                                     bufsize=0)
        self.buffer = b""

    def fault(self, text):
        return Failure(text) if self.name == "velta" else PeerFailure(text)

    def send(self, line):
        self.log.write("%s < %s\n" % (self.name, line))
        try:
            self.proc.stdin.write((line + "\n").encode())
        except BrokenPipeError:
            raise self.fault("%s went away (disconnect) before: %s" % (self.name, line))

    def end(self):
        """Ends the process if it is still there (by its own handle)."""
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()

    def read_line(self, deadline):
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise self.fault("%s: no answer in time" % self.name)
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    raise self.fault("%s closed its output (disconnect or crash)" % self.name)
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        text = line.decode(errors="replace").rstrip("\r")
        self.log.write("%s > %s\n" % (self.name, text))
        return text

    def until(self, prefix, timeout=ANSWER_TIMEOUT_S, check=None):
        deadline = time.monotonic() + timeout
        while True:
            line = self.read_line(deadline)
            if check:
                check(line)
            if line.startswith(prefix):
                return line


class Referee:
    """Legal moves and check, from a second peer process."""

    def __init__(self, command, log):
        self.engine = Engine(command, log, "referee")
        self.engine.send("uci")
        self.engine.until("uciok")

    def legal_moves(self, moves):
        self.engine.send("position startpos moves " + " ".join(moves))
        self.engine.send("go perft 1")
        legal = []
        while True:
            line = self.engine.until("")
            if line.startswith("Nodes searched"):
                return legal
            if ": " in line:
                legal.append(line.split(":")[0])

    def in_check(self, moves):
        self.engine.send("position startpos moves " + " ".join(moves))
        self.engine.send("d")
        line = self.engine.until("Checkers:")
        return line.strip() != "Checkers:"


def parse_options(lines):
    options = {}
    for line in lines:
        if not line.startswith("option name "):
            continue
        words = line[len("option name "):].split(" type ")
        name, rest = words[0], words[1].split()
        option = {"type": rest[0]}
        for key in ("default", "min", "max"):
            if key in rest:
                option[key] = rest[rest.index(key) + 1]
        options[name] = option
    return options


def configure(engine, options, name, value):
    if name not in options:
        raise Failure("option not advertised by the engine: %s" % name)
    option = options[name]
    if option["type"] == "spin":
        number = int(value)
        if number < int(option["min"]) or number > int(option["max"]):
            raise Failure("option %s: %s outside %s..%s" % (name, value, option["min"],
                                                            option["max"]))
    if option["type"] == "check" and value not in ("true", "false"):
        raise Failure("option %s: %s is not true or false" % (name, value))
    engine.send("setoption name %s value %s" % (name, value))


def info_checker(show_wdl):
    def check(line):
        if line.startswith("bestmove") or line in ("", "readyok"):
            return
        if not line.startswith("info "):
            raise Failure("velta printed a line that is no UCI answer: %r" % line)
        words = line.split()
        if words[1] == "string":
            return
        if "score" in words:
            at = words.index("score")
            if words[at + 1] not in ("cp", "mate"):
                raise Failure("bad score: %r" % line)
            int(words[at + 2])
            if show_wdl:
                if words[at + 3] != "wdl":
                    raise Failure("no wdl after the score: %r" % line)
                wdl = [int(w) for w in words[at + 4:at + 7]]
                if sum(wdl) != 1000 or min(wdl) < 0:
                    raise Failure("wdl does not sum to 1000: %r" % line)
        if "pv" in words and len(words) == words.index("pv") + 1:
            raise Failure("empty pv: %r" % line)
    return check


def go_words(clock, moves_made):
    return "wtime %d btime %d winc %d binc %d" % (clock[0], clock[1], INCREMENT_MS, INCREMENT_MS)


def play_game(velta, peer, referee, velta_white, check, log):
    moves = list(OPENING)
    clock = [BASE_MS, BASE_MS]  # white, black, in ms
    velta.send("ucinewgame")
    velta.send("isready")
    velta.until("readyok", check=check)
    peer.send("ucinewgame")
    pondering = None  # the expected reply velta ponders on
    velta_side = 0 if velta_white else 1
    while len(moves) < MAX_PLIES:
        side = len(moves) % 2
        legal = referee.legal_moves(moves)
        if not legal:
            if referee.in_check(moves):
                return "0-1" if side == 0 else "1-0"
            return "1/2-1/2"
        if side == velta_side:
            start = time.monotonic()
            if pondering is not None:
                if moves[-1] == pondering:
                    velta.send("ponderhit")
                else:
                    velta.send("stop")
                    velta.until("bestmove", check=check)  # the pondering's move: dropped
                    pondering = None
            if pondering is None:
                velta.send("position startpos moves " + " ".join(moves))
                velta.send("go " + go_words(clock, len(moves)))
            line = velta.until("bestmove", timeout=clock[side] / 1000.0 + ANSWER_TIMEOUT_S,
                               check=check)
            spent = int((time.monotonic() - start) * 1000)
            clock[side] -= spent
            if clock[side] < 0:
                raise Failure("velta lost on time (%d ms over) at ply %d" % (-clock[side],
                                                                            len(moves)))
            clock[side] += INCREMENT_MS
            words = line.split()
            if len(words) < 2 or words[1] not in legal:
                raise Failure("illegal bestmove %r at ply %d" % (line, len(moves)))
            moves.append(words[1])
            pondering = None
            if len(words) >= 4 and words[2] == "ponder":
                reply_legal = referee.legal_moves(moves)
                if words[3] not in reply_legal:
                    raise Failure("illegal ponder move %r at ply %d" % (line, len(moves)))
                if reply_legal:
                    pondering = words[3]
                    velta.send("position startpos moves " + " ".join(moves + [pondering]))
                    velta.send("go ponder " + go_words(clock, len(moves)))
        else:
            start = time.monotonic()
            peer.send("position startpos moves " + " ".join(moves))
            peer.send("go " + go_words(clock, len(moves)))
            line = peer.until("bestmove", timeout=clock[side] / 1000.0 + ANSWER_TIMEOUT_S)
            clock[side] = max(clock[side] - int((time.monotonic() - start) * 1000), 100)
            clock[side] += INCREMENT_MS
            words = line.split()
            if len(words) < 2:
                raise PeerFailure("the peer sent a bestmove without a move: %r" % line)
            move = words[1]
            if move not in legal:
                raise PeerFailure("the peer played an illegal move %r" % line)
            moves.append(move)
    if pondering is not None:
        velta.send("stop")
        velta.until("bestmove", check=check)
    return "*"


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    velta_path, peer_path, outdir = (os.path.abspath(p) for p in sys.argv[1:4])
    games = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    if not os.access(peer_path, os.X_OK):
        print("SKIP(missing): no peer engine at %s" % peer_path)
        return 77
    os.makedirs(outdir, exist_ok=True)
    log = open(os.path.join(outdir, "strict_client.log"), "w", buffering=1)
    results = []
    engines = []
    referee = None
    try:
        for game in range(games):
            for attempt in (1, 2):
                try:
                    if referee is None:
                        referee = Referee([peer_path], log)
                        engines.append(referee.engine)
                    result = play_one(velta_path, peer_path, referee, game, log, engines)
                    break
                except PeerFailure as failure:
                    for engine in engines:
                        engine.end()
                    engines.clear()
                    referee = None
                    if attempt == 2:
                        print("SKIP(peer): %s, twice in game %d; velta played by the rules "
                              "(transcript: %s)" % (failure, game + 1, log.name))
                        return 77
                    print("NOTE: %s in game %d; the game again with a fresh peer" %
                          (failure, game + 1))
            results.append(result)
            print("game %d (velta %s): %s" % (game + 1, "white" if game % 2 == 0 else "black",
                                              result))
        referee.engine.send("quit")
    except Failure as failure:
        print("FAIL: %s (transcript: %s)" % (failure, log.name))
        return 1
    finally:
        for engine in engines:
            engine.end()
    print("pass: %d games, no time loss, illegal move or disconnect" % len(results))
    return 0


def play_one(velta_path, peer_path, referee, game, log, engines):
    """One game with a fresh velta and a fresh peer; returns its result."""
    velta = Engine([velta_path], log, "velta")
    engines.append(velta)
    velta.send("uci")
    lines = []
    deadline = time.monotonic() + ANSWER_TIMEOUT_S
    while not lines or lines[-1] != "uciok":
        lines.append(velta.read_line(deadline))
    options = parse_options(lines)
    for name, value in BOT_OPTIONS.items():
        configure(velta, options, name, value)
    # What the library sets by itself, when the engine has it.
    for name, value in (("Ponder", "true"), ("UCI_AnalyseMode", "false"),
                        ("UCI_Opponent", "none 1500 computer Peer")):
        if name in options:
            velta.send("setoption name %s value %s" % (name, value))
    velta.send("isready")
    check = info_checker(BOT_OPTIONS.get("UCI_ShowWDL") == "true")
    velta.until("readyok", check=check)

    peer = Engine([peer_path], log, "peer")
    engines.append(peer)
    peer.send("uci")
    peer.until("uciok")
    peer.send("setoption name UCI_LimitStrength value true")
    peer.send("setoption name UCI_Elo value 1500")
    peer.send("isready")
    peer.until("readyok")

    result = play_game(velta, peer, referee, game % 2 == 0, check, log)
    velta.send("quit")
    try:
        code = velta.proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        raise Failure("velta did not end on quit")
    if code != 0:
        raise Failure("velta ended with status %d on quit" % code)
    engines.remove(velta)
    peer.send("quit")
    try:
        peer.proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass  # the peer's own business; ended with the others
    return result


if __name__ == "__main__":
    sys.exit(main())
