#!/usr/bin/env python3
"""Installs the embedding library from a build tree into a prefix inside it, then builds examples/embed
against the installed package (not the build tree) with CMake, and the C example once more with pkg-config,
and runs them. Also checks that the README's embedding example is the one built here.

    install_test.py BUILD_DIR SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys

build, source = (os.path.abspath(a) for a in sys.argv[1:3])
work = os.path.join(build, 'embed-test')
prefix = os.path.join(work, 'prefix')
app = os.path.join(work, 'app')
shutil.rmtree(work, ignore_errors=True)
failures = []


def run(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=600, **kw)
    if r.returncode != 0 and not kw.get('check_exit') is False:
        sys.stdout.write(r.stdout + r.stderr)
        sys.exit('failed: ' + ' '.join(cmd))
    return r


run(['cmake', '--install', build, '--prefix', prefix])
for must in ['include/zelk/runtime.h', 'include/zelk/zelk.h', 'lib/cmake/zelk/zelkConfig.cmake',
             'lib/pkgconfig/zelk.pc']:
    if not os.path.exists(os.path.join(prefix, must)):
        failures.append('not installed: ' + must)

generator = ['-G', 'Ninja'] if shutil.which('ninja') else []
run(['cmake', '-S', os.path.join(source, 'examples', 'embed'), '-B', app, *generator,
     '-DCMAKE_BUILD_TYPE=Release', '-DCMAKE_PREFIX_PATH=' + prefix])
run(['cmake', '--build', app])

env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, 'lib', 'pkgconfig'))
flags = run(['pkg-config', '--cflags', '--libs', '--static', 'zelk'], env=env).stdout.split()
pc_app = os.path.join(work, 'hello_c_pkgconfig')
run(['cc', '-std=c11', os.path.join(source, 'examples', 'embed', 'hello.c'), '-o', pc_app, *flags])

expected_cc = 'sum [5]\ngreeting {"tick":0}\ngreeting {"tick":1}\ngreeting {"tick":2}\n'
expected_c = ('sum [5]\nZELK_ERROR TypeError: cannot read property \'x\' of null\n    at <eval> (zelk:eval:1:1)\n'
              'greeting {"arg":"from-c","tick":0}\ngreeting {"arg":"from-c","tick":1}\n'
              'greeting {"arg":"from-c","tick":2}\nafter free: ZELK_CLOSED\nmessages 3, exit 0\n')
for exe, expected in [(os.path.join(app, 'hello_cc'), expected_cc), (os.path.join(app, 'hello_c'), expected_c),
                      (pc_app, expected_c)]:
    r = subprocess.run([exe], capture_output=True, text=True, timeout=120)
    if r.returncode != 0 or r.stdout != expected:
        failures.append(f'{exe}: exit {r.returncode}\n--- got\n{r.stdout}{r.stderr}--- expected\n{expected}')

readme = open(os.path.join(source, 'README.md')).read()
example = open(os.path.join(source, 'examples', 'embed', 'hello.cc')).read().split('\n', 1)[1]
if '```cpp\n' + example + '```' not in readme:
    failures.append("README.md's embedding example differs from examples/embed/hello.cc")

if failures:
    sys.exit('\n'.join(failures))
print('installed package: C++, C (CMake) and C (pkg-config) examples ran')
