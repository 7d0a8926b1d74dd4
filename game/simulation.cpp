#include "game/simulation.h"

#include "physics/ball_motion.h"

namespace
{

// The physics step, then the referee weighs its events before anything else reads the match state;
// once every ball has stopped it judges the shot, and a decided game hands the camera to the
// automatic view.
// The verdict is written only by the step that judges, so the steps of a rolling shot cost nothing
// for it. Returns 1 when the step judged the shot.
int stepBalls(Game& game, Verdict* verdict)
{
    StepEvents events = stepWorld(game.world, game.clock.stepLength);
    applyStepEvents(game.referee, game.match, game.shot, game.world, events);
    if (game.world.movingMask != 0)
    {
        return 0;
    }
    Verdict judged = evaluateShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
    if (verdict != nullptr)
    {
        *verdict = judged;
    }
    if (game.match.gamePhase == PhaseGameOver)
    {
        game.camera.viewMode = ViewAuto;
    }
    return 1;
}

// One step of a shot: a whole-game step reads the clock first, then brings the
// world up to it, so a message set in the step that ends a shot times out five seconds after it.
int stepShot(Game& game, int wholeGame, double length, Verdict* verdict)
{
    game.clock.stepLength = length;
    if (!wholeGame)
    {
        return stepBalls(game, verdict);
    }
    game.clock.clockNow += length;
    return simulationStep(game, verdict);
}

} // namespace

int simulationStep(Game& game, Verdict* verdict)
{
    double dt = game.clock.stepLength;
    int judged = 0;
    switch (game.match.gamePhase)
    {
    case PhaseRolling:
        judged = stepBalls(game, verdict);
        break;
    case PhaseAiming:
        applyHeldKeys(game.keys.heldKeys, game.match.gamePhase, game.camera.viewMode, game.shot,
                      game.world.balls[0], dt);
        break;
    case PhasePlacing:
        applyHeldKeys(game.keys.heldKeys, game.match.gamePhase, game.camera.viewMode, game.shot,
                      game.world.balls[0], dt);
        confinePlacement(game.world, game.shot);
        break;
    default:
        break;
    }
    // These run after the phase work, so they already see a phase the referee has just changed.
    if (game.keys.heldKeys & HeldViewKeys)
    {
        applyViewKeys(game.keys, game.camera, game.match.gamePhase, dt);
    }
    animatePanel(game.panels.helpPanel);
    animatePanel(game.panels.rulesPanel);
    computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
    smoothCamera(game.camera, dt);
    return judged;
}

// The frame's elapsed time as whole steps: sets the step length and returns how many steps to run.
int prepareFrameSteps(Game& game)
{
    Clock& clock = game.clock;
    double delta = usableFrameDelta(clock.frameDelta);
    int steps = countPhysicsSteps(delta);
    clock.stepLength = delta / steps;
    return steps;
}

// A frame's steps, each after the shell's hook (the computer's hand, which acts between steps as a
// key would); returns how many ran and the verdict of a shot judged among them (a frame's keys start
// at most one shot, before its steps).
FrameRun runPhysicsSteps(Game& game, const StepHook& hook)
{
    int steps = prepareFrameSteps(game);
    FrameRun frame;
    frame.steps = steps;
    for (int i = 0; i < steps; i++)
    {
        if (hook.beforeStep != nullptr)
        {
            hook.beforeStep(hook.context, game);
        }
        simulationStep(game, &frame.verdict);
    }
    return frame;
}

// One frame of a run without a display, with a single step.
int runHeadlessStep(Game& game, double length, Verdict* verdict)
{
    return stepShot(game, 1, length, verdict);
}

// A shot already started, stepped until the referee judges it, the time limit passes or the stop flag
// is raised. A frame's steps stop at the judgement, as nothing after it belongs to the shot. The
// elapsed time is summed step by step, so a fixed step and drawn frames meet the same limit.
ShotRun runShot(Game& game, ShotPacing& pacing, const ShotWatch& watch)
{
    ShotRun run;
    double elapsed = 0.0;
    int stepsLeftInFrame = 0;
    double length = pacing.stepLength;
    if (watch.sample != nullptr)
    {
        watch.sample(watch.context, game);
    }
    while (game.match.gamePhase == PhaseRolling)
    {
        if (elapsed >= ShotTimeLimit)
        {
            run.end = ShotEndless;
            return run;
        }
        if (run.steps == watch.stepBudget ||
            (watch.stop != nullptr && run.steps % StopCheckSteps == 0 && watch.stop->load(std::memory_order_relaxed)))
        {
            run.end = ShotStopped;
            return run;
        }
        if (pacing.longestFrame > 0.0 && stepsLeftInFrame == 0)
        {
            double delta = pacing.shortestFrame +
                           (pacing.longestFrame - pacing.shortestFrame) * drawRandom(pacing.frames) / RandomMax;
            stepsLeftInFrame = countPhysicsSteps(delta);
            length = delta / stepsLeftInFrame;
        }
        stepShot(game, pacing.wholeGame, length, &run.verdict);
        run.steps++;
        stepsLeftInFrame -= stepsLeftInFrame > 0;
        elapsed += length;
        if (watch.sample != nullptr && (run.steps % watch.every == 0 || game.match.gamePhase != PhaseRolling))
        {
            watch.sample(watch.context, game);
        }
    }
    return run;
}
