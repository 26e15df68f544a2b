#pragma once
// Helpers of the frame-loop tests (compiled once per instruction set).

#include <gtest/gtest.h>

#include "core/RefCount.h"
#include "core/RefCountExports.h"
#include "core/tests/OwnedKernelObject.h"
#include "core/tests/ThisBuild.h"

ZELVIN_KERNEL_BEGIN
namespace testing_frame {

using testing_kernels::countOf;
using testing_kernels::Owned;

} // namespace testing_frame
ZELVIN_KERNEL_END
