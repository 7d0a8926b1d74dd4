#include "render/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cassert>
#include <cmath>

#include "base/build_config.h"
#include "physics/rotation.h"
#include "render/ball_mesh.h"
#include "render/camera_draw.h"
#include "render/table_model.h"

namespace
{

// Where the target-pocket arrow stands at each pocket, turned about the table's vertical so that
// it points into the pocket from the cushion.
struct MarkerPlacement
{
    double x, y;  // metres
    double angle; // degrees about the axis (0, 0, -1)
};

constexpr MarkerPlacement MarkerPlacements[PocketCount] = {
    {TableHalfLength, TableHalfWidth, 45.0},     // pocket 1
    {0.0, TableHalfWidth, 0.0},                  // pocket 2
    {-TableHalfLength, TableHalfWidth, -45.0},   // pocket 3
    {TableHalfLength, -TableHalfWidth, 135.0},   // pocket 4
    {0.0, -TableHalfWidth, 180.0},               // pocket 5
    {-TableHalfLength, -TableHalfWidth, -135.0}, // pocket 6
};
static_assert(sizeof MarkerPlacements / sizeof MarkerPlacements[0] == PocketCount);
constexpr double MarkerTilt = 30.0; // degrees about x, so the arrow leans back over the cushion

// The two cylinders of the cue stick, drawn from the end nearer the ball along +z of GLU.
struct StickPiece
{
    double baseRadius, topRadius, length; // metres
    int slices, stacks;
    double red, green, blue;
    float specular;
    int shininess;
};

constexpr StickPiece StickPieces[] = {
    {0.0045, 0.01, 1.4, 8, 20, 0.75, 0.68, 0.3, 1.0f, 128}, // shaft
    {0.005, 0.005, 0.01, 8, 1, 0.15, 0.15, 0.15, 0.2f, 64}, // tip
};

constexpr double ShadowHalfSide = 1.67 * BallRadius; // metres: 0.050935
constexpr double CueTipGap = 0.0325;       // metres from the aim origin at zero power, 2 mm off the ball
constexpr double PullBackFactor = 0.01;    // pull-back = sqrt(PullBackFactor * shotPower), metres
constexpr double AimingStickOpacity = 0.3; // see-through pass while aiming
constexpr double StickFadeTime = 1.0;      // seconds after a shot
constexpr double AimLineLength = 3.0;      // metres
constexpr double VelocityLookAhead = 0.5;  // seconds of travel a velocity line shows
constexpr double LeastDrawnSpeed = 0.0001; // m/s
constexpr int ShadowDiskSlices = 16;
constexpr int ViewFaceCount = 6;
// Every corner of the ball mesh lies on the sphere of the ball's radius; the margin covers the
// rounding of the driver's single-precision transform.
constexpr double CullRadius = 1.01 * BallRadius; // metres

constexpr PackedColor ShadowWhite = 0x00FFFFFF;
constexpr PackedColor LowShadowGreen = 0x003010;
constexpr PackedColor BallWhite = 0xFFFFFF;
constexpr PackedColor HandValid = 0x80FFFFFF;   // half-opaque white
constexpr PackedColor HandInvalid = 0x80FF0000; // half-opaque red
constexpr PackedColor AimCentreColor = 0xFFFFFF;
constexpr PackedColor AimEdgeColor = 0x404040;
constexpr PackedColor AimFarColor = 0x000000;

// The computer's call: flat rings lying on the cloth, one around its target ball beyond the ball's
// shadow, one around the mouth of its pocket, in the yellow of the one ball so they stand out on the
// green cloth and the black pocket.
constexpr PackedColor CallColor = 0xFFD820;
constexpr double CallBallInner = 1.8 * BallRadius; // metres, just outside the soft shadow
constexpr double CallBallOuter = 2.3 * BallRadius; // metres
constexpr double CallPocketWidth = 0.5 * BallRadius; // metres of ring outside the capture radius
constexpr double CallLift = 0.001;                  // metres above the cloth, so the depth test keeps it
constexpr int CallRingSlices = 32;

// Loaded right after the look-at, so the lights stay fixed to the table while the camera moves.
void placeLights(DetailLevel detail)
{
    if (detail == DetailLevel::Low)
    {
        glLightfv(GL_LIGHT0, GL_POSITION, lightPositions[LightLowPosition]);
        glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, lightPositions[LightLowDirection]);
        return;
    }
    glLightfv(GL_LIGHT0, GL_POSITION, lightPositions[LightSpot0Position]);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, lightPositions[LightSpot0Direction]);
    glLightfv(GL_LIGHT1, GL_POSITION, lightPositions[LightSpot1Position]);
    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, lightPositions[LightSpot1Direction]);
    glLightfv(GL_LIGHT2, GL_POSITION, lightPositions[LightFillPosition]);
}

