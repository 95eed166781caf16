#include "res/Resource.h"

void RegisterPlayerStrings();
void RegisterPlayerAccelerators();

void RegisterPlayerResources() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPlayerStrings();
    RegisterPlayerAccelerators();
}
