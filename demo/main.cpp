// SPDX-License-Identifier: MIT
#include "program.h"

int main(int argc, char** argv) {
    // argc goes by reference, so Qt can lower it when removing its own options.
    return velmo::RunVelmoDemo(argc, argv);
}
