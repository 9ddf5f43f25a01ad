#pragma once

// How many times the global operator new has run in this program. A test program that
// links counting_new.cpp replaces operator new with a counting one; it works under
// AddressSanitizer too, whose allocator still serves the malloc underneath.
long Allocations();
