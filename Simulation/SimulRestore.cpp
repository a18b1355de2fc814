/// Resuming a run from the state that an earlier one reached.
#include <map>
#include <vector>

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

/// Files the order again with its exits, and returns the record that the run now holds.
std::shared_ptr<COrder> RestoreOrder(const CSimulStateData::CPosOrder& Saved, const COrder& Snapshot,
                                     const ISimulState& State) {
  // First, so that no order is filed without its exits.
  CPositionManager{Saved.StopLoss, Saved.TrailingStop, Saved.TakeProfit, nullptr}.CheckDistances();

  const bool bShared = CanTakeOver(*Saved.pOrder, State);
  const auto pOrder =
      bShared ? std::const_pointer_cast<COrder>(Saved.pOrder) : std::make_shared<COrder>(Snapshot);
  State.pOrder->SendOrder(pOrder);
  State.pPortfolio->SetOrderPositionStrategy(pOrder, Saved.StopLoss, Saved.TrailingStop, Saved.TakeProfit,
                                             Saved.pStrategy);
  if (!bShared) {
    pOrder->CloseTime = CTime();
    State.pPortfolio->SetOrderAlias(Saved.pOrder, pOrder);
  }
  return pOrder;
}

/// Where a position keeps an exit order of the type, or null for a type that no exit has.
std::shared_ptr<const COrder>* ExitSlot(CPosition& Position, COrder::EType Type) {
  switch (Type) {
    case COrder::STP: return &Position.pStopLoss;
    case COrder::TRS: return &Position.pTrailingStop;
    case COrder::LMT: return &Position.pTakeProfit;
    default: return nullptr;
  }
}

/// Whether the order looks like an exit of the position: an order that would close it whole, made no earlier
/// than the position's first fill, and that opens nothing of its own.
bool CouldProtect(const CSimulStateData::CPosOrder& Saved, const COrder& Order, const CPosition& Position) {
  const bool bOwnExits =
      Saved.StopLoss != 0 || Saved.TrailingStop != 0 || Saved.TakeProfit != 0 || Saved.pStrategy != nullptr;
  return !bOwnExits && Order.Direction == Opposite(Position.GetDirection()) &&
         Order.NumShares == Position.NumShares && Order.CreationTime >= Position.GetFirstTrade()->Time;
}

/// Ties the filed orders that protect a restored position back to it, so that they follow its size, end with
/// it and are replaced when the strategy moves them. The records do not say which orders those were, so a
/// stop, trailing stop or limit order is taken for an exit only if it is the one order of its type that could
/// be: where two could, both stay plain orders. A position may have several market exits.
void ReattachExits(const CSimulStateData& Data, const std::vector<std::shared_ptr<COrder>>& Filed,
                   CSimulPortfolio& Portfolio, CSimulOrderManager& Orders) {
  std::map<std::shared_ptr<const COrder>*, std::shared_ptr<COrder>> Claims;  // null where several claim
  for (std::size_t i = 0; i < Filed.size(); ++i) {
    const COrder& Order = *Filed[i];
    const int Ticker = Order.Ticker;
    // An instrument has one open position at most, so an order matches one position or none.
    const auto& pPosition = Portfolio.GetTickerPosition(Ticker);
    if (!pPosition || !CouldProtect(Data.Orders[i], Order, *pPosition)) continue;
    if (Order.Type == COrder::MKT) {
      Portfolio.AdoptMarketExit(Ticker, Filed[i]);
      continue;
    }
    auto* pSlot = ExitSlot(*pPosition, Order.Type);
    if (!pSlot || *pSlot) continue;
    const auto [Claim, bFirst] = Claims.try_emplace(pSlot, Filed[i]);
    if (!bFirst) Claim->second = nullptr;
  }
  for (const auto& [pSlot, pExit] : Claims) {
    if (!pExit) continue;
    *pSlot = pExit;
    // Of orders at one level the earliest filed fills first, and a trailing stop is filed anew at each
    // move: a stop that it has caught up with stood there before it.
    if (pExit->Type == COrder::TRS && pExit->Price1 != 0) Orders.ChangePrice(pExit, pExit->Price1);
  }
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
  // A run would book the saved past into its own present. Asked first as well, because a script of the run
  // holds our lock, and the snapshots must not be taken under it.
  const auto CheckIdle = [this] { CHECK_INPUT(!IsRunning(), "!pState->IsLaunched()"); };
  CheckIdle();
  // Before our own lock: nobody waits for one state lock while holding another.
  const std::vector<COrder> Orders = Snapshots(Data);
  const CRunGuard Guard = LockRun(*this);

  CHECK_INPUT(pOutput, "pOutput && pAccount && pOrder && pBarData && pPortfolio");
  CheckIdle();
  CHECK_INPUT(pPortfolio->NumOpenPositions() == 0 && pAccount->GetRealizedPL() == 0,
              "pPortfolio->NumOpenPositions()==0 && pAccount->GetRealizedPL()==0");

  if (Data.LastDay) pBarData->SetLastDay(Data.LastDay);
  RestoredDay = Data.LastDay;
  ReplayTrades(Data, *pAccount);
  for (const auto& pDividend : Data.Dividends) pAccount->ProcessDividend(pDividend);
  for (const auto& pTransaction : Data.Transactions) pAccount->ProcessTransaction(pTransaction);
  pOutput->UpdatePositions();
  for (const auto& [Name, Points] : Data.Evolutions) pOutput->RestoreEvolution(Name, Points);
  std::vector<std::shared_ptr<COrder>> Filed;
  for (std::size_t i = 0; i < Orders.size(); ++i)
    Filed.push_back(RestoreOrder(Data.Orders[i], Orders[i], *this));
  ReattachExits(Data, Filed, *pPortfolio, *pOrder);
}
