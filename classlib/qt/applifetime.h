// SPDX-License-Identifier: MIT
#pragma once

// What the class layer keeps for the running application (laid-out texts,
// fonts, a spare picture, Qt hooks) belongs to that application: Qt's font
// engines and factories go with it, and a program may make another one
// afterwards, at the same address or elsewhere.

namespace velmo {

// Runs `drop` when the running application goes, once for each application
// that asks; asking again for the same application changes nothing. Should
// an application end without running it, the next application's first ask
// runs it. Returns false, and keeps nothing, when no application runs.
// `drop` must not ask again itself.
bool DropWithApplication(void (*drop)());

}  // namespace velmo
