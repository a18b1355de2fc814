/*
 * Turns a filled table of slots and names into a ready Python type, then answers the attribute
 * lookups on its objects. `MakeType` builds the name lists before it readies the type, which keeps
 * pointers into the table. Lookups go through `GetAttr`, which tries the getters, then the
 * fallback, then Python's generic search. Assignments and deletions all end in an error.
 */
#include "PyInterface_Cpp/Bridge/TypeTable.h"

namespace {

PyObject* GetClass(PyObject* Self, PyObject*) { return PyObject_Type(Self); }

int SetAttrO(PyObject* Self, PyObject* Name, PyObject*) {
  PyErr_Format(PyExc_AttributeError, "attribute '%.200s' of '%s' objects cannot be changed",
               PyString_Check(Name) ? PyString_AS_STRING(Name) : "?", Py_TYPE(Self)->tp_name);
  return -1;
}

}  // namespace

PyTypeObject* CTypeTable::MakeType(std::size_t ObjectSize, destructor Dealloc, getattrofunc GetAttrO,
                                   PyObject* BaseType) {
  PrepareForWorkers();
  // Has to precede the use of `MethodList.data()` below: a vector that still grows may move its
  // items and leave `tp_methods` dangling.
  ListNames();

  Py_REFCNT(&Type) = 1;
  Py_TYPE(&Type) = &PyType_Type;
  // With `CHECKTYPES` the number slots get their operands as they are, so each has to check both.
  // The flag for base types is absent, which is what forbids subclassing.
  Type.tp_flags = Py_TPFLAGS_HAVE_CLASS | Py_TPFLAGS_CHECKTYPES;
  // Python 2 ignores this slot, and `tp_iter` as well, unless the matching flag is set.
  if (Type.tp_richcompare) Type.tp_flags |= Py_TPFLAGS_HAVE_RICHCOMPARE;
  if (Type.tp_iter) Type.tp_flags |= Py_TPFLAGS_HAVE_ITER;
  Type.tp_basicsize = static_cast<Py_ssize_t>(ObjectSize);
  Type.tp_dealloc = Dealloc;
  Type.tp_getattro = GetAttrO;
  Type.tp_setattro = SetAttrO;
  // The released reference stays with the type, which keeps its base alive.
  Type.tp_base = reinterpret_cast<PyTypeObject*>(py_object::borrow(BaseType).release());
  Type.tp_methods = MethodList.data();
  // Makes `/` work the same in modules that import `division` from `__future__`.
  Number.nb_true_divide = Number.nb_divide;
  Type.tp_as_number = &Number;
  // The sequence slots count only together with `sq_item`: a table with `sq_length` alone is not
  // attached.
  if (Sequence.sq_item) Type.tp_as_sequence = &Sequence;
  if (Mapping.mp_subscript) Type.tp_as_mapping = &Mapping;

  const int r = PyType_Ready(&Type);
  CHECK_INVARIANT(r == 0, "r==0");
  // An exception type has just inherited a constructor, which would make objects without a held value.
  Type.tp_new = nullptr;
  return &Type;
}

void CTypeTable::ListNames() {
  const auto Publish = [&](const TFunctions& Functions, int Flags) {
    for (const auto& [Name, Function] : Functions) MethodList.push_back({Name.data(), Function, Flags, ""});
  };
  Publish(Methods, METH_VARARGS);
  Publish(KwMethods, METH_VARARGS | METH_KEYWORDS);
  // Getters are listed as methods too, which puts their names in the type's dictionary, where
  // `dir()` finds them. On an object `GetAttr` reaches the getter first.
  Publish(Getters, METH_VARARGS);
  // The empty entry marks the end of the list for Python.
  MethodList.emplace_back();

  const auto AddGetter = [&](const char* Name, PyCFunction Get) {
    GetterList.push_back({Checked(PyString_InternFromString(Name)).release(), Get});
  };
  AddGetter("__class__", GetClass);
  for (const auto& [Name, Get] : Getters) AddGetter(Name.data(), Get);
}

PyCFunction CTypeTable::FindGetter(PyObject* Name) const {
  // Equal interned strings are one object, so comparing addresses is enough for them; other names
  // are compared by text. `Name` must be a `str`, which `GetAttr` makes sure of.
  const bool bInterned = PyString_CHECK_INTERNED(Name);
  for (const CGetter& Getter : GetterList)
    if (bInterned ? Getter.Name == Name : _PyString_Eq(Getter.Name, Name)) return Getter.Get;
  return nullptr;
}

PyObject* CTypeTable::GetAttr(PyObject* Self, PyObject* Name) const {
  if (PyString_Check(Name)) {
    if (const PyCFunction Get = FindGetter(Name)) return Get(Self, nullptr);
    if (FallbackGetter) {
      PyObject* Value = FallbackGetter(Self, Name);
      // Null with an error set is a failure and is passed on. Null without one moves on to the
      // generic lookup.
      if (Value || PyErr_Occurred()) return Value;
    }
  }
  return PyObject_GenericGetAttr(Self, Name);
}
