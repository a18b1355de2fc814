/*
 * Releases references and carries out the checked reads, calls and container operations of the
 * Python handles. `Drop` takes the interpreter lock and uses a per-thread record to limit how deep
 * nested frees can recurse. The readers check an object's kind before they use Python's unchecked
 * macros, and the container methods turn a failure status into an exception.
 */
#include "PyInterface_Cpp/Bridge/py_object.h"

#include <limits>
#include <utility>
#include <vector>

namespace {

/// Freeing an object releases those it holds, and a script can chain any number of them. Beyond this depth
/// they wait for the outermost release, so the stack stays shallow.
constexpr int MaxFreeDepth = 50;

struct CFreeing {
  int Depth = 0;
  std::vector<PyObject*> Waiting;
};
// Null unless a release is running on this thread. It points at a local of `ReleaseOutermost`,
// which must clear it before returning.
[[gnu::tls_model("initial-exec")]] constinit thread_local CFreeing* pFreeing = nullptr;

void ReleaseNested(PyObject* pObj, CFreeing& Freeing) {
  // In a chain where each object holds the next by a handle, the outermost release frees object 1,
  // nested ones free 2 to 51, and object 52 waits here.
  if (Freeing.Depth == MaxFreeDepth) return Freeing.Waiting.push_back(pObj);
  ++Freeing.Depth;
  Py_DECREF(pObj);
  --Freeing.Depth;
}

void ReleaseOutermost(PyObject* pObj) {
  CFreeing Freeing;
  pFreeing = &Freeing;
  Py_DECREF(pObj);
  // Freeing a waiting object can queue more, so the list is tested afresh each time. The entry is
  // popped before its release because a push may move the vector's storage.
  while (!Freeing.Waiting.empty()) {
    PyObject* pNext = Freeing.Waiting.back();
    Freeing.Waiting.pop_back();
    Py_DECREF(pNext);
  }
  pFreeing = nullptr;
}

}  // namespace

void py_object::Drop(PyObject* pObj) noexcept {
  // After the interpreter has shut down, neither its lock nor its objects can be used, so the
  // reference is simply abandoned.
  if (!Py_IsInitialized()) return;
  const py_gil_lock Lock;
  if (pFreeing)
    ReleaseNested(pObj, *pFreeing);
  else
    ReleaseOutermost(pObj);
}

long long IntegerValue(PyObject* O) {
  if (PyInt_Check(O)) return PyInt_AS_LONG(O);
  const long long Value = PyLong_AsLongLong(O);
  // -1 is both a valid value and Python's sign of failure; only the pending error tells them
  // apart.
  if (Value == -1) AssertNoPyError();
  return Value;
}

long long SaturatedValue(PyObject* O) {
  if (PyInt_Check(O)) return PyInt_AS_LONG(O);
  int Overflow = 0;
  const long long Value = PyLong_AsLongLongAndOverflow(O, &Overflow);
  // On overflow Python returns -1 and sets no error, so the flag has to be looked at first.
  if (Overflow != 0)
    return Overflow > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  if (Value == -1) AssertNoPyError();
  return Value;
}

double py_object::OtherNum(PyObject* O) {
  // Takes what the fast path in `tonum` leaves, subclasses of `float` included. A `long` goes
  // through 64 bits, so 2**70 throws `OverflowError` although a double could hold it roughly.
  if (O && (PyInt_Check(O) || PyLong_Check(O))) return static_cast<double>(IntegerValue(O));
  CHECK_ARG(O && PyFloat_Check(O), "0");
  return PyFloat_AS_DOUBLE(O);
}

int py_object::toint() const {
  CHECK_ARG(isint());
  const long Value = PyInt_AS_LONG(pObj);
  if (!std::in_range<int>(Value))
    ThrowPyError(PyExc_OverflowError, "Python int too large to convert to C int");
  return static_cast<int>(Value);
}

double py_object::tofloat() const {
  CHECK_ARG(isfloat());
  return PyFloat_AS_DOUBLE(pObj);
}

std::string py_object::tostr() const {
  CHECK_ARG(isstr());
  return PyString_AS_STRING(pObj);
}

py_object py_object::call() const { return call(py_tuple(nullptr)); }

py_object py_object::call(const py_tuple& Args) const {
  CHECK_ARG(callable());
  // The call may assign to this very handle.
  const py_object Callee = *this;
  // Null is let through, so the error stays pending for the caller or for `Checked`.
  return {PyObject_CallObject(Callee.get(), Args.get()), false};
}

py_object py_object::getattr(const char* Name) const {
  CHECK_INPUT(pObj);
  py_object Attribute(PyObject_GetAttrString(pObj, Name), false);
  if (!Attribute) {
    // Only a missing attribute counts as empty. Another error, raised by a property for instance,
    // is thrown on.
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) ThrowPyError();
    PyErr_Clear();
  }
  return Attribute;
}

py_string::py_string(const char* Text) {
  CHECK_ARG(Text);
  pObj = Created(PyString_FromString(Text)).release();
}

void py_list::append(const py_object& Val) const {
  CHECK_INPUT(pObj && !!Val);
  CheckedStatus(PyList_Append(pObj, Val.get()));
}

py_object py_dict::operator[](const py_object& Key) const {
  CHECK_INPUT(Key, "pObj && !!Key");
  // `PyDict_GetItem` lends its result, so the handle adds a reference of its own. That constructor
  // refuses a `unicode` value.
  return py_object(pObj ? PyDict_GetItem(pObj, Key.get()) : nullptr);
}

bool py_dict::contains(const py_object& Key) const {
  return pObj && Key && CheckedStatus(PyDict_Contains(pObj, Key.get()));
}

void py_dict::setitem(const py_object& Key, const py_object& Val) const {
  CHECK_INPUT(pObj && Key && Val, "pObj && !!Val");
  CheckedStatus(PyDict_SetItem(pObj, Key.get(), Val.get()));
}

void py_dict::setitem(const char* Key, const py_object& Val) const {
  setitem(Checked(PyString_InternFromString(Key)), Val);
}

void py_dict::delitem(const py_object& Key) const {
  CHECK_INPUT(contains(Key), "pObj && contains(Key)");
  CheckedStatus(PyDict_DelItem(pObj, Key.get()));
}

void py_dict::update(const py_object& O) const {
  CHECK_INPUT(pObj && !!O);
  CheckedStatus(PyDict_Update(pObj, O.get()));
}

// The temporary owns the new dictionary until the `py_dict` has added its own reference, which
// leaves exactly one.
py_dict py_dict::copy() const { return pObj ? py_dict(Created(PyDict_Copy(pObj)).get()) : py_dict(); }

py_list py_dict::Listed(PyObject* (*List)(PyObject*)) const {
  return pObj ? py_list(Created(List(pObj)).get()) : py_list();
}
