/*
 * Runs fault_of over a table of exceptions and compares kind, reason and name of each resulting
 * fault.
 */
#include "base/fault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace zeb {
namespace {

// What a run may throw, as the fault that ends it.
TEST(Fault, WhatWasThrown) {
  using What = Fault::What;
  struct Case {
    std::exception_ptr thrown;
    What what;
    std::string why;
  };
  // bad_array_new_length is caught through its base bad_alloc, the int 42 by the catch-all, which
  // has no words to give. The EAGAIN text is the C library's wording.
  const Case cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), What::kOutOfMemory, ""},
      {std::make_exception_ptr(std::bad_array_new_length()), What::kOutOfMemory, ""},
      {std::make_exception_ptr(std::length_error("vector")), What::kOutOfMemory, ""},
      {std::make_exception_ptr(std::system_error(EAGAIN, std::generic_category())),
       What::kSystemFailure, "Resource temporarily unavailable"},
      {std::make_exception_ptr(std::runtime_error("kaputt")), What::kSystemFailure, "kaputt"},
      {std::make_exception_ptr(42), What::kSystemFailure, ""},
  };
  for (const Case& c : cases) {
    const Fault fault = fault_of(c.thrown);
    EXPECT_EQ(fault.what, c.what) << c.why;
    EXPECT_EQ(fault.why, c.why);
    // fault_of is told no file or argument, so the name stays empty in every row.
    EXPECT_EQ(fault.name, "");
  }
}

}  // namespace
}  // namespace zeb
