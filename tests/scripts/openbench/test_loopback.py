#!/usr/bin/env python3
"""Checks the two pieces that stand between OpenBench and GitHub in
openbench_local.sh, without OpenBench: the local GitHub answerer
(github_local.py) on a small repository made here, and the request hook
(loopback.py) that sends GitHub's addresses to it and refuses every address
that is not on 127.0.0.1.

    test_loopback.py        exit status 0 (passed), 1 (failed) or 77 (skipped:
                            python3-requests or git missing)
"""

import io
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

try:
    import requests
except ImportError:
    print('skipped: python3-requests is not installed')
    sys.exit(77)
if not shutil.which('git'):
    print('skipped: git is not installed')
    sys.exit(77)

import loopback  # noqa: E402

FAILURES = []


def check(condition, what):
    print(('ok    ' if condition else 'FAIL  ') + what)
    if not condition:
        FAILURES.append(what)


def git(repo, *args):
    return subprocess.run(['git', '-C', repo] + list(args), check=True, stdout=subprocess.PIPE,
                          universal_newlines=True).stdout.strip()


def make_repo(root):
    repo = os.path.join(root, 'repo')
    os.makedirs(repo)
    git(repo, 'init', '-q', '-b', 'main')
    git(repo, 'config', 'user.name', 'Test')
    git(repo, 'config', 'user.email', 'test@127.0.0.1')
    shas = []
    for n in range(3):
        with open(os.path.join(repo, 'Makefile'), 'w') as out:
            out.write('# version %d\n' % n)
        git(repo, 'add', 'Makefile')
        git(repo, 'commit', '-q', '-m', 'Change %d\n\nBench: 1234567%d' % (n, n))
        shas.append(git(repo, 'rev-parse', 'HEAD'))
    return repo, shas


def main():
    root = tempfile.mkdtemp()
    server = None
    try:
        repo, shas = make_repo(root)
        book = os.path.join(root, 'tiny.epd')
        with open(book, 'w') as out:
            out.write('rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\n')
        port_file = os.path.join(root, 'port')
        server = subprocess.Popen([sys.executable, os.path.join(HERE, 'github_local.py'), '--repo', repo,
                                   '--port-file', port_file, '--book', book, '--log', os.path.join(root, 'log')])
        for _ in range(100):
            if os.path.exists(port_file) or server.poll() is not None:
                break
            time.sleep(0.1)
        check(os.path.exists(port_file), 'the answerer writes its port')
        port = int(open(port_file).read())
        loopback.install(port)

        api = 'https://api.github.com/repos/someone/velta'
        data = requests.get(api + '/commits/' + shas[1], timeout=10).json()
        check(data.get('sha') == shas[1] and data['commit']['message'].endswith('Bench: 12345671'),
              'commit record by sha: its sha and message')
        data = requests.get(api + '/commits/main~2', timeout=10).json()
        check(data.get('sha') == shas[0], 'commit record by a name git knows (main~2)')
        data = requests.get(api + '/branches/main', timeout=10).json()
        check(data.get('commit', {}).get('sha') == shas[2] and 'message' in data['commit']['commit'],
              'branch record: the commit record one level down')
        reply = requests.get(api + '/branches/no-such-branch', timeout=10)
        check(reply.status_code == 404 and 'commit' not in reply.json(), 'an unknown branch is 404')
        reply = requests.get(api + '/commits/--output=x', timeout=10)
        check(reply.status_code == 404, 'a ref that looks like an option is refused')
        # OpenBench asks compare/<dev>...<base>: "ahead_by" counts the base's commits
        # that the dev commit lacks (a dev branch behind its base).
        data = requests.get(api + '/compare/%s...%s' % (shas[0], shas[2]), timeout=10).json()
        check(data.get('ahead_by') == 2 and data.get('behind_by') == 0, 'compare A...B counts B ahead of A')
        data = requests.get(api + '/compare/%s...%s' % (shas[2], shas[0]), timeout=10).json()
        check(data.get('ahead_by') == 0 and data.get('behind_by') == 2, 'compare the other way round')

        reply = requests.get(api + '/zipball/' + shas[1], timeout=10)
        with zipfile.ZipFile(io.BytesIO(reply.content)) as archive:
            names = archive.namelist()
            tops = {name.split('/')[0] for name in names}
            makefile = [name for name in names if name.endswith('/Makefile')]
            content = archive.read(makefile[0]).decode() if makefile else ''
        check(len(tops) == 1 and content == '# version 1\n',
              'zipball: one top folder holding the tree of that commit')

        reply = requests.get('http://127.0.0.1:%d/books/tiny.epd.zip' % port, timeout=10)
        with zipfile.ZipFile(io.BytesIO(reply.content)) as archive:
            check(archive.namelist() == ['tiny.epd'] and archive.read('tiny.epd') == open(book, 'rb').read(),
                  'the book, zipped as the worker unpacks it (the file alone)')
        check(requests.get('https://github.com/AndyGrant/OpenBench/archive/master.zip',
                           timeout=10).status_code == 404,
              'a client or match runner download is not served (404), never fetched')

        for url in ('https://example.com/', 'http://10.0.0.1:8000/', 'https://pypi.org/simple/'):
            try:
                requests.get(url, timeout=5)
                refused = False
            except requests.exceptions.ConnectionError as error:
                refused = 'not on 127.0.0.1' in str(error)
            check(refused, 'refused before any connection: ' + url)
    finally:
        if server is not None:
            server.terminate()
            server.wait(timeout=10)
        shutil.rmtree(root, ignore_errors=True)
    if FAILURES:
        print('%d check(s) failed' % len(FAILURES))
        return 1
    print('all checks passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