// The soft shadow texture darkens the cloth by its own brightness: the blend multiplies the
// destination by one minus the source colour. Drawn without depth so it lies on the cloth only.
void drawShadowQuads(const World& world, unsigned shadowTexture)
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    setColor(ShadowWhite);
    glPushMatrix();
    glTranslated(0.0, 0.0, BallRadius);
    glBegin(GL_QUADS);
    for (const Ball& ball : world.balls)
    {
        if (!ball.onTable)
        {
            continue;
        }
        const double s = ShadowHalfSide;
        glTexCoord2d(0.0, 0.0);
        glVertex3d(ball.x - s, ball.y + s, 0.0);
        glTexCoord2d(1.0, 0.0);
        glVertex3d(ball.x + s, ball.y + s, 0.0);
        glTexCoord2d(1.0, 1.0);
        glVertex3d(ball.x + s, ball.y - s, 0.0);
        glTexCoord2d(0.0, 1.0);
        glVertex3d(ball.x - s, ball.y - s, 0.0);
    }
    glEnd();
    glPopMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

// The cheap shadow: one flat dark disk per ball on the cloth. GLU draws a disk facing +z; turned
// half round about x it faces up (-z) and survives back-face culling.
void drawShadowDisks(const World& world, GLUquadric* quadric)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    setColor(LowShadowGreen);
    for (const Ball& ball : world.balls)
    {
        if (!ball.onTable)
        {
            continue;
        }
        glPushMatrix();
        glTranslated(ball.x, ball.y, BallRadius);
        glRotated(180.0, 1.0, 0.0, 0.0);
        gluDisk(quadric, 0.0, BallRadius, ShadowDiskSlices, 1);
        glPopMatrix();
    }
    glEnable(GL_DEPTH_TEST);
}

void drawPocketMarker(const Match& match, const RenderState& render)
{
    const int pocket = match.targetPocket[match.currentPlayer];
    if (pocket == 0)
    {
        return;
    }
    assert(pocket >= 1 && pocket <= PocketCount);
    const MarkerPlacement& place = MarkerPlacements[pocket - 1];
    glPushMatrix();
    glTranslated(place.x, place.y, -BallRadius);
    glRotated(place.angle, 0.0, 0.0, -1.0);
    glRotated(MarkerTilt, 1.0, 0.0, 0.0);
    drawTableList(render, TableListPocketMarker);
    glPopMatrix();
}

// The rings lie a millimetre above the cloth with the depth test on, so the cushions in front of a
// pocket and the balls hide them as they would hide a mark on the cloth. GLU's disk faces +z; turned
// half round about x it faces up (-z) and survives back-face culling.
void drawCallRing(GLUquadric* quadric, double x, double y, double inner, double outer)
{
    glPushMatrix();
    glTranslated(x, y, BallRadius - CallLift);
    glRotated(180.0, 1.0, 0.0, 0.0);
    gluDisk(quadric, inner, outer, CallRingSlices, 1);
    glPopMatrix();
}

void drawCalledShot(const World& world, const ComputerTurnView& computer, GLUquadric* quadric)
{
    if (computer.shows != ComputerShowsCalledShot || computer.targetBall == 0)
    {
        return;
    }
    assert(computer.targetBall >= 1 && computer.targetBall < BallCount);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    setColor(CallColor);
    const Ball& ball = world.balls[computer.targetBall];
    if (ball.onTable && !ball.falling)
    {
        drawCallRing(quadric, ball.x, ball.y, CallBallInner, CallBallOuter);
    }
    if (computer.targetPocket != 0)
    {
        assert(computer.targetPocket >= 1 && computer.targetPocket <= PocketCount);
        const Pocket& pocket = Pockets[computer.targetPocket - 1];
        drawCallRing(quadric, pocket.x, pocket.y, pocket.radius, pocket.radius + CallPocketWidth);
    }
    glEnable(GL_LIGHTING);
}

