#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Simulation/Functor.h"
#include "Simulation/Portfolio.h"

using TEvolution = std::vector<std::pair<CSimpleTime, double>>;

/// What a measure raises when the simulation that it reads, or the simulation's market data, is gone. The
/// text is the check's; a day end adds the name of the measure or curve.
struct CGoneRunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// A measure sampled at every day end on which it has a value. The curve does not update it.
struct CEvolutionCurve {
  CEvolutionCurve(std::shared_ptr<ISimulOutput> pOutput, unsigned Tag)
      : pOutput(std::move(pOutput)), Tag(Tag) {}
  void Update(const CSimpleTime& Time);

  std::shared_ptr<ISimulOutput> pOutput;
  unsigned Tag;  ///< The host's own; it comes back with the points.
  TEvolution Points;
};

/// A functor's value for every closed position.
struct CDistributionCurve {
  explicit CDistributionCurve(std::shared_ptr<IPositionFunctor<double>> pFunctor)
      : pFunctor(std::move(pFunctor)) {}
  void Update(const std::shared_ptr<const CPosition>& pPosition);

  std::shared_ptr<IPositionFunctor<double>> pFunctor;
  std::vector<double> Values;
};

using TOutputs = std::map<std::string, std::shared_ptr<ISimulOutput>>;
using TEvolutions = std::map<std::string, CEvolutionCurve>;
using TDistributions = std::map<std::string, CDistributionCurve>;

/// The named measures and curves of one run. Other threads use it under the state lock.
class CSimulOutput {
public:
  CSimulOutput(std::shared_ptr<CSimulPortfolio> pPortfolio, TOutputs Outputs, TEvolutions Evolutions,
               TDistributions Distributions);
  ~CSimulOutput();

  void Init();
  /// Once a day: registers the closed positions, updates the measures, samples the evolution curves.
  void Update(const CSimpleTime& Time);
  /// Shows the positions closed since the last call to the measures and the distribution curves.
  void UpdatePositions();

  bool HasResult(const std::string& Name) const;
  int GetType(const std::string& Name) const;
  double GetResult(const std::string& Name) const;
  /// Of the period under way, for a measure by periods.
  double GetRunningResult(const std::string& Name) const;
  /// The points and the tag. An unknown name has no points and tag 0.
  std::pair<TEvolution, unsigned> GetEvolution(const std::string& Name) const;
  /// An unknown name has no values.
  const std::vector<double>& GetDistribution(const std::string& Name) const;

  /// Leaves `Vals` alone for a measure without state.
  void GetResultState(const std::string& Name, std::vector<int>& Vals);
  /// False, with a printed line, for a state of the wrong size. An unknown name is accepted.
  bool RestoreResultState(const std::string& Name, const std::vector<int>& Vals);
  /// Both refuse an unknown name.
  void RestoreEvolution(const std::string& Name, const TEvolution& Points);
  void RestoreDistribution(const std::string& Name, const std::vector<double>& Values);

  /// Whether a day end reads the state of another run than this one, so that it may have to wait for it.
  bool ReadsOtherRuns() const { return bReadsOtherRuns; }

  const std::shared_ptr<CStateLock> pStateLock;

private:
  ISimulOutput& GetNamed(const std::string& Name) const;
  /// The named measure that `Output` is or is beneath.
  const std::string& NameOf(const ISimulOutput& Output) const;

  const std::shared_ptr<CSimulPortfolio> pPortfolio;
  const TOutputs Outputs;
  TEvolutions Evolutions;
  TDistributions Distributions;
  /// `Outputs` and the measures beneath them, each once, operands first.
  std::vector<ISimulOutput*> AllOutputs;
  unsigned LastUpdateDay = 0;
  bool bReadsOtherRuns = false;
};
