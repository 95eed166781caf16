// A transform whose description and behaviour a test chooses: how many
// inputs it takes and needs, whether set-up or execution fails, the type of
// bounds it reports, its flags. It records what the view asks of it and
// paints its output in one colour that tells its progress.
#pragma once

#include "platform/dx/DXTransform.h"
#include "platform/rm/D3DRM.h"

#include <vector>

namespace effects_test {

struct FakeBehaviour {
    ULONG inputs = 2;
    ULONG required = 2;
    bool hasEffect = true;
    bool failSetup = false;
    LONG failSetupAbove = 0;  // Setup fails for outputs wider than this (0: never)
    bool failExecute = false;
    bool failInOutInfo = false;
    DXBNDTYPE boundsType = DXBT_DISCRETE;
    DWORD miscFlags = 0;
    bool paint = true;  // false: Execute writes nothing
};

struct FakeRecord {
    int setups = 0;
    ULONG lastSetupInputs = 0;
    int executes = 0;
    float progress = -1;
    float duration = 1;
    SIZE outputSize{0, 0};
};

// The class id under which the fake is registered; each new transform made
// from it takes the behaviour set last and reports into Record().
const CLSID& FakeTransformClass();
void SetFakeBehaviour(const FakeBehaviour& behaviour);
FakeRecord& Record();

// The colour the fake paints at a progress: opaque, green = progress * 255.
DXPMSAMPLE FakeColor(float progress);

// A 3-D transform without inputs ("Test Fake Mesh"): it writes one triangle
// spanning box into its output mesh and reports bounds as its limits.
struct FakeMeshBehaviour {
    D3DRMBOX box{{-1, -1, 0}, {1, 1, 0}};
    D3DRMBOX bounds{{-1, -1, -1}, {1, 1, 1}};
};
const CLSID& FakeMeshTransformClass();
void SetFakeMeshBehaviour(const FakeMeshBehaviour& behaviour);
// Executions of fake mesh transforms since the last behaviour was set.
int FakeMeshExecutions();

}  // namespace effects_test
