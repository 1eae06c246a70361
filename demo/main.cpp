#include "program.h"

int main(int argc, char** argv) {
    return cl::RunVelmoDemo(argc, argv);
}
