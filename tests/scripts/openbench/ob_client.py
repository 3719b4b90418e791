#!/usr/bin/env python3
"""What tests/scripts/openbench_local.sh asks of a running OpenBench server, over HTTP
on 127.0.0.1 (the requests library kept there by loopback.py):

    ob_client.py create  --server URL --user U --password P [test fields...]
        creates a test through the server's scripting endpoint (/scripts/,
        action CREATE_TEST, as OpenBench's Scripts/create_test.py does); prints
        its id, or the server's error and exit status 1
    ob_client.py status  --server URL --id ID
        one line of the test's state from /api/workload/ID/info:
        games wins losses draws finished passed failed error llr
    ob_client.py result  --server URL --id ID
        the result block of the test's page /test/ID/ (Elo, LLR, games), as
        key=value lines, and the page's lines as they read
    ob_client.py pgn     --server URL --id ID --out FILE --wait SECONDS
        downloads the test's PGN archive (/api/pgns/ID/), waiting while the
        server says it is not ready; writes the games, uncompressed, to FILE
    ob_client.py check-pgn --pgn FILE --games N --engine PROGRAM
        every game of FILE has a result that agrees with its move text and
        moves that PROGRAM (velta, at its console) accepts from the game's
        start position; there must be N games
"""

import argparse
import bz2
import html
import io
import json
import re
import subprocess
import sys
import tarfile
import time

sys.path.insert(0, __import__('os').path.dirname(__import__('os').path.abspath(__file__)))
import loopback  # noqa: E402

import requests  # noqa: E402

TIMEOUT = 30


def fail(message):
    print(message)
    sys.exit(1)


def api_info(server, test_id):
    reply = requests.get('%s/api/workload/%d/info/' % (server, test_id), timeout=TIMEOUT)
    data = reply.json()
    if 'info' not in data:
        return None
    return data['info']


def cmd_create(args):
    fields = {
        'action': 'CREATE_TEST',
        'username': args.user,
        'password': args.password,
        'dev_engine': args.engine, 'base_engine': args.engine,
        'dev_repo': args.repo_url, 'base_repo': args.repo_url,
        'dev_branch': args.dev, 'base_branch': args.base,
        'dev_bench': args.dev_bench, 'base_bench': args.base_bench,
        'dev_network': '', 'base_network': '',
        'dev_options': args.options, 'base_options': args.options,
        'dev_time_control': args.tc, 'base_time_control': args.tc,
        'test_mode': 'SPRT' if args.sprt else 'GAMES',
        'test_bounds': args.sprt or 'N/A',
        'test_confidence': args.confidence if args.sprt else 'N/A',
        'test_max_games': '' if args.sprt else str(args.games),
        'book_name': args.book,
        'upload_pgns': args.upload_pgns,
        'throughput': '1000',
        'workload_size': str(args.workload_size),
        'priority': str(args.priority),
        'syzygy_wdl': 'DISABLED',
        'syzygy_adj': 'DISABLED',
        'win_adj': args.win_adj,
        'draw_adj': args.draw_adj,
        'scale_method': 'BASE',
        'scale_nps': str(args.scale_nps),
        'info': args.info,
    }
    known = set()
    test_id = 1
    while api_info(args.server, test_id) is not None:
        known.add(test_id)
        test_id += 1

    session = requests.Session()
    reply = session.post(args.server + '/scripts/', data=fields, allow_redirects=False, timeout=120)
    where = reply.headers.get('Location', '')
    if reply.status_code != 302 or not where.rstrip('/').endswith('/index'):
        # The server keeps its reasons in the session and shows them on the page it sends us to.
        page = session.get(args.server + where, timeout=TIMEOUT).text if where else reply.text
        errors = re.findall(r'error[^>]*>([^<]+)<', page)
        fail('openbench: the server refused the test: %s' % ('; '.join(e.strip() for e in errors)
                                                            or 'status %d %s' % (reply.status_code, where)))
    info = api_info(args.server, test_id)
    if info is None:
        fail('openbench: the server accepted the test but does not list it as test %d' % test_id)
    if not info.get('approved'):
        fail('openbench: test %d was created but not approved' % test_id)
    print(test_id)


