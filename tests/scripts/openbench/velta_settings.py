"""Django settings of an OpenBench server run by tests/scripts/openbench_local.sh.

OpenBench's own settings (OpenSite.settings, found on sys.path beside its
manage.py) are taken as they are, with these changes:

- the instance folder VELTA_OB_INSTANCE holds what belongs to this server: its
  Config/config.json, Engines/*.json and Books/*.json, the database and the
  uploaded files (Media/). OpenBench's modules read PROJECT_PATH and MEDIA_ROOT
  from OpenSite.settings itself, so those two are set there as well;
- the HTML minification middlewares are left out (django-htmlmin is not
  packaged by Debian; they only shorten the pages);
- the server answers for 127.0.0.1 only, with a secret key of its own;
- the requests library is kept on 127.0.0.1 (loopback.py): GitHub's API is
  answered by github_local.py from the local repository.
"""

import os

import OpenSite.settings as openbench
from OpenSite.settings import *  # noqa: F401,F403

import loopback

INSTANCE = os.path.abspath(os.environ['VELTA_OB_INSTANCE'])

BASE_DIR = INSTANCE
PROJECT_PATH = INSTANCE
MEDIA_ROOT = os.path.join(INSTANCE, 'Media')
openbench.PROJECT_PATH = PROJECT_PATH
openbench.MEDIA_ROOT = MEDIA_ROOT

SECRET_KEY = os.environ.get('VELTA_OB_SECRET', openbench.SECRET_KEY)
ALLOWED_HOSTS = ['127.0.0.1', 'localhost']

MIDDLEWARE = [name for name in openbench.MIDDLEWARE if not name.startswith('htmlmin.')]

TEMPLATES = [dict(openbench.TEMPLATES[0], DIRS=[openbench.TEMPLATE_PATH])]

DATABASES = {
    'default': {
        'ENGINE': 'django.db.backends.sqlite3',
        'NAME': os.path.join(INSTANCE, 'db.sqlite3'),
        'OPTIONS': {'timeout': 30},
    }
}

loopback.install()
