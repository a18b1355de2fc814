/*
 * Builds the Python type that controls a simulation, queries it and enters positions through it.
 * Control methods work on any `CSimulation`, whereas the entry methods need a `CPyBacktest` and
 * get it through `Py2PyBacktest`. A threaded launch first arranges for the workers to be stopped
 * at interpreter exit.
 */
#include "PyInterface_Cpp/Results/PythonSimul.h"

#include "PyInterface_Cpp/Results/PyBacktest.h"
#include "PyInterface_Cpp/Results/SimulMethods.h"
#include "Simulation/Worker.h"

namespace {

// Empties this handle only; the simulation lives on while another shared pointer holds it.
void Clear(std::shared_ptr<CSimulation>& pSimul) { pSimul.reset(); }

void StopWorkers(PyObject* /*Args*/) { CWorker::StopAllWorkers(); }

/// A worker that called its script while the interpreter shuts down would crash the process.
void StopWorkersAtExit() {
  static constinit bool bRegistered = false;
  if (bRegistered) return;
  const py_object Module = Checked(PyImport_ImportModule("atexit"));
  const py_object Register = Checked(PyObject_GetAttrString(Module.get(), "register"));
  Register.invoke(Checked(MakeFunction<StopWorkers>("StopWorkers")));
  // Set last, so that a registration that throws is tried again at the next threaded launch.
  bRegistered = true;
}

void Launch(CSimulation& Simul, bool bThread) {
  // Registering comes first, so if it throws, no worker has been started.
  if (bThread) StopWorkersAtExit();
  Simul.Launch(bThread);
}

std::shared_ptr<CPyBacktest> Py2PyBacktest(PyObject* O) {
  // The cast gives null for a simulation of another class and for a handle emptied by `Clear`;
  // both are refused here.
  auto pBacktest = std::dynamic_pointer_cast<CPyBacktest>(Py2Simul(O));
  CHECK_INPUT(pBacktest, "R");
  return pBacktest;
}

template <COrder::EDirection Direction>
void Enter(PyObject* Self, PyObject* /*Args*/, const py_dict& Params) {
  // The temporary shared pointer lasts until the call returns, so a `Clear` from Python code run
  // meanwhile cannot destroy the backtest.
  Py2PyBacktest(Self)->PositionMaker.EnterPosition(Direction, Params, 0.0);
}

template <COrder::EDirection Direction>
void Limit(PyObject* Self, const py_tuple& Args, const py_dict& Params) {
  Py2PyBacktest(Self)->PositionMaker.EnterLimit(Args, Params, Direction);
}

}  // namespace

template <>
TSimulAttributes CTypeWrapper<std::shared_ptr<CSimulation>>::GetType() {
  TSimulAttributes Attributes("CSimulation");
  Attributes.def<Clear>("Clear")
      .def<Launch>("Launch")
      .def<&CSimulation::Stop>("Stop")
      .def<&CSimulation::bIsLaunched>("IsLaunched")
      .def<&CSimulation::bIsRunning>("IsRunning")
      .def<&CSimulation::bIsDone>("IsDone")
      .def<&CSimulation::bHasError>("HasError")
      .def<&CSimulation::GetElapsed>("GetElapsed")
      .def<&CSimulation::PopLog>("PopLog")
      .def_args<RestoreState>("RestoreState")
      .def_kw<Enter<COrder::LONG>>("EnterLong")
      .def_kw<Enter<COrder::SHORT>>("EnterShort")
      .def_kw<Limit<COrder::LONG>>("LimitLong")
      .def_kw<Limit<COrder::SHORT>>("LimitShort");
  AddQueryMethods(Attributes);
  AddResultMethods(Attributes);
  return Attributes;
}
