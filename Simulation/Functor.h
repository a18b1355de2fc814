/// The interfaces through which the engine drives result measures.
#pragma once

#include <memory>
#include <vector>

#include "Simulation/Position.h"

class CStateLock;
class ISimulOutput;

/// A node of a measure's formula: a measure, a value of a position or a condition.
class ISimulFunctor {
public:
  /// Formulas are evaluated and destroyed recursively, and a shared operand is evaluated once per use, so
  /// their size bounds both the stack and the time.
  static constexpr int MAXNUMNODES = 5000;

  /// Either operand may be null. Refuses a formula of more than `MAXNUMNODES` nodes.
  ISimulFunctor(std::shared_ptr<ISimulFunctor> pSub1, std::shared_ptr<ISimulFunctor> pSub2,
                bool bPositionBased);
  /// Position based if an operand is.
  ISimulFunctor(const std::shared_ptr<ISimulFunctor>& pSub1, const std::shared_ptr<ISimulFunctor>& pSub2);
  virtual ~ISimulFunctor() = default;

  virtual bool HasResult() const { return true; }

  /// The measures beneath this node, each after those beneath it. A shared one is listed at every use.
  std::vector<std::shared_ptr<ISimulOutput>> GetSubOutput() const;
  /// Those and the measures of the node's other operand, which no run drives but whose values the node reads
  /// all the same, listed alike.
  std::vector<const ISimulOutput*> GetReadOutputs() const;

  const bool bPositionBased;  ///< Its value depends on single positions.
  const std::shared_ptr<ISimulFunctor> pSub1;
  const std::shared_ptr<ISimulFunctor> pSub2;

protected:
  /// Takes an operand that is neither `pSub1` nor `pSub2`, which the derived node owns, into the formula's
  /// size and its reads. It may be null.
  void SetOtherOperand(const ISimulFunctor* pOperand);

private:
  void CountOperand(const ISimulFunctor* pOperand);
  void AppendSubOutputs(std::vector<std::shared_ptr<ISimulOutput>>& Outputs) const;
  void AppendReadOutputs(std::vector<const ISimulOutput*>& Outputs) const;

  int NumNodes = 1;
  const ISimulFunctor* pOtherOperand = nullptr;
};

/// A result measure. The result container shows it each closed position, then updates it, once a day and
/// after the measures beneath it; it forwards none of these calls itself. Any thread may read it and several
/// runs may drive it, so it guards its own state.
class ISimulOutput : public ISimulFunctor {
public:
  ISimulOutput(int StateNum, bool bUpdated, const std::shared_ptr<ISimulFunctor>& pSub1 = nullptr,
               const std::shared_ptr<ISimulFunctor>& pSub2 = nullptr)
      : ISimulFunctor(pSub1, pSub2), StateNum(StateNum), bUpdated(bUpdated) {}

  /// True if every operand has a result.
  bool HasResult() const override;
  virtual void Init() {}
  virtual void Update() {}
  virtual void RegisterPosition(const std::shared_ptr<const CPosition>&) {}

  /// A measure with a state overrides both: it reads `Num` ints, or writes `StateNum`, from `Offset` on.
  virtual void RestoreState(const std::vector<int>& Vals, int Offset, int Num);
  virtual void SaveState(std::vector<int>& Vals, int Offset);
  virtual int GetSaveStateNum() const;

  /// Whether it has a value for an evolution curve to sample.
  virtual bool IsUpdated() const { return bUpdated; }
  virtual double Result() const = 0;
  /// For a measure by periods, the result of the period under way, once the run is done; otherwise, and for
  /// every other measure, its result. Changes nothing.
  virtual double RunningResult() const { return Result(); }

  CRelaxed<int> ResultType = 0;
  const int StateNum;  ///< The ints in its saved state; -1 if their number varies.
  CRelaxed<bool> bUpdated;
  /// The lock of the run whose state it reads, if it reads one. Set when it is made.
  std::shared_ptr<const CStateLock> pReadRun;
};

/// A value of one closed position.
template <class T>
class IPositionFunctor : public ISimulFunctor {
public:
  explicit IPositionFunctor(std::shared_ptr<ISimulFunctor> pSub1 = nullptr,
                            std::shared_ptr<ISimulFunctor> pSub2 = nullptr)
      : ISimulFunctor(std::move(pSub1), std::move(pSub2), true) {}

  virtual T operator()(const std::shared_ptr<const CPosition>& pPosition) const = 0;
};
