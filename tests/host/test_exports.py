"""The host's table, the headers and the built library agree on what is exported."""
import glob
import os
import re
import subprocess

import support
from host import lib, signatures
from host.library import ROOT
from sweep.tables import SPECIMENS

PARAMETERS = {'PyObject*': signatures.OBJECT, 'bool': signatures.BOOL, 'const char*': signatures.TEXT,
              'double': signatures.DOUBLE, 'float': signatures.FLOAT, 'int': signatures.INT,
              'unsigned': signatures.UINT, 'unsigned short': signatures.USHORT}
RESULTS = dict(PARAMETERS, **{'void': signatures.VOID, 'const char*': signatures.NewText})


def symbols(*options):
    """(kind, name) of what the library defines."""
    listing = subprocess.check_output(('nm', '--defined-only') + options + (lib.path,))
    return [tuple(line.split(None, 2)[1:]) for line in listing.splitlines()]


class ExportsTest(support.TestCase):
    maxDiff = None

    def test_the_table_has_the_declarations_of_the_headers(self):
        declared = {}
        for path in glob.glob(os.path.join(ROOT, 'PyInterface_Cpp', '*', 'Exports.h')):
            with open(path) as header:
                declarations = re.findall(r'(?m)^(\w[\w *]*) (\w+)\(([^)]*)\);', header.read())
            for result, name, parameters in declarations:
                types = re.findall(r'(\w[\w *]*) \w+(?:,|$)', parameters)
                declared[name] = RESULTS[result], [PARAMETERS[kind] for kind in types]
        self.assertEqual(declared, signatures.SIGNATURES)

    def test_the_table_has_the_symbols_of_the_library(self):
        plain = [(kind, name) for kind, name in symbols('--dynamic') if re.match('[A-Za-z]|_[A-Y]', name)]
        self.assertEqual({name for kind, name in plain if kind == 'T'}, set(signatures.SIGNATURES))
        self.assertEqual({name for _, name in plain if name.startswith('_')}, signatures.CONSTANTS)

    def test_the_converters_that_only_native_hosts_call_are_exported(self):
        exported = {name for _, name in symbols('--dynamic', '--demangle')}
        for converter in 'Obj2Py(CTick const&)', 'Py2Tick(_object*)', 'Py2Trade(_object*)':
            self.assertTrue(converter in exported, converter)

    def test_the_sweep_has_a_specimen_of_every_type(self):
        types = {name for _, name in symbols('--demangle') if re.match('CTypeWrapper<.*>::pPyType$', name)}
        # Only the interpreter calls the function that stops the workers at exit.
        self.assertEqual(len([name for name in types if 'StopWorkers' not in name]), len(SPECIMENS), types)