def cmd_status(args):
    info = api_info(args.server, args.id)
    if info is None:
        fail('openbench: the server has no test %d' % args.id)
    losses, draws, wins = info['tri']
    print('%d %d %d %d %d %d %d %d %.2f' % (
        info['games'], wins, losses, draws, info['finished'],
        info['passed'], info['failed'], info['error'], info.get('currentllr') or 0.0))


def cmd_result(args):
    page = requests.get('%s/test/%d/' % (args.server, args.id), timeout=TIMEOUT).text
    block = re.search(r'<pre class="long-statblock"[^>]*>(.*?)</pre>', page, re.S)
    if not block:
        fail('openbench: the page of test %d shows no result' % args.id)
    lines = [html.unescape(line).strip() for line in re.split(r'<br\s*/?>', block.group(1))]
    lines = [line for line in lines if line]
    text = '\n'.join(lines)
    elo = re.search(r'Elo\s*\|\s*(-?[\d.]+|nan|inf|-inf)\s*\+-\s*([\d.]+|nan|inf)', text)
    games = re.search(r'Games\s*\|\s*N:\s*(\d+)\s*W:\s*(\d+)\s*L:\s*(\d+)\s*D:\s*(\d+)', text)
    llr = re.search(r'LLR\s*\|\s*(-?[\d.]+)\s*\((-?[\d.]+),\s*(-?[\d.]+)\)', text)
    if not elo or not games:
        fail('openbench: cannot read the result of test %d: %s' % (args.id, text.replace('\n', ' / ')))
    print('games=%s wins=%s losses=%s draws=%s' % games.groups())
    print('elo=%s margin=%s' % elo.groups())
    if llr:
        print('llr=%s lower=%s upper=%s' % llr.groups())
    for line in lines:
        print('page: ' + line)


def cmd_pgn(args):
    deadline = time.time() + args.wait
    last = ''
    while True:
        reply = requests.get('%s/api/pgns/%d/' % (args.server, args.id), timeout=TIMEOUT)
        if reply.headers.get('Content-Type', '').startswith('application/octet-stream'):
            break
        try:
            last = reply.json().get('error', reply.text[:200])
        except ValueError:
            last = reply.text[:200]
        if time.time() > deadline:
            fail('openbench: no PGN archive from the server within %d s: %s' % (args.wait, last))
        time.sleep(2)
    games = []
    with tarfile.open(fileobj=io.BytesIO(reply.content)) as archive:
        for member in sorted(archive.getmembers(), key=lambda m: m.name):
            if member.isfile() and member.name.endswith('.pgn.bz2'):
                games.append(bz2.decompress(archive.extractfile(member).read()).decode('utf-8'))
    if not games:
        fail('openbench: the PGN archive of test %d holds no games' % args.id)
    with open(args.out, 'w') as out:
        out.write('\n'.join(games))
    print('%d file(s), %d bytes' % (len(games), len(reply.content)))


def read_games(path):
    text = open(path).read()
    games = []
    for chunk in re.split(r'\n\s*\n(?=\[)', text.strip()):
        if not chunk.strip():
            continue
        headers = dict(re.findall(r'^\[(\w+) "([^"]*)"\]', chunk, re.M))
        body = '\n'.join(line for line in chunk.split('\n') if not line.startswith('['))
        games.append((headers, body))
    return games


SAN = re.compile(r'^(?:O-O(?:-O)?|[KQRBN][a-h]?[1-8]?x?[a-h][1-8]|[a-h](?:x[a-h])?[1-8](?:=[QRBN])?)[+#]?$')
RESULTS = ('1-0', '0-1', '1/2-1/2')


