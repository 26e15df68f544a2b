#pragma once

#include <exception>
#include <string>

namespace zelvin {

// Error types the library raises as ZelvinException; the numbers are part of
// the interface.
enum _ErrorType {
  ERROR_INVALID_PRIMITIVE = 19,
  ERROR_INVALID_PROPERTY = 23,
  ERROR_WRONG_ARRAY_FORMAT = 31,
};

class ZelvinException : public std::exception {
public:
  ZelvinException(_ErrorType type, const std::string& message) : type_(type), message_(message) {}
  const char* what() const noexcept override { return message_.c_str(); }
  _ErrorType type() const { return type_; }

private:
  _ErrorType type_;
  std::string message_;
};

} // namespace zelvin
