// The calendar exports.
#include "PyInterface_Cpp/Bridge/Exports.h"

#include <ctime>

#include "PyInterface_Cpp/Bridge/DateFormat.h"
#include "PyInterface_Cpp/Bridge/ObjConverter.h"

namespace {

/// The body of an export that only passes numbers to the engine.
auto Forward(auto Fun, auto... Args) {
  return PyEntry<ELock::ON_FAILURE>([&] { return Fun(Args...); });
}

CSimpleTime GetTimeZoneTime(int Offset) {
  // The offset, in seconds, is added before the split into fields, so `gmtime_r` yields the wall
  // clock of the zone: 3600 gives one hour ahead of UTC. The fields go to a local buffer, not to
  // one that threads share.
  const std::time_t Now = std::time(nullptr) + Offset;
  std::tm Fields;
  const std::tm* pTm = gmtime_r(&Now, &Fields);
  CHECK_INPUT(pTm);
  // `tm_year` counts from 1900 and `tm_mon` from 0: 5 March 2024 arrives as 124, 2, 5. The time
  // becomes seconds since midnight, so 13:30:15 is 48615.
  return {Types::MakeDate(pTm->tm_year + 1900, pTm->tm_mon + 1, pTm->tm_mday),
          static_cast<unsigned>(pTm->tm_hour * 3600 + pTm->tm_min * 60 + pTm->tm_sec)};
}

}  // namespace

namespace CalendarExports {

unsigned NewTimeFrame(unsigned Unit, unsigned short Count) {
  return Types::MakeTimeFrame0(static_cast<ETimeUnit>(Unit), Count);
}
unsigned SecondFactor(unsigned TimeFrame) { return Forward(Types::SecondFactor0, TimeFrame); }

unsigned DayDec(unsigned Day) { return Forward(Types::DayDec, Day); }
unsigned DayInc(unsigned Day) { return Forward(Types::DayInc, Day); }
unsigned BizDayDec(unsigned Day) { return Forward(Types::BizDayDec, Day); }
unsigned BizDayInc(unsigned Day) { return Forward(Types::BizDayInc, Day); }
unsigned MonthInc(unsigned Day) { return Forward(Types::MonthInc, Day); }
unsigned YearInc(unsigned Day) { return Types::YearInc(Day); }
unsigned SubDate(unsigned Day, int N) { return Forward(Types::SubDate, Day, N); }
unsigned AddDate(unsigned Day, int N) { return Forward(Types::AddDate, Day, N); }
unsigned DayNum(unsigned Day) { return Forward(Types::DayNum, Day); }
unsigned WeekDay(unsigned Day) { return Forward(Types::WeekDay, Day); }
bool IsValidDay(unsigned Day) { return Types::IsValidDay(Day); }
bool IsValidSecond(unsigned Seconds) { return Types::IsValidSecond(Seconds); }

void SetDateFormat(const char* Format) { Forward(SelectDateFormat, Format ? Format : ""); }

// Day 0 stands for no date and never reaches `DateText`.
const char* strDate(unsigned Day) {
  return PyEntry<ELock::ON_FAILURE>([&] { return Day ? Str2Char(DateText(Day)) : ""; });
}

const char* strTimeSeconds(unsigned Seconds) {
  return PyEntry<ELock::ON_FAILURE>([&] { return Str2Char(TimeText(Seconds)); });
}

// The offset also moves the moment at which the day changes: with 3600 the next day begins at
// 23:00 UTC.
unsigned GetToday(int Offset) { return Forward(GetTimeZoneTime, Offset).Day; }

PyObject* GetNow(PyObject* Range, int Offset) {
  return PyEntry([&] {
    // Day and seconds come from one reading of the clock. Two readings around midnight could pair
    // the old day with the new time.
    const CSimpleTime Now = GetTimeZoneTime(Offset);
    return Obj2Py(CTime(Now.Day, Now.Seconds, Py2RelaxedTimeRange(Range)));
  });
}

}  // namespace CalendarExports
