/*
 * Turns a Python dictionary of words into a replacement table and returns the text with them
 * substituted.
 */
#include <Python.h>

#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "PyInterface_Cpp/Script/Exports.h"
#include "PyInterface_Cpp/Script/WordSubstitution.h"

namespace {

/// Valid while the string object lives.
std::string_view TextOf(const py_object& O) {
  CHECK_ARG(O.isstr(), "isstr()");
  return PyString_AS_STRING(O.get());
}

}  // namespace

PyObject* SubWord(const char* Text, PyObject* Dict) {
  return PyEntry([&] {
    CHECK_ARG(Text);
    const py_list Items = py_dict(Dict).items();
    TReplacements Replacements;
    for (int i = 0; i < Items.size(); ++i) {
      const py_tuple Item(Items[i].get());
      // `Items` holds the strings, so the views from `TextOf` stay valid until the text is built.
      Replacements.emplace(TextOf(Item[0]), TextOf(Item[1]));
    }
    return py_string(SubstituteWords(Text, Replacements));
  });
}
