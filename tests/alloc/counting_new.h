// SPDX-License-Identifier: MIT
#pragma once

// Linked only into the allocation tests: it replaces the global operator new
// of the whole executable with one that counts.

namespace cltest {

// Every operator new of the process so far.
long AllocationCount();

}  // namespace cltest
