/// Resuming a run from the state that an earlier one reached.
#include "Simulation/SimulState.h"

namespace {

/// The saved orders as they are now, each read under the lock of the run that has filed it.
std::vector<COrder> Snapshots(const CSimulStateData& Data) {
  std::vector<COrder> Orders;
  for (const CSimulStateData::CPosOrder& Saved : Data.Orders) {
    const CRunGuard Guard = LockRun(*Saved.pOrder);
    Orders.push_back(*Saved.pOrder);
  }
  return Orders;
}

/// Whether a run may take over the record itself. Two live books would change it under each other's hands,
/// and a closed order is part of its run's history.
bool CanTakeOver(const COrder& Order, const ISimulState& State) {
  const auto& pOwner = Order.pStateLock;
  return !pOwner || (pOwner != State.pStateLock && pOwner->bEnded && !Order.CloseTime.Day);
}

void RestoreOrder(const CSimulStateData::CPosOrder& Saved, const COrder& Snapshot, const ISimulState& State) {
  // First, so that no order is filed without its exits.
  CPositionManager{Saved.StopLoss, Saved.TrailingStop, Saved.TakeProfit, nullptr}.CheckDistances();

  const bool bShared = CanTakeOver(*Saved.pOrder, State);
  const auto pOrder =
      bShared ? std::const_pointer_cast<COrder>(Saved.pOrder) : std::make_shared<COrder>(Snapshot);
  State.pOrder->SendOrder(pOrder);
  State.pPortfolio->SetOrderPositionStrategy(pOrder, Saved.StopLoss, Saved.TrailingStop, Saved.TakeProfit,
                                             Saved.pStrategy);
  if (bShared) return;
  pOrder->CloseTime = CTime();
  State.pPortfolio->SetOrderAlias(Saved.pOrder, pOrder);
}

void RestorePosition(const CSimulStateData& Data, CSimulPortfolio& Portfolio, CPosition& Position) {
  const auto& pTrade = Position.GetFirstTrade();
  const auto Found = Data.TradePositions.find(pTrade);
  if (Found == Data.TradePositions.end()) {
    PrintLine("Position ", pTrade->Time.Day, " on ", pTrade->GetTicker(), " not found.");
    return;
  }
  const CSimulStateData::CTradePos& Saved = Found->second;
  Position.LastPrice = Saved.LastPrice;
  Position.MaxAdvPriceExcursion = Saved.MaxAdvPriceExcursion;
  Position.MaxFavPriceExcursion = Saved.MaxFavPriceExcursion;
  Position.MaxAdvValExcursion = Saved.MaxAdvValExcursion;
  Position.MaxFavValExcursion = Saved.MaxFavValExcursion;
  if (const int Ticker = Portfolio.FindTicker(Position); Ticker >= 0) Portfolio.Revalue(Ticker);
}

void ReplayTrades(const CSimulStateData& Data, CSimulAccount& Account) {
  std::shared_ptr<CPosition> pPrevious;
  for (const auto& pTrade : Data.Trades) {
    auto pPosition = Account.ProcessTrade(pTrade);
    if (pPrevious && pPrevious != pPosition) RestorePosition(Data, *Account.pPortfolio, *pPrevious);
    pPrevious = std::move(pPosition);
  }
  if (pPrevious) RestorePosition(Data, *Account.pPortfolio, *pPrevious);
}

}  // namespace

void ISimulState::Restore(const CSimulStateData& Data) {
  // Before our own lock: nobody waits for one state lock while holding another.
  const std::vector<COrder> Orders = Snapshots(Data);
  const CRunGuard Guard = LockRun(*this);

  CHECK_INPUT(pOutput, "pOutput && pAccount && pOrder && pBarData && pPortfolio");
  CHECK_INPUT(pPortfolio->NumOpenPositions() == 0 && pAccount->GetRealizedPL() == 0,
              "pPortfolio->NumOpenPositions()==0 && pAccount->GetRealizedPL()==0");

  if (Data.LastDay) pBarData->SetLastDay(Data.LastDay);
  RestoredDay = Data.LastDay;
  ReplayTrades(Data, *pAccount);
  for (const auto& pDividend : Data.Dividends) pAccount->ProcessDividend(pDividend);
  for (const auto& pTransaction : Data.Transactions) pAccount->ProcessTransaction(pTransaction);
  pOutput->UpdatePositions();
  for (const auto& [Name, Points] : Data.Evolutions) pOutput->RestoreEvolution(Name, Points);
  for (std::size_t i = 0; i < Orders.size(); ++i) RestoreOrder(Data.Orders[i], Orders[i], *this);
}
