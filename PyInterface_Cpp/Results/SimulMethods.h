/// What the source files of the methods of "CSimulation" share. Each method works on its own reference to the
/// simulation, which its thunk takes, and builds Python objects only after it has let go of the state lock.
#pragma once

#include <Python.h>

#include <functional>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Results/PythonSimul.h"

using TSimulAttributes = TypeAttributes<std::shared_ptr<CSimulation>>;

/// The methods that read market data, account, positions and orders.
void AddQueryMethods(TSimulAttributes& Attributes);
/// The methods that name and read measures and curves.
void AddResultMethods(TSimulAttributes& Attributes);
/// The method that resumes an earlier run.
void RestoreState(CSimulation& Simul, const py_tuple& Args);

/// A copy of what `Query`, a member of the part that `GetPart` hands out, answers under the state lock.
template <auto GetPart, auto Query, class... TArgs>
auto Ask(const CSimulation& Simul, TArgs... Args) {
  const auto Guard = LockRun(Simul);
  return std::invoke(Query, *(Simul.*GetPart)(), Args...);
}

/// `Ask`, for an answer that becomes a Python list.
template <auto GetPart, auto Query, class... TArgs>
py_list AskList(const CSimulation& Simul, TArgs... Args) {
  return Vector2List(Ask<GetPart, Query>(Simul, Args...));
}
