/*
 * Builds Python integers and strings under the interpreter lock, and copies text into plain
 * arrays.
 */
#include "PyInterface_Cpp/Bridge/ValueConverter.h"

#include <algorithm>

py_object Obj2Py(unsigned Value) {
  constexpr unsigned MaxInt = 2147483646;
  const py_gil_lock Lock;
  AssertNoPyError();
  // 2147483646 gives an `int`, 2147483647 already a `long`.
  return Checked(Value <= MaxInt ? PyInt_FromLong(Value) : PyLong_FromUnsignedLong(Value));
}

py_object Obj2Py(const std::string& Text) {
  const py_gil_lock Lock;
  return py_string(Text);
}

char* Str2Char(const std::string& S) {
  char* pText = new char[S.size() + 1];
  std::copy_n(S.c_str(), S.size() + 1, pText);
  return pText;
}
