/*
 * Builds the formula tree that measures are made of and keeps its size bounded. Each node adds up
 * the sizes of its operands as it is built, so a formula that is too large is refused at the node
 * that crosses the limit. Two recursive walks then collect the measures beneath a node, one for
 * driving them and one for reading them.
 */
#include "Simulation/Functor.h"

#include <initializer_list>

ISimulFunctor::ISimulFunctor(std::shared_ptr<ISimulFunctor> pFirst, std::shared_ptr<ISimulFunctor> pSecond,
                             bool bPositionBased)
    : bPositionBased(bPositionBased), pSub1(std::move(pFirst)), pSub2(std::move(pSecond)) {
  CountOperand(pSub1.get());
  CountOperand(pSub2.get());
}

void ISimulFunctor::SetOtherOperand(const ISimulFunctor* pOperand) {
  // Counting comes first, so a refusal leaves the pointer unset. A parent copies this node's count
  // when it is built, so call this before the node becomes an operand.
  CountOperand(pOperand);
  pOtherOperand = pOperand;
}

void ISimulFunctor::CountOperand(const ISimulFunctor* pOperand) {
  // A shared operand counts at every use: a node whose two operands are the same 3-node formula
  // has 1 + 3 + 3 = 7.
  if (pOperand) NumNodes += pOperand->NumNodes;
  CHECK_INPUT(NumNodes <= MAXNUMNODES, "NumNodes <= MAXNUMNODES");
}

ISimulFunctor::ISimulFunctor(const std::shared_ptr<ISimulFunctor>& pSub1,
                             const std::shared_ptr<ISimulFunctor>& pSub2)
    : ISimulFunctor(pSub1, pSub2, (pSub1 && pSub1->bPositionBased) || (pSub2 && pSub2->bPositionBased)) {}

std::vector<std::shared_ptr<ISimulOutput>> ISimulFunctor::GetSubOutput() const {
  std::vector<std::shared_ptr<ISimulOutput>> Outputs;
  AppendSubOutputs(Outputs);
  return Outputs;
}

void ISimulFunctor::AppendSubOutputs(std::vector<std::shared_ptr<ISimulOutput>>& Outputs) const {
  for (const auto& pSub : {pSub1, pSub2}) {
    if (!pSub) continue;
    // Descending before adding the operand itself puts measures after those they depend on. For
    // operands A and B, where B also uses A, the list is A, A, B.
    pSub->AppendSubOutputs(Outputs);
    if (auto pOutput = std::dynamic_pointer_cast<ISimulOutput>(pSub)) Outputs.push_back(std::move(pOutput));
  }
}

std::vector<const ISimulOutput*> ISimulFunctor::GetReadOutputs() const {
  std::vector<const ISimulOutput*> Outputs;
  AppendReadOutputs(Outputs);
  return Outputs;
}

void ISimulFunctor::AppendReadOutputs(std::vector<const ISimulOutput*>& Outputs) const {
  for (const ISimulFunctor* pOperand :
       std::initializer_list<const ISimulFunctor*>{pSub1.get(), pSub2.get(), pOtherOperand}) {
    if (!pOperand) continue;
    pOperand->AppendReadOutputs(Outputs);
    if (const auto* pOutput = dynamic_cast<const ISimulOutput*>(pOperand)) Outputs.push_back(pOutput);
  }
}

bool ISimulOutput::HasResult() const {
  // A missing operand does not stand in the way, so a measure without operands has a result from
  // the start.
  return (!pSub1 || pSub1->HasResult()) && (!pSub2 || pSub2->HasResult());
}

void ISimulOutput::RestoreState(const std::vector<int>&, int, int) {
  // Right only for a measure without state; one that declares a state and fails to override this
  // ends the process instead of losing its values silently.
  CHECK_INVARIANT(StateNum == 0, "StateNum==0");
}

void ISimulOutput::SaveState(std::vector<int>&, int) { CHECK_INVARIANT(StateNum == 0, "StateNum==0"); }

int ISimulOutput::GetSaveStateNum() const {
  // A measure whose state varies in length has no fixed number to return and must override this.
  CHECK_INVARIANT(StateNum != -1, "StateNum!=-1");
  return StateNum;
}
