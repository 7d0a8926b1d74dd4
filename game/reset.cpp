#include "game/reset.h"

#include "base/frame_clock.h"
#include "controls/camera.h"
#include "controls/held_keys.h"
#include "controls/panels.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"

// Each module resets only what it owns; the order does not matter, as no reset reads another
// module's state. The random generator is left alone: whoever starts a run seeds it.
void resetCore()
{
    resetFrameClock();
    resetWorld();
    resetMatch();
    resetShot();
    resetReferee();
    resetHeldKeys();
    resetCamera();
    resetPanels();
}

void saveCore(CoreState& state)
{
    saveClock(state.clock);
    saveWorld(state.world);
    saveMatch(state.match);
    saveShot(state.shot);
    saveReferee(state.referee);
    saveKeys(state.keys);
    saveCamera(state.camera);
    savePanels(state.panels);
}

void restoreCore(const CoreState& state)
{
    restoreClock(state.clock);
    restoreWorld(state.world);
    restoreMatch(state.match);
    restoreShot(state.shot);
    restoreReferee(state.referee);
    restoreKeys(state.keys);
    restoreCamera(state.camera);
    restorePanels(state.panels);
}
