#pragma once
// The start values of the program-wide globals. Each global lives in the folder of the area that
// owns it, and that area's start-value function gives it its start value; InitProgramGlobals
// calls those functions in one fixed order, because C++ does not order the initialisation of
// globals across files. main calls it first, and the tests call it before each test program and
// in the SetUp of fixtures that change globals (foundation/globals/testing/).
//
// A start-value function only constructs and assigns: it opens no file, reads no setting,
// creates no window or toolkit object, and calling it again restores every start value.

namespace foundation {

// Gives every program-wide global built so far its start value. Only an allocation failure
// (std::bad_alloc) or damaged built-in series streams (fit::bad_data) can leave it.
void InitProgramGlobals();

// Runs `init` (InitProgramGlobals unless a test gives another); when memory runs out or the
// built-in series streams are damaged, writes a message to standard error and ends the program
// with exit code 1, so that no global is left without its buffer.
void InitProgramGlobalsOrExit(void (*init)() = &InitProgramGlobals);

}  // namespace foundation
