#pragma once

// Counts a call of `name` and says whether it is the one that TEXMONGER_FAIL_CALL asks to
// fail (failing_call.cpp).
bool fail_this_call(const char* name);
