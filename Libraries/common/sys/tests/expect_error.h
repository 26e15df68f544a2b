#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// Expects `statement` to throw std::runtime_error with exactly `text`.
#define EXPECT_RUNTIME_ERROR(statement, text)                  \
  do {                                                         \
    try {                                                      \
      statement;                                               \
      ADD_FAILURE() << #statement " did not throw";            \
    } catch (const std::runtime_error& error) {                \
      EXPECT_EQ(std::string(error.what()), std::string(text)); \
    }                                                          \
  } while (0)
