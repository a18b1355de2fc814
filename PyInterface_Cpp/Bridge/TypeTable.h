#pragma once

#include <Python.h>

#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "PyInterface_Cpp/Bridge/py_object.h"

/// The slots and names of one wrapped type, and the Python type object made of them. It is the part of
/// `TypeAttributes` that does not depend on the held value. Used with the interpreter lock held.
class CTypeTable {
public:
  /// Readies the type object. From then on the table must neither change, move nor die.
  PyTypeObject* MakeType(std::size_t ObjectSize, destructor Dealloc, getattrofunc GetAttrO,
                         PyObject* BaseType);

  /// The type's `tp_getattro`: "__class__", the getters, the fallback getter, then Python's own lookup.
  PyObject* GetAttr(PyObject* Self, PyObject* Name) const;

protected:
  /// All names, the type's too, must live as long as the process.
  explicit CTypeTable(const char* TypeName) { Type.tp_name = TypeName; }

  using TFunctions = std::map<std::string_view, PyCFunction>;

  PyTypeObject Type{};
  PyNumberMethods Number{};
  PySequenceMethods Sequence{};
  PyMappingMethods Mapping{};
  TFunctions KwMethods, Methods, Getters;
  binaryfunc FallbackGetter = nullptr;  ///< Null without an error: it does not know the name.

private:
  struct CGetter {
    PyObject* Name;  ///< Interned, as the names in Python code are, so that most lookups compare addresses.
    PyCFunction Get;
  };

  void ListNames();
  PyCFunction FindGetter(PyObject* Name) const;

  std::vector<PyMethodDef> MethodList;
  std::vector<CGetter> GetterList;
};
