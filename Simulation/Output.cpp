/*
 * Gathers the results of one run, day end by day end. The constructor flattens the named measures
 * and those beneath them into `AllOutputs`, which `Init` and `Update` then walk in that order.
 * `Update` first shows the newly closed positions to the measures and distribution curves, then
 * updates the measures, and last samples the evolution curves, which read what the measures have
 * just worked out. The getters find results by name, and the state and restore methods carry them
 * out of a run and back into one.
 */
#include "Simulation/Output.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_set>

#include "Simulation/Print.h"

namespace {

/// Runs `Update` for a day end. If it reads a simulation that is gone, the error says which of the day end's
/// measures, curves or distributions it was: `Kind` and the name that `Name` gives, asked only then.
template <class TName, class TUpdate>
void Naming(const char* Kind, TName Name, TUpdate Update) {
  try {
    Update();
  } catch (const CGoneRunError& Error) {
    throw CGoneRunError(
        Concat(Error.what(), ": the ", Kind, " \"", Name(), "\" reads a simulation that is gone"));
  }
}

}  // namespace

void CEvolutionCurve::Update(const CSimpleTime& Time) {
  // A day without a value adds no point, so the points may skip days.
  if (pOutput->IsUpdated()) Points.emplace_back(Time, pOutput->Result());
}

void CDistributionCurve::Update(const std::shared_ptr<const CPosition>& pPosition) {
  const double Value = (*pFunctor)(pPosition);
  CHECK_INPUT(!std::isnan(Value), "!boost::math::isnan(Value)");
  Values.push_back(Value);
}

// `pStateLock` is declared before `pPortfolio` and is therefore initialized first, while
// `pRunPortfolio` still holds the portfolio. Declared the other way round, it would be read
// through a pointer already moved from.
CSimulOutput::CSimulOutput(std::shared_ptr<CSimulPortfolio> pRunPortfolio, TOutputs NamedOutputs,
                           TEvolutions Evolutions, TDistributions Distributions)
    : pStateLock(pRunPortfolio->pStateLock),
      pPortfolio(std::move(pRunPortfolio)),
      Outputs(std::move(NamedOutputs)),
      Evolutions(std::move(Evolutions)),
      Distributions(std::move(Distributions)) {
  std::unordered_set<ISimulOutput*> Listed;
  const auto List = [&](ISimulOutput* pOutput) {
    // A measure that several others share is listed at its first appearance, and so is updated
    // once a day.
    if (Listed.insert(pOutput).second) AllOutputs.push_back(pOutput);
  };
  for (const auto& [Name, pOutput] : Outputs) {
    // The measures beneath go in first, so that they are up to date when the one above them is
    // updated.
    for (const auto& pSub : pOutput->GetSubOutput()) List(pSub.get());
    List(pOutput.get());
  }

  // The curves read their measures, and those beneath them, without updating them; a filter is read
  // likewise.
  std::vector<const ISimulOutput*> Read;
  const auto ListRead = [&](const ISimulFunctor& Functor) {
    std::ranges::copy(Functor.GetReadOutputs(), std::back_inserter(Read));
  };
  for (const auto& [Name, pOutput] : Outputs) {
    ListRead(*pOutput);
    Read.push_back(pOutput.get());
  }
  // `this->` is needed: the plain name means the constructor's parameter, which has been moved
  // from.
  for (const auto& [Name, Curve] : this->Evolutions) {
    ListRead(*Curve.pOutput);
    Read.push_back(Curve.pOutput.get());
  }
  for (const auto& [Name, Curve] : this->Distributions) ListRead(*Curve.pFunctor);
  // A null `pReadRun` or this run's own lock does not count. The answer is worked out once, so a
  // `pReadRun` set after construction would not change it.
  bReadsOtherRuns = std::ranges::any_of(Read, [&](const ISimulOutput* pOutput) {
    return pOutput->pReadRun && pOutput->pReadRun != pStateLock;
  });
}

CSimulOutput::~CSimulOutput() { PrintLine("- ~CSimulOutput()"); }

void CSimulOutput::Init() {
  for (ISimulOutput* pOutput : AllOutputs) pOutput->Init();
}

void CSimulOutput::Update(const CSimpleTime& Time) {
  if (Time.Day == LastUpdateDay) return;
  // Noted before the work starts, so a further call for the same day returns at once even if this
  // one ends in an error. As the initial value is 0, a time without a day does nothing either.
  LastUpdateDay = Time.Day;
  UpdatePositions();
  for (ISimulOutput* pOutput : AllOutputs) {
    const auto Name = [&] { return NameOf(*pOutput); };
    Naming("measure", Name, [&] { pOutput->Update(); });
  }
  // Named, not bound by a structured binding: clang before 16 lets no lambda capture one.
  for (auto& Named : Evolutions) {
    const std::string& Name = Named.first;
    auto& Curve = Named.second;
    const auto CurveName = [&] { return Name; };
    Naming("curve", CurveName, [&] { Curve.Update(Time); });
  }
}

