/// What the host may call in this layer. Each export may be called on any thread, with or without the
/// interpreter lock. One that fails sets a Python error and returns null or 0; objects are new references.
#pragma once

#include <Python.h>

#include "Simulation/Check.h"

/// The calendar: see Simulation/Calendar.h, whose functions have the same names.
namespace CalendarExports {
extern "C" {

unsigned NewTimeFrame(unsigned Unit, unsigned short Count);
/// The length of a time frame in plain seconds.
unsigned SecondFactor(unsigned TimeFrame);

unsigned DayDec(unsigned Day);
unsigned DayInc(unsigned Day);
unsigned BizDayDec(unsigned Day);
unsigned BizDayInc(unsigned Day);
unsigned MonthInc(unsigned Day);
unsigned YearInc(unsigned Day);
unsigned SubDate(unsigned Day, int N);
unsigned AddDate(unsigned Day, int N);
unsigned DayNum(unsigned Day);
unsigned WeekDay(unsigned Day);
bool IsValidDay(unsigned Day);
bool IsValidSecond(unsigned Seconds);

/// See DateFormat.h. The caller keeps each text, except the constant empty one of day 0.
void SetDateFormat(const char* Format);
const char* strDate(unsigned Day);
const char* strTimeSeconds(unsigned Seconds);

/// The day and the time `Offset` seconds ahead of UTC. `Range` is a "CTimeRange", or None for the default.
unsigned GetToday(int Offset);
PyObject* GetNow(PyObject* Range, int Offset);
}
}  // namespace CalendarExports

extern "C" {

/// A "CTime". `Range` is a "CTimeRange", or None for the default; day 0 gives the null time.
PyObject* NewTime(unsigned Day, unsigned Seconds, PyObject* Range);
/// A callable that makes a "CTimeRange" of a list of seven (Begin, End) seconds, Monday first.
PyObject* MakeNewTimeRange();
/// A callable that takes anything and returns None.
PyObject* MakeDoNothing();

PyObject* NewBar(PyObject* Time, float Volume, double FirstAsk, double FirstBid, double HighAsk,
                 double HighBid, double LowAsk, double LowBid, double LastAsk, double LastBid);
/// A positive amount is a credit, any other a debit.
PyObject* NewTransaction(PyObject* Time, int Type, double Amount, double CurrencyRate);
PyObject* NewDividend(PyObject* Time, int Ticker, int Direction, int NumShares, double PerShare,
                      double Commission, double CurrencyRate);
PyObject* NewOrder(PyObject* CreationTime, int Ticker, int Type, int Direction, int NumShares, double Price1,
                   double Price2);
/// A trade together with the order that it fills.
PyObject* NewTrade(PyObject* OrderTime, int Ticker, int Type, int Direction, int NumShares,
                   PyObject* FillTime, double Price1, double FillPrice, double Spread, double Commission,
                   double CurrencyRate, double AccountBalance);

/// From now on a failed invariant calls `Fun(text, frame)` before it ends the process.
void SetHandleError(PyObject* Fun);
/// The handler that `AssertError` starts with, for a host that wants to put it back.
extern TAssertHandler DefaultAssertError;
}
