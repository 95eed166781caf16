/*
 * Registers strings, accelerators and page resources once; a static flag makes repeated calls do
 * nothing.
 */
#include "res/Resource.h"

void RegisterPlayerStrings();
void RegisterPlayerAccelerators();
void RegisterPageResources();

void RegisterPlayerResources() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPlayerStrings();
    RegisterPlayerAccelerators();
    RegisterPageResources();
}
