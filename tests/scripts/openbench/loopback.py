"""Keeps the requests library of an OpenBench server or worker on 127.0.0.1.

install() makes every request for a GitHub host (the API, the archives, the raw
files) go to the local answering server (github_local.py) at
http://127.0.0.1:PORT/<host>/<path>, and refuses every other address that is not
127.0.0.1 or localhost, so that nothing of a test leaves the machine. The port
is taken from VELTA_OB_GITHUB_PORT unless given.

    python3 loopback.py SCRIPT [ARGS...]

runs SCRIPT (an OpenBench worker's client.py) as its __main__ with the hook
installed, its own folder first on sys.path as if it had been started itself.
"""

import os
import runpy
import sys
import urllib.parse

GITHUB_HOSTS = ('github.com', 'api.github.com', 'codeload.github.com', 'raw.githubusercontent.com',
                'objects.githubusercontent.com')
LOCAL_HOSTS = ('127.0.0.1', 'localhost')


def local_url(url, port):
    parts = urllib.parse.urlsplit(url)
    host = (parts.hostname or '').lower()
    if host in LOCAL_HOSTS:
        return url
    if host in GITHUB_HOSTS:
        path = '/%s%s' % (host, parts.path or '/')
        return urllib.parse.urlunsplit(('http', '127.0.0.1:%d' % port, path, parts.query, ''))
    return None


def install(port=None):
    import requests
    import requests.adapters

    port = int(port if port is not None else os.environ['VELTA_OB_GITHUB_PORT'])
    send = requests.adapters.HTTPAdapter.send
    if getattr(send, 'velta_loopback', False):
        return

    def loopback_send(self, request, *args, **kwargs):
        target = local_url(request.url, port)
        if target is None:
            raise requests.exceptions.ConnectionError('refused: %s is not on 127.0.0.1' % request.url)
        if target != request.url:
            request.url = target
            request.headers.pop('Authorization', None)
        return send(self, request, *args, **kwargs)

    loopback_send.velta_loopback = True
    requests.adapters.HTTPAdapter.send = loopback_send


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit('usage: loopback.py SCRIPT [ARGS...]')
    install()
    script = os.path.abspath(sys.argv[1])
    sys.argv = [script] + sys.argv[2:]
    sys.path[0] = os.path.dirname(script)
    runpy.run_path(script, run_name='__main__')