// The six faces of the view volume in world coordinates, from the rows of projection times
// model-view (the camera's): a point is inside where a x + b y + c z + d >= 0 for every face. Each
// row is scaled to a unit normal, so that the value is a distance in metres.
void findViewFaces(double faces[ViewFaceCount][4])
{
    double modelView[MatrixSize] = {};
    double projection[MatrixSize] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    double clip[MatrixSize] = {};
    multiplyMatrices(clip, projection, modelView);
    // Inside means -w <= x, y, z <= w: w + x, w - x, w + y, ... each at least 0.
    for (int face = 0; face < ViewFaceCount; face++)
    {
        const int axis = face / 2;
        const double sign = face % 2 == 0 ? 1.0 : -1.0;
        for (int k = 0; k < 4; k++)
        {
            faces[face][k] = clip[4 * k + 3] + sign * clip[4 * k + axis];
        }
        const double length = std::sqrt(faces[face][0] * faces[face][0] + faces[face][1] * faces[face][1] +
                                        faces[face][2] * faces[face][2]);
        for (int k = 0; k < 4; k++)
        {
            faces[face][k] /= length;
        }
    }
}

// 1 when a ball at this centre lies wholly beyond one face of the view volume: every triangle of
// its mesh would be clipped away, so it can be left out without changing a pixel.
int outsideView(const double faces[ViewFaceCount][4], double x, double y, double z)
{
    for (int face = 0; face < ViewFaceCount; face++)
    {
        const double* f = faces[face];
        if (f[0] * x + f[1] * y + f[2] * z + f[3] < -CullRadius)
        {
            return 1;
        }
    }
    return 0;
}

// The cue ball goes first and untextured (its slot holds the shadow); the others wear their
// numbers. A sinking ball drops by up to two radii and darkens with the square of its remaining
// height, so it vanishes into the pocket's black. In the chase views and the orbit many balls lie
// behind the camera or beside the picture; each costs its whole mesh in the driver's vertex stage
// even though clipping then discards all of it, so those are not sent.
void drawBalls(const World& world, const RenderState& render)
{
    double faces[ViewFaceCount][4] = {};
    findViewFaces(faces);
    glDisable(GL_TEXTURE_2D);
    setSpecular(1.0f, 128);
    for (int n = 0; n < BallCount; n++)
    {
        const Ball& ball = world.balls[n];
        if (ball.onTable && !outsideView(faces, ball.x, ball.y, 2.0 * BallRadius * ball.fallProgress))
        {
            glPushMatrix();
            glBindTexture(GL_TEXTURE_2D, render.textures[n]);
            glTranslated(ball.x, ball.y, 2.0 * BallRadius * ball.fallProgress);
            glMultMatrixd(ball.orientation);
            if (ball.falling)
            {
                const double grey = (1.0 - ball.fallProgress) * (1.0 - ball.fallProgress);
                glColor3d(grey, grey, grey);
            }
            else
            {
                setColor(BallWhite);
            }
            drawBall(render.ballMesh);
            glPopMatrix();
        }
        if (n == 0)
        {
            glEnable(GL_TEXTURE_2D);
        }
    }
    glDisable(GL_TEXTURE_2D);
}

// While the cue ball is in hand it is off the table; its only image is this see-through ball,
// white where it may be put down and red where it may not.
void drawBallInHand(const World& world, const Shot& shot, const BallGeometry& ballMesh)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setSpecular(0.0f, 128);
    setColor(shot.placementValid ? HandValid : HandInvalid);
    glPushMatrix();
    glTranslated(world.balls[0].x, world.balls[0].y, 0.0);
    drawBall(ballMesh);
    glPopMatrix();
    glDisable(GL_BLEND);
}

// Each line starts at the ball's centre and reaches beyond its surface as far as the ball travels
// in half a second: length speed * 0.5 + radius, along the velocity.
void drawVelocityLines(const World& world)
{
    glDisable(GL_LIGHTING);
    for (int n = 0; n < BallCount; n++)
    {
        const Ball& ball = world.balls[n];
        if (!ball.onTable || ball.falling)
        {
            continue;
        }
        const double speed = std::sqrt(ball.vx * ball.vx + ball.vy * ball.vy);
        if (speed > LeastDrawnSpeed)
        {
            const double k = (VelocityLookAhead * speed + BallRadius) / speed;
            setColor(BallColors[n]);
            glBegin(GL_LINES);
            glVertex3d(ball.x, ball.y, 0.0);
            glVertex3d(ball.x + k * ball.vx, ball.y + k * ball.vy, 0.0);
            glEnd();
        }
    }
    glEnable(GL_LIGHTING);
}

