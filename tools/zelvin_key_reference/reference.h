#pragma once
// The key reference: one Markdown page per kind that reads keys, and an
// index of every kind, key and data type, printed from the device's lists.

#include <map>
#include <string>

namespace zelvin_key_reference {

// File name -> page text, in file name order.
std::map<std::string, std::string> pages();

} // namespace zelvin_key_reference
