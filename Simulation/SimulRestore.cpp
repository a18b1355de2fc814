/// Resuming a run from the state that an earlier one reached.
#include "Simulation/SimulState.h"

namespace {

/// The orders may still stand in the book of their own run, whose worker changes them.
std::vector<std::shared_ptr<COrder>> CopyOrders(const CSimulStateData& Data) {
  std::vector<std::shared_ptr<COrder>> Copies;
  for (const CSimulStateData::CPosOrder& Saved : Data.Orders) {
    const CRunGuard Guard = LockRun(*Saved.pOrder);
    Copies.push_back(std::make_shared<COrder>(*Saved.pOrder));
    Copies.back()->CloseTime = CTime();
  }
  return Copies;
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
  const std::vector<std::shared_ptr<COrder>> Orders = CopyOrders(Data);
  const CRunGuard Guard = LockRun(*this);

  CHECK_INPUT(pOutput, "pOutput && pAccount && pOrder && pBarData && pPortfolio");
  CHECK_INPUT(pPortfolio->NumOpenPositions() == 0 && pAccount->GetRealizedPL() == 0,
              "pPortfolio->NumOpenPositions()==0 && pAccount->GetRealizedPL()==0");
  pPortfolio->CheckTrades(Data.Trades);
  for (const auto& pDividend : Data.Dividends) pOrder->CheckTicker(pDividend->Ticker);
  for (const auto& [Name, Points] : Data.Evolutions) pOutput->CheckEvolution(Name);
  for (const auto& pCopy : Orders) pOrder->CheckOrder(*pCopy);
  for (const CSimulStateData::CPosOrder& Saved : Data.Orders)
    CPositionManager{Saved.StopLoss, Saved.TrailingStop, Saved.TakeProfit, nullptr}.CheckDistances();

  if (Data.LastDay) pBarData->SetLastDay(Data.LastDay);
  RestoredDay = Data.LastDay;
  ReplayTrades(Data, *pAccount);
  for (const auto& pDividend : Data.Dividends) pAccount->ProcessDividend(pDividend);
  for (const auto& pTransaction : Data.Transactions) pAccount->ProcessTransaction(pTransaction);
  pOutput->UpdatePositions();
  for (const auto& [Name, Points] : Data.Evolutions) pOutput->RestoreEvolution(Name, Points);
  for (std::size_t i = 0; i < Orders.size(); ++i) {
    const CSimulStateData::CPosOrder& Saved = Data.Orders[i];
    pOrder->SendOrder(Orders[i]);
    pPortfolio->SetOrderPositionStrategy(Orders[i], Saved.StopLoss, Saved.TrailingStop, Saved.TakeProfit,
                                         Saved.pStrategy);
    pPortfolio->SetOrderAlias(Saved.pOrder, Orders[i]);
  }
}
