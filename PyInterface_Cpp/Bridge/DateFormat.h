/// Days and times of day as the user reads them. Safe on any thread.
#pragma once

#include <string>
#include <string_view>

/// Sets the process-wide format: "YYYY\MM\DD", "DD/MM/YYYY" or "MM/DD/YYYY". Until then dates read
/// 2001/02/03.
void SelectDateFormat(std::string_view Format);

/// The fields of the number as they are, valid or not. Day 0 is the empty text.
std::string DateText(unsigned Day);

/// Eight characters, such as " 9:30:00". Refuses a second beyond the day.
std::string TimeText(unsigned Seconds);