// For a measure beneath several named ones, the first name in the map's order wins: shared by "a"
// and "b", it is reported as "a".
const std::string& CSimulOutput::NameOf(const ISimulOutput& Output) const {
  const auto Holds = [&](const auto& Named) {
    const auto& pNamed = Named.second;
    return pNamed.get() == &Output || std::ranges::any_of(pNamed->GetSubOutput(), [&](const auto& pSub) {
             return pSub.get() == &Output;
           });
  };
  const auto Found = std::ranges::find_if(Outputs, Holds);
  CHECK_INVARIANT(Found != Outputs.end(), "Found != Outputs.end()");
  return Found->first;
}

void CSimulOutput::UpdatePositions() {
  for (auto& pClosed : pPortfolio->TakeClosedPositions()) {
    // Converted to a pointer to const once, instead of in a temporary for each distribution curve.
    const std::shared_ptr<const CPosition> pPosition = std::move(pClosed);
    for (ISimulOutput* pOutput : AllOutputs) {
      const auto Name = [&] { return NameOf(*pOutput); };
      Naming("measure", Name, [&] { pOutput->RegisterPosition(pPosition); });
    }
    for (auto& Named : Distributions) {
      const std::string& Name = Named.first;
      auto& Curve = Named.second;
      const auto CurveName = [&] { return Name; };
      Naming("distribution", CurveName, [&] { Curve.Update(pPosition); });
    }
  }
}

ISimulOutput& CSimulOutput::GetNamed(const std::string& Name) const {
  const auto Found = Outputs.find(Name);
  CHECK_INPUT(Found != Outputs.end(), "iter!=pOutput.end()");
  return *Found->second;
}

bool CSimulOutput::HasResult(const std::string& Name) const {
  const auto Found = Outputs.find(Name);
  return Found != Outputs.end() && Found->second->HasResult();
}

int CSimulOutput::GetType(const std::string& Name) const { return GetNamed(Name).ResultType; }

double CSimulOutput::GetResult(const std::string& Name) const {
  // Refuses an unknown name as well as a measure that has no result yet, since `HasResult` is
  // false for both.
  CHECK_INPUT(HasResult(Name));
  return GetNamed(Name).Result();
}

double CSimulOutput::GetRunningResult(const std::string& Name) const {
  CHECK_INPUT(HasResult(Name));
  return GetNamed(Name).RunningResult();
}

std::pair<TEvolution, unsigned> CSimulOutput::GetEvolution(const std::string& Name) const {
  const auto Found = Evolutions.find(Name);
  if (Found == Evolutions.end()) return {};
  return {Found->second.Points, Found->second.Tag};
}

// The reference leads into the curve itself, whose values grow as positions close, so another
// thread must hold the state lock for as long as it reads them. `NoValues` is static so that its
// reference stays valid too.
const std::vector<double>& CSimulOutput::GetDistribution(const std::string& Name) const {
  static const std::vector<double> NoValues;
  const auto Found = Distributions.find(Name);
  return Found == Distributions.end() ? NoValues : Found->second.Values;
}

void CSimulOutput::GetResultState(const std::string& Name, std::vector<int>& Vals) {
  ISimulOutput& Output = GetNamed(Name);
  if (Output.StateNum == 0) return;
  Vals.resize(Output.GetSaveStateNum());
  Output.SaveState(Vals, 0);
}

bool CSimulOutput::RestoreResultState(const std::string& Name, const std::vector<int>& Vals) {
  if (!Outputs.contains(Name)) return true;
  ISimulOutput& Output = GetNamed(Name);
  const int Num = static_cast<int>(Vals.size());
  // A `StateNum` of -1 accepts any size. With a `StateNum` of 3, a state of 2 numbers is refused
  // before the measure is touched.
  if (Output.StateNum != -1 && Output.StateNum != Num) {
    PrintLine(Name, ": ", Num, " != ", Output.StateNum);
    return false;
  }
  Output.RestoreState(Vals, 0, Num);
  return true;
}

void CSimulOutput::RestoreEvolution(const std::string& Name, const TEvolution& Points) {
  CHECK_INPUT(Evolutions.contains(Name), "iter != Evolutions.end()");
  // Replaces the points gathered so far and leaves the curve's tag alone.
  Evolutions.at(Name).Points = Points;
}

void CSimulOutput::RestoreDistribution(const std::string& Name, const std::vector<double>& Values) {
  CHECK_INPUT(Distributions.contains(Name), "iter != Distributions.end()");
  Distributions.at(Name).Values = Values;
}
