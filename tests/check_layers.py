"""Fails when an include points up the layers, or when headers include each other in a cycle."""
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Each folder, and the folder directly beneath it.
BENEATH = {
    'Simulation': '',
    'PyInterface_Cpp/Bridge': 'Simulation',
    'PyInterface_Cpp/MarketData': 'PyInterface_Cpp/Bridge',
    'PyInterface_Cpp/Script': 'PyInterface_Cpp/MarketData',
    'PyInterface_Cpp/Results': 'PyInterface_Cpp/Script',
    'PyInterface_Cpp/Chart': 'PyInterface_Cpp/Bridge',
}


def usable_from(folder):
    return {folder} | usable_from(BENEATH[folder]) if folder else {''}


def faults_of(path, text):
    folder = os.path.dirname(path)
    for header in re.findall(r'#include "(.+)"', text):
        if os.path.dirname(header) not in usable_from(folder):
            yield '%s includes %s' % (path, header)
    if '<GL/' in text and not folder.endswith('Chart'):
        yield '%s sees OpenGL' % path
    if re.search(r'\bPy_(X?(INC|DEC)REF|CLEAR)\b', text) and not folder.endswith('Bridge'):
        yield '%s touches a reference count' % path


def cycles(sources):
    """Peels off the files that include nothing unpeeled; what stays is on a cycle or leads to one."""
    left = {path: set(re.findall(r'#include "(.+)"', text)) for path, text in sources.items()}
    while True:
        leaves = [path for path in left if not left[path].intersection(left)]
        if not leaves:
            return ['%s is on or above an include cycle' % path for path in sorted(left)]
        for path in leaves:
            del left[path]


def main():
    os.chdir(ROOT)
    sources = {path: open(path).read() for folder in BENEATH for path in glob.glob(folder + '/*.[hc]*')}
    faults = [fault for path in sorted(sources) for fault in faults_of(path, sources[path])] + cycles(sources)
    sys.exit('\n'.join(faults) or None)


if __name__ == '__main__':
    main()
