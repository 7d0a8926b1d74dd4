// The GL state the scene is drawn under: capabilities, lights per detail level, colour material,
// texture environment and coordinate generation; the record of the GL objects the picture owns; the
// state every drawing pass starts from and leaves behind; plus the colour and specular helpers, the
// ball colours and the light positions the scene loads every frame.
#pragma once

#include <GL/gl.h>

#include "base/build_config.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "render/ball_mesh.h"
#include "render/colors.h"
#include "render/textures.h"

struct GLUquadric;

// Rows of lightPositions, four floats each, for glLightfv right after the camera's look-at so that
// the lights stay fixed to the table. z points down, so "above the table" is negative z.
enum LightRow
{
    LightSpot0Position,  // GL_LIGHT0 at Medium and High: over the +x half
    LightSpot0Direction, // straight down
    LightSpot1Position,  // GL_LIGHT1 at Medium and High: over the -x half
    LightSpot1Direction, // straight down
    LightFillPosition,   // GL_LIGHT2 at Medium and High: directional, from below the table
    LightLowPosition,    // GL_LIGHT0 at Low: high over the centre
    LightLowDirection,   // straight down
    LightRowCount,
};

extern const float lightPositions[LightRowCount][4];

// What the picture is drawn with besides the game. The GL objects of one context are tied to it and
// cannot be copied, so they live here and never in the game value, which copies freely; so do the
// ball's arrays that GL reads at every draw, and what the shell knows of the display: the window's
// size, the detail level fixed at start-up and the seats the computer plays. Drawing reads it
// through const and writes nothing of it.
struct RenderState
{
    unsigned textures[TexCount] = {}; // GL texture names, by TextureSlot; 0 until built
    unsigned tableListBase = 0;       // first of TableListCount consecutive display lists; 0 until built
    GLUquadric* quadric = nullptr;    // smooth normals; pocket disks, shadow disks and the cue stick
    BallGeometry ballMesh;            // the ball's client arrays; empty until built
    int windowWidth = WindowWidth;    // pixels, as last reshaped
    int windowHeight = WindowHeight;  // pixels, as last reshaped, at least 1
    DetailLevel detail = DetailLevel::Medium; // of the resources built and the lights; set before building
    int computerSeats = 0;                    // bit n: the computer plays seat n
};

constexpr const char* ComputerName = "Computer";

// The name the player panel and the decided game's message show for a seat: its player's, or
// ComputerName where the computer plays it, numbered when it plays both.
const char* seatName(const RenderState& render, int player);

// A capability and whether it is on between two drawing passes.
struct FrameSwitch
{
    GLenum capability;
    GLboolean enabled;
};

// The state every drawing pass (scene, overlay) starts from and leaves behind, as a GL 1.x backend
// restores what it changes: lit, depth-tested and culled, no texturing, blending or generated
// coordinates; besides these, depth writes on and the model-view matrix selected.
constexpr FrameSwitch FrameSwitches[] = {
    {GL_LIGHTING, GL_TRUE},       // the unlit layers switch it off and on again
    {GL_DEPTH_TEST, GL_TRUE},     // likewise the layers that lie on the cloth
    {GL_CULL_FACE, GL_TRUE},      // back faces, set once at start-up
    {GL_NORMALIZE, GL_TRUE},      // the cushion and table normals are given unnormalised
    {GL_COLOR_MATERIAL, GL_TRUE}, // the colour sets ambient and diffuse
    {GL_TEXTURE_2D, GL_FALSE},    // each layer binds and switches on its own texture
    {GL_BLEND, GL_FALSE},         // each see-through layer sets its own function
    {GL_TEXTURE_GEN_S, GL_FALSE}, // generation is switched on only inside the table's lists
    {GL_TEXTURE_GEN_T, GL_FALSE}, // likewise
};
constexpr int FrameSwitchCount = sizeof FrameSwitches / sizeof FrameSwitches[0];

void initGraphics(RenderState& render);
void enterFrameState();
int isInFrameState();
void setColor(PackedColor color);
void setSpecular(float level, int shininess);
