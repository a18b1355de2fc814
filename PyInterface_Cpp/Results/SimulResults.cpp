/*
 * Lets the host name the measures and curves of a simulation, read their results, and save or
 * restore the state of one measure. `SetOutput` turns three dictionaries into C++ maps and hands
 * them over together. The reading methods convert names and lists outside the state lock and hold
 * it only while they deal with the output object.
 */
#include "PyInterface_Cpp/Results/PeriodCurve.h"
#include "PyInterface_Cpp/Results/PythonCurves.h"
#include "PyInterface_Cpp/Results/SimulMethods.h"
#include "PyInterface_Cpp/Results/TSLOutputBase.h"

namespace {

/// The entries of a dictionary of names, each value converted by `Convert`.
auto ExtractNamed(const py_dict& Dictionary, const auto& Convert) {
  // The call stands inside `decltype`, so it is never run; it only yields the type that `Convert`
  // returns.
  std::map<std::string, std::decay_t<decltype(Convert(nullptr))>> Named;
  // A list of its own, since a conversion may run Python code that changes the dictionary.
  const py_list Items = Dictionary.items();
  for (int i = 0; i < Items.size(); ++i) {
    const py_tuple Item(Items[i].get());
    const std::string Name = Item[0].tostr();
    // If two keys give the same string, the later entry replaces the earlier one.
    Named.insert_or_assign(Name, Convert(Item[1].get()));
  }
  return Named;
}

CEvolutionCurve Py2EvolutionCurve(PyObject* O) {
  const py_tuple Evo(O);
  CHECK_ARG(Evo.size() == 2, "Evo.size() == 2");
  std::shared_ptr<ISimulOutput> pOutput = Py2SPOutput(Evo[0].get());
  const long Tag = PyInt_AsLong(Evo[1].get());
  // `PyInt_AsLong` reports failure as -1, which is also a valid number; only the pending Python
  // error tells them apart.
  AssertNoPyError();
  return {std::move(pOutput), static_cast<unsigned>(Tag)};
}

CDistributionCurve Py2DistributionCurve(PyObject* O) { return CDistributionCurve(Py2SPPriceFunctor(O)); }

void SetOutput(const std::shared_ptr<CSimulation>& pSimul, const py_tuple& Args) {
  CHECK_INPUT(pSimul);
  CHECK_ARG(Args.size() == 3, "Args.size()==3");
  const py_dict OutputDict(Args[0].get()), EvolutionDict(Args[1].get()), DistributionDict(Args[2].get());
  const TEvolutions Evolutions = ExtractNamed(EvolutionDict, Py2EvolutionCurve);
  const TDistributions Distributions = ExtractNamed(DistributionDict, Py2DistributionCurve);
  // All three dictionaries are converted before the call, so a bad entry in any of them leaves the
  // simulation's outputs unchanged.
  pSimul->SetOutput(ExtractOutput(OutputDict), Evolutions, Distributions);
}

constexpr auto Output = &CSimulation::GetOutput;

py_tuple GetEvolution(const CSimulation& Simul, const std::string& Name) {
  const auto [Points, Tag] = Ask<Output, GetReportedEvolution>(Simul, Name);
  return make_tuple(Evolution2Py(Points, Types::GetDefaultTimeRange()), Obj2Py(Tag));
}

py_list GetResultState(const CSimulation& Simul, const py_tuple& Args) {
  CHECK_ARG(Args.size() == 1, "Args.size()==1");
  const std::shared_ptr<CSimulOutput> pOutput = Simul.GetOutput();
  const std::string Name = Args[0].tostr();
  std::vector<int> Vals;
  {
    // The block ends the lock before the Python list is built. `Ask` does not fit here, as the
    // answer comes back through `Vals`.
    const auto Guard = LockRun(Simul);
    pOutput->GetResultState(Name, Vals);
  }
  return Vector2List(Vals);
}

void RestoreResultState(const CSimulation& Simul, const py_tuple& Args) {
  CHECK_ARG(Args.size() == 2, "Args.size()==2");
  const std::string Name = py_string(Args[0].get()).tostr();
  const py_list List(Args[1].get());
  const std::shared_ptr<CSimulOutput> pOutput = Simul.GetOutput();
  const std::vector<int> Vals = List2Vector<int>(List);
  // Taken only once the name and the list have become C++ values, so no Python object is converted
  // under the state lock.
  const auto Guard = LockRun(Simul);
  const bool bOK = pOutput->RestoreResultState(Name, Vals);
  CHECK_INPUT(bOK);
}

}  // namespace

TOutputs ExtractOutput(const py_dict& Outputs) {
  // The conversions handle Python objects, so the interpreter lock is taken here and not left to
  // the caller.
  const py_gil_lock Lock;
  return ExtractNamed(Outputs, Py2SPOutput);
}

void AddResultMethods(TSimulAttributes& Attributes) {
  // Methods added by `def_args` receive the whole argument tuple and check its size themselves.
  Attributes.def_args<SetOutput>("SetOutput")
      .def<Ask<Output, &CSimulOutput::HasResult, std::string>>("HasResult")
      .def<Ask<Output, &CSimulOutput::GetType, std::string>>("GetResultType")
      .def<Ask<Output, &CSimulOutput::GetResult, std::string>>("GetResult")
      .def<AskList<Output, &CSimulOutput::GetDistribution, std::string>>("GetDistribution")
      .def<GetEvolution>("GetEvolution")
      .def_args<GetResultState>("GetResultState")
      .def_args<RestoreResultState>("RestoreResultState");
}