void drawStickPieces(GLUquadric* quadric, double alpha)
{
    for (const StickPiece& piece : StickPieces)
    {
        setSpecular(piece.specular, piece.shininess);
        glColor4d(piece.red, piece.green, piece.blue, alpha);
        gluCylinder(quadric, piece.baseRadius, piece.topRadius, piece.length, piece.slices, piece.stacks);
    }
}

// While aiming the stick is drawn twice: first see-through without depth, so the parts hidden
// behind balls and cushions still show faintly, then opaque with depth over the visible parts.
// After a shot it stands at the ball, fully opaque, and fades out over one second.
void drawCueStick(const Shot& shot, int gamePhase, double now, GLUquadric* quadric)
{
    const int aiming = gamePhase == PhaseAiming;
    double alpha = 1.0 - (now - shot.shotTime) / StickFadeTime;
    if (!aiming && alpha <= 0.0)
    {
        return;
    }
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (aiming)
    {
        alpha = AimingStickOpacity;
    }
    // The shot drives the ball towards -x of this frame; the stick lies along +x behind it, pulled
    // back by the square root of the charged power.
    glTranslated(shot.aimOriginX, shot.aimOriginY, 0.0);
    glRotated(shot.aimAngle, 0.0, 0.0, 1.0);
    glTranslated(CueTipGap + std::sqrt(PullBackFactor * shot.shotPower), 0.0, 0.0);
    glRotated(90.0, 0.0, 1.0, 0.0);
    drawStickPieces(quadric, alpha);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    if (aiming)
    {
        drawStickPieces(quadric, alpha);
    }
    glPopMatrix();
}

// Three additive lines along the shot: the centre line and the two edges of the cue ball's path,
// fading to black with distance. The depth test lets balls and cushions hide them.
void drawAimingLines(const Shot& shot)
{
    glPushMatrix();
    glTranslated(shot.aimOriginX, shot.aimOriginY, 0.0);
    glRotated(shot.aimAngle, 0.0, 0.0, 1.0);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const struct
    {
        double y;
        PackedColor nearColor;
    } lines[] = {{0.0, AimCentreColor}, {-BallRadius, AimEdgeColor}, {BallRadius, AimEdgeColor}};
    glBegin(GL_LINES);
    for (const auto& line : lines)
    {
        setColor(line.nearColor);
        glVertex3d(0.0, line.y, 0.0);
        setColor(AimFarColor);
        glVertex3d(-AimLineLength, line.y, 0.0);
    }
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

} // namespace

// The layers in the order they must overlap: the cloth, the shadows on it, the cushions and
// pockets over the shadows, then everything standing on the table. The look-at is pushed so that
// the model-view matrix is the identity again when the overlay takes over.
void drawSceneLayers(const Game& game, const RenderState& render, int layers, const ComputerTurnView& computer)
{
    const int phase = game.match.gamePhase;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    applyCamera(game.camera);
    placeLights(render.detail);
    if (layers & LayerCloth)
    {
        drawTableList(render, TableListCloth);
    }
    if ((layers & LayerShadows) && render.detail == DetailLevel::Low)
    {
        drawShadowDisks(game.world, render.quadric);
    }
    else if (layers & LayerShadows)
    {
        drawShadowQuads(game.world, render.textures[TexShadow]);
    }
    if (layers & LayerCushions)
    {
        drawTableList(render, TableListCushions);
    }
    if (layers & LayerMarker)
    {
        drawPocketMarker(game.match, render);
    }
    if (layers & LayerCalledShot)
    {
        drawCalledShot(game.world, computer, render.quadric);
    }
    if (layers & LayerBalls)
    {
        drawBalls(game.world, render);
    }
    if ((layers & LayerHand) && phase == PhasePlacing)
    {
        drawBallInHand(game.world, game.shot, render.ballMesh);
    }
    if ((layers & LayerVelocities) && game.keys.showVelocities && phase == PhaseRolling)
    {
        drawVelocityLines(game.world);
    }
    if (layers & LayerStick)
    {
        drawCueStick(game.shot, phase, game.clock.clockNow, render.quadric);
    }
    if ((layers & LayerAimLines) && phase == PhaseAiming && game.keys.showAimHelp)
    {
        drawAimingLines(game.shot);
    }
    // The cloth leaves texturing on for the shadows and the balls switch it off; without the balls
    // the frame must still end with it off.
    if (!(layers & LayerBalls))
    {
        glDisable(GL_TEXTURE_2D);
    }
    glPopMatrix();
    assert(isInFrameState());
}

void drawScene(const Game& game, const RenderState& render, const ComputerTurnView& computer)
{
    drawSceneLayers(game, render, LayerAll, computer);
}
