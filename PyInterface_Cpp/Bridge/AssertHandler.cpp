// Reports a failed invariant to a Python function of the host.
#include "PyInterface_Cpp/Bridge/Exports.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "PyInterface_Cpp/Bridge/PyEntry.h"
#include "Simulation/Immortal.h"
#include "Simulation/Print.h"

constinit TAssertHandler DefaultAssertError = Check::DefaultAssertError;

namespace {

constexpr const char* StackPath = "./stack.log";
/// Where the host looks for our sources when it shows a traceback.
constexpr std::string_view SourceRoot = "/Code/quendrix/src_cpp";

/// Guarded by the interpreter lock.
CImmortal<py_object> HandleErrorFun;

std::string LogStack() {
  std::FILE* pFile = std::fopen(StackPath, "w");
  if (!pFile) return "Couldn't open stackfile\n";
  PrintStack(pFile);
  std::fclose(pFile);
  std::ifstream Written(StackPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(Written), {}};
}

std::string SourcePath(std::string_view File) {
  return File.starts_with("../") ? Concat(SourceRoot, File.substr(2)) : std::string(File);
}

void CallHandler(const std::string& Message) {
  PyErr_Clear();
  const py_object Handler = *HandleErrorFun;
  PrintLine("HandleErrorFun: ", static_cast<const void*>(Handler.get()));
  if (!Handler) return;

  const py_tuple Args =
      make_tuple(py_string(Message), py_object(reinterpret_cast<PyObject*>(PyEval_GetFrame())));
  PrintLine("PyAssertError: Call");
  const py_object Result(PyObject_CallObject(Handler.get(), Args.get()), false);
  PrintLine(Result ? "PyAssertError: End call" : "PyAssertError: PyObject_CallObject failed");
}

[[noreturn]] void PyAssertError(const char* Expr, const char* Func, const char* File, int Line) {
  if (!Py_IsInitialized()) Check::DefaultAssertError(Expr, Func, File, Line);
  PrintLine("PyAssertError");
  const std::string Message =
      Concat(LogStack(), "\n\n*** C++ Assertion failed ***\n  File \"", SourcePath(File), "\", line ", Line,
             ", in ", Func, '\n', Expr, "\n\n\n");
  // Held to the end, so that no other Python thread runs on the broken invariant.
  const py_gil_lock Lock;
  PyEntry([&] { CallHandler(Message); });
  std::exit(1);
}

}  // namespace

void SetHandleError(PyObject* Fun) {
  PyEntry([&] {
    PrintLine("SetHandleError");
    HandleErrorFun->reset(Fun);
    AssertError = PyAssertError;
  });
}