def cmd_check_pgn(args):
    games = read_games(args.pgn)
    if len(games) != args.games:
        fail('openbench: the PGN archive holds %d games, the server counted %d' % (len(games), args.games))
    for number, (headers, body) in enumerate(games, 1):
        where = 'game %d (%s - %s)' % (number, headers.get('White', '?'), headers.get('Black', '?'))
        result = headers.get('Result')
        if result not in RESULTS:
            fail('openbench: %s has no result (%s)' % (where, result))
        text = re.sub(r'\{[^}]*\}', ' ', body)
        tokens = text.split()
        if not tokens or tokens[-1] != result:
            fail('openbench: %s: the move text does not end with its result %s' % (where, result))
        moves = [t for t in tokens[:-1] if not re.match(r'^\d+\.+$', t)]
        moves = [re.sub(r'^\d+\.+', '', t) for t in moves]
        if not moves:
            fail('openbench: %s has no moves' % where)
        for move in moves:
            if not SAN.match(move):
                fail('openbench: %s: "%s" is not a move' % (where, move))
        fen = headers.get('FEN')
        white_first = fen is None or fen.split()[1] == 'w'
        if moves[-1].endswith('#'):
            mover_white = (len(moves) % 2 == 1) == white_first
            if result != ('1-0' if mover_white else '0-1'):
                fail('openbench: %s ends in mate (%s) but its result is %s' % (where, moves[-1], result))
        # The engine's console plays the moves in force mode; one it cannot play
        # is answered "Unknown command" (or "Illegal move").
        script = ['force', 'setboard ' + fen if fen else 'new', 'force'] + moves + ['fen', 'quit']
        run = subprocess.run([args.engine], input='\n'.join(script) + '\n', stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, universal_newlines=True, timeout=60, cwd=args.cwd)
        bad = re.search(r'(Unknown command|Illegal move|Impossible position)[^\n]*', run.stdout)
        if bad:
            fail('openbench: %s: %s' % (where, bad.group(0)))
    print('%d games, every move legal, every result matches its game' % len(games))


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest='command', required=True)

    create = sub.add_parser('create')
    create.add_argument('--server', required=True)
    create.add_argument('--user', required=True)
    create.add_argument('--password', required=True)
    create.add_argument('--engine', default='velta')
    create.add_argument('--repo-url', required=True)
    create.add_argument('--dev', required=True)
    create.add_argument('--base', required=True)
    create.add_argument('--dev-bench', required=True)
    create.add_argument('--base-bench', required=True)
    create.add_argument('--options', default='Threads=1 Hash=16')
    create.add_argument('--tc', required=True)
    create.add_argument('--games', type=int, default=20)
    create.add_argument('--sprt', default='')
    create.add_argument('--confidence', default='[0.05, 0.05]')
    create.add_argument('--book', required=True)
    create.add_argument('--upload-pgns', default='COMPACT')
    create.add_argument('--workload-size', type=int, default=32)
    create.add_argument('--priority', type=int, default=0)
    create.add_argument('--win-adj', default='movecount=3 score=400')
    create.add_argument('--draw-adj', default='movenumber=40 movecount=8 score=10')
    create.add_argument('--scale-nps', type=int, required=True)
    create.add_argument('--info', default='')

    for name in ('status', 'result', 'pgn'):
        one = sub.add_parser(name)
        one.add_argument('--server', required=True)
        one.add_argument('--id', type=int, required=True)
        if name == 'pgn':
            one.add_argument('--out', required=True)
            one.add_argument('--wait', type=int, default=60)

    check = sub.add_parser('check-pgn')
    check.add_argument('--pgn', required=True)
    check.add_argument('--games', type=int, required=True)
    check.add_argument('--engine', required=True)
    check.add_argument('--cwd', default=None)

    args = parser.parse_args()
    if getattr(args, 'server', None):
        args.server = args.server.rstrip('/')
    loopback.install(0)  # only 127.0.0.1: this client has nothing to ask GitHub
    try:
        {'create': cmd_create, 'status': cmd_status, 'result': cmd_result, 'pgn': cmd_pgn,
         'check-pgn': cmd_check_pgn}[args.command](args)
    except requests.exceptions.RequestException as error:
        fail('openbench: no answer from the server: %s' % error)
    except (KeyError, ValueError, TypeError) as error:
        fail('openbench: unexpected answer from the server (%s: %s)' % (type(error).__name__, error))


if __name__ == '__main__':
    main()
