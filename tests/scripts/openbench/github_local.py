#!/usr/bin/env python3
"""Answers on 127.0.0.1 what an OpenBench server and its workers ask GitHub for,
from a local git repository, so that a test runs without the internet.

    github_local.py --repo DIR --port-file FILE [--book FILE] [--log FILE]

Listens on 127.0.0.1 at a port of the system's choice and writes that port to
FILE once it accepts connections. The requests arrive as
http://127.0.0.1:PORT/<host>/<path> (loopback.py rewrites the GitHub addresses
so); every owner/repository name stands for the local repository:

    api.github.com/repos/O/R/commits/REF      commit record (sha, message)
    api.github.com/repos/O/R/branches/NAME    branch record (404 if no such branch)
    api.github.com/repos/O/R/compare/A...B    ahead_by / behind_by of B against A
    api.github.com/repos/O/R/zipball/REF      git archive --format=zip of REF
    books/NAME.zip                            the opening book, zipped

Anything else gets 404 and a line in the log: nothing is fetched from elsewhere.
"""

import argparse
import http.server
import io
import json
import os
import re
import subprocess
import sys
import threading
import urllib.parse
import zipfile

REF_RE = re.compile(r'^[A-Za-z0-9._/~^-]+$')


class Repo:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.zips = {}

    def git(self, *args, binary=False):
        out = subprocess.run(['git', '-C', self.path] + list(args), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, check=True).stdout
        return out if binary else out.decode('utf-8', 'replace')

    def resolve(self, ref):
        if not REF_RE.match(ref) or ref.startswith('-'):
            return None
        try:
            return self.git('rev-parse', '--verify', '--quiet', ref + '^{commit}').strip()
        except subprocess.CalledProcessError:
            return None

    def is_branch(self, name):
        if not REF_RE.match(name) or name.startswith('-'):
            return False
        try:
            self.git('show-ref', '--verify', '--quiet', 'refs/heads/' + name)
            return True
        except subprocess.CalledProcessError:
            return False

    def commit_record(self, sha, owner, name):
        fields = self.git('show', '-s', '--format=%an%x00%ae%x00%aI%x00%B', sha).split('\x00', 3)
        author = {'name': fields[0], 'email': fields[1], 'date': fields[2]}
        return {
            'sha': sha,
            'html_url': 'https://github.com/%s/%s/commit/%s' % (owner, name, sha),
            'commit': {'message': fields[3].rstrip('\n'), 'author': author, 'committer': author},
        }

    def count(self, commit_range):
        """The number of commits in a range written A..B (those of B not in A)."""
        return int(self.git('rev-list', '--count', commit_range).strip())

    def zipball(self, sha, name):
        with self.lock:
            if sha not in self.zips:
                prefix = '%s-%s/' % (name, sha[:7])
                self.zips[sha] = self.git('archive', '--format=zip', '--prefix=' + prefix, sha,
                                          binary=True)
            return self.zips[sha]


def make_handler(repo, books, log):

    def note(text):
        log.write(text + '\n')
        log.flush()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def log_message(self, fmt, *args):
            note('%s %s' % (self.address_string(), fmt % args))

        def send(self, status, body, ctype='application/json'):
            if isinstance(body, (dict, list)):
                body = json.dumps(body).encode()
            self.send_response(status)
            self.send_header('Content-Type', ctype)
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def not_found(self, why='Not Found'):
            self.send(404, {'message': why})

        def do_GET(self):
            parts = [urllib.parse.unquote(p) for p in urllib.parse.urlsplit(self.path).path.split('/') if p]
            try:
                if parts[:2] == ['api.github.com', 'repos'] and len(parts) >= 6:
                    return self.api(parts[2], parts[3], parts[4], '/'.join(parts[5:]))
                if parts[:1] == ['books'] and len(parts) == 2 and parts[1].endswith('.zip'):
                    return self.book(parts[1][:-4])
            except Exception as error:  # a bad request gets an answer, never a dead server
                note('error on %s: %s' % (self.path, error))
                return self.send(500, {'message': str(error)})
            note('not served: %s' % self.path)
            return self.not_found()

        def api(self, owner, name, what, rest):
            if what == 'commits':
                sha = repo.resolve(rest)
                if not sha:
                    return self.not_found('No commit found for SHA: %s' % rest)
                return self.send(200, repo.commit_record(sha, owner, name))
            if what == 'branches':
                if not repo.is_branch(rest):
                    return self.not_found('Branch not found')
                sha = repo.resolve('refs/heads/' + rest)
                return self.send(200, {'name': rest, 'commit': repo.commit_record(sha, owner, name)})
            if what == 'compare' and '...' in rest:
                base, head = rest.split('...', 1)
                a, b = repo.resolve(base), repo.resolve(head)
                if not a or not b:
                    return self.not_found()
                ahead, behind = repo.count('%s..%s' % (a, b)), repo.count('%s..%s' % (b, a))
                status = 'identical' if a == b else 'ahead' if not behind else 'behind' if not ahead else 'diverged'
                return self.send(200, {'status': status, 'ahead_by': ahead, 'behind_by': behind})
            if what == 'zipball':
                sha = repo.resolve(rest)
                if not sha:
                    return self.not_found()
                return self.send(200, repo.zipball(sha, name), 'application/zip')
            note('not served: %s' % self.path)
            return self.not_found()

        def book(self, name):
            if name not in books:
                note('no such book: %s' % name)
                return self.not_found()
            buffer = io.BytesIO()
            with zipfile.ZipFile(buffer, 'w', zipfile.ZIP_DEFLATED) as archive:
                archive.write(books[name], arcname=name)
            return self.send(200, buffer.getvalue(), 'application/zip')

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--repo', required=True)
    parser.add_argument('--port-file', required=True)
    parser.add_argument('--book', action='append', default=[])
    parser.add_argument('--log', default=None)
    args = parser.parse_args()

    log = open(args.log, 'a') if args.log else sys.stderr
    books = {os.path.basename(path): os.path.abspath(path) for path in args.book}
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), make_handler(Repo(args.repo), books, log))
    server.daemon_threads = True
    with open(args.port_file + '.tmp', 'w') as out:
        out.write('%d\n' % server.server_address[1])
    os.replace(args.port_file + '.tmp', args.port_file)
    server.serve_forever()


if __name__ == '__main__':
    main()
