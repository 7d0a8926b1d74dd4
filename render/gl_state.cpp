#include "render/gl_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

#include "base/build_config.h"

// At Medium and High two white spots hang 1 m above the ball centres over the two halves of the
// table and a faint green light shines up from below; at Low one spot hangs 2.5 m over the centre.
const float lightPositions[LightRowCount][4] = {
    {0.71f, 0.0f, -1.0f, 1.0f},  // LightSpot0Position
    {0.0f, 0.0f, 1.0f, 0.0f},    // LightSpot0Direction
    {-0.71f, 0.0f, -1.0f, 1.0f}, // LightSpot1Position
    {0.0f, 0.0f, 1.0f, 0.0f},    // LightSpot1Direction
    {0.0f, 0.0f, 1.0f, 0.0f},    // LightFillPosition
    {0.0f, 0.0f, -2.5f, 1.0f},   // LightLowPosition
    {0.0f, 0.0f, 1.0f, 0.0f},    // LightLowDirection
};

namespace
{

constexpr float White[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float FillDiffuse[4] = {0.0f, 0.1f, 0.025f, 0.0f};
constexpr float NoLight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// One light has to carry the whole table at Low, so the ambient is brighter there and its cone
// covers the half-space below it.
constexpr float AmbientLow[4] = {0.35f, 0.35f, 0.35f, 1.0f};
constexpr float Ambient[4] = {0.22f, 0.22f, 0.22f, 1.0f};
constexpr float SpotCutoff = 67.0f;    // degrees, half-angle of the cone
constexpr float SpotCutoffLow = 90.0f; // degrees
constexpr float SpotExponent = 1.0f;
// The cloth texture repeats every 1/8 m; the z terms give the upright and sloping cushion faces a
// coordinate that still varies.
constexpr double TexturePlaneS[4] = {8.0, 0.0, 8.0, 0.0};
constexpr double TexturePlaneT[4] = {0.0, 8.0, 8.0, 0.0};

void setSpotLight(GLenum light, float cutoff)
{
    glLightfv(light, GL_DIFFUSE, White);
    glLightfv(light, GL_SPECULAR, White);
    glLightf(light, GL_SPOT_EXPONENT, SpotExponent);
    glLightf(light, GL_SPOT_CUTOFF, cutoff);
}

} // namespace

// The frame's switches first; which lights shine besides depends on the detail level.
void initGraphics(RenderState& render)
{
    printf(" Main");
    const bool low = render.detail == DetailLevel::Low;
    enterFrameState();
    glCullFace(GL_BACK);
    glEnable(GL_LIGHT0);
    if (low)
    {
        glDisable(GL_LIGHT1);
        glDisable(GL_LIGHT2);
    }
    else
    {
        glEnable(GL_LIGHT1);
        glEnable(GL_LIGHT2);
    }
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, low ? AmbientLow : Ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    setSpotLight(GL_LIGHT0, low ? SpotCutoffLow : SpotCutoff);
    if (!low)
    {
        setSpotLight(GL_LIGHT1, SpotCutoff);
        glLightfv(GL_LIGHT2, GL_DIFFUSE, FillDiffuse);
        glLightfv(GL_LIGHT2, GL_SPECULAR, NoLight);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Generation is switched on only inside the table's display lists.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGendv(GL_S, GL_OBJECT_PLANE, TexturePlaneS);
    glTexGendv(GL_T, GL_OBJECT_PLANE, TexturePlaneT);
    if (render.quadric == nullptr)
    {
        render.quadric = gluNewQuadric();
    }
    gluQuadricNormals(render.quadric, GLU_SMOOTH);
}

void enterFrameState()
{
    for (const FrameSwitch& row : FrameSwitches)
    {
        if (row.enabled)
        {
            glEnable(row.capability);
        }
        else
        {
            glDisable(row.capability);
        }
    }
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_MODELVIEW);
}

// For the asserts after each drawing pass: 1 when GL stands in the frame state.
int isInFrameState()
{
    for (const FrameSwitch& row : FrameSwitches)
    {
        if (glIsEnabled(row.capability) != row.enabled)
        {
            return 0;
        }
    }
    GLboolean depthWrites = GL_FALSE;
    GLint matrixMode = 0;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    return depthWrites == GL_TRUE && matrixMode == GL_MODELVIEW;
}

void setColor(PackedColor color)
{
    glColor4ub(redOf(color), greenOf(color), blueOf(color), alphaOf(color));
}

void setSpecular(float level, int shininess)
{
    const float specular[4] = {level, level, level, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMateriali(GL_FRONT, GL_SHININESS, shininess);
}

// When the computer holds both seats it numbers them, so a demonstration tells its players apart.
const char* seatName(const RenderState& render, int player)
{
    constexpr const char* NumberedComputers[PlayerCount] = {"Computer 1", "Computer 2"};
    constexpr int BothSeats = (1 << PlayerCount) - 1;
    if (!(render.computerSeats >> player & 1))
    {
        return playerNames[player];
    }
    return render.computerSeats == BothSeats ? NumberedComputers[player] : ComputerName;
}
