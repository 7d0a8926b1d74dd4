#include "render/gl_state.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

#include "base/build_config.h"
#include "support/gl_support.h"

namespace
{

struct LightingCase
{
    DetailLevel detail;
    GLboolean light1, light2;
    float ambient;
    float cutoff0;
};

// Each test leaves the build's own detail level and start-up state behind.
class GlState : public DetailRestoringTest
{
  protected:
    void TearDown() override
    {
        DetailRestoringTest::TearDown();
        initGraphics(renderState);
    }
};

// One triangle with a corner at (1, 0, 0.0305), turned and moved away from where it was given.
void drawMovedTriangle()
{
    glPushMatrix();
    glTranslated(-0.7, 0.2, 0.1);
    glRotated(30.0, 0.0, 0.0, 1.0);
    glBegin(GL_TRIANGLES);
    glVertex3d(1.0, 0.0, 0.0305);
    glVertex3d(1.1, 0.0, 0.0305);
    glVertex3d(1.0, 0.1, 0.0305);
    glEnd();
    glPopMatrix();
}

} // namespace

TEST_F(GlState, LightsAndAmbientFollowTheDetailLevel)
{
    const LightingCase cases[] = {
        {DetailLevel::Low, GL_FALSE, GL_FALSE, 0.35f, 90.0f},
        {DetailLevel::Medium, GL_TRUE, GL_TRUE, 0.22f, 67.0f},
        {DetailLevel::High, GL_TRUE, GL_TRUE, 0.22f, 67.0f},
    };
    for (const LightingCase& c : cases)
    {
        renderState.detail = c.detail;
        initGraphics(renderState);
        const int level = (int)c.detail;
        for (GLenum capability :
             {GL_NORMALIZE, GL_COLOR_MATERIAL, GL_CULL_FACE, GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST})
        {
            EXPECT_TRUE(glIsEnabled(capability)) << level << " " << capability;
        }
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << level;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S)) << level;
        EXPECT_EQ(glIsEnabled(GL_LIGHT1), c.light1) << level;
        EXPECT_EQ(glIsEnabled(GL_LIGHT2), c.light2) << level;
        GLfloat ambient[4] = {};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        EXPECT_FLOAT_EQ(ambient[0], c.ambient) << level;
        EXPECT_FLOAT_EQ(ambient[3], 1.0f) << level;
        GLfloat value = 0.0f;
        glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &value);
        EXPECT_FLOAT_EQ(value, c.cutoff0) << level;
        glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &value);
        EXPECT_FLOAT_EQ(value, 1.0f) << level;
        GLint localViewer = 0;
        glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
        EXPECT_EQ(localViewer, 1) << level;
        GLint colorMaterial[2] = {};
        glGetIntegerv(GL_COLOR_MATERIAL_FACE, &colorMaterial[0]);
        glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &colorMaterial[1]);
        EXPECT_EQ(colorMaterial[0], GL_FRONT_AND_BACK) << level;
        EXPECT_EQ(colorMaterial[1], GL_AMBIENT_AND_DIFFUSE) << level;
        EXPECT_NE(renderState.quadric, nullptr);
        // The start-up leaves GL in the state every frame starts from.
        EXPECT_TRUE(isInFrameState()) << level;
    }
    // Only Medium and High use the second spot and the green light from below.
    GLfloat diffuse[4] = {};
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[1], 0.1f);
    EXPECT_FLOAT_EQ(diffuse[2], 0.025f);
    GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetLightfv(GL_LIGHT2, GL_SPECULAR, specular);
    EXPECT_FLOAT_EQ(specular[0], 0.0f);
    glGetLightfv(GL_LIGHT1, GL_SPECULAR, specular);
    EXPECT_FLOAT_EQ(specular[2], 1.0f);
    GLfloat cutoff = 0.0f;
    glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_FLOAT_EQ(cutoff, 180.0f);
}

TEST_F(GlState, ColorUnpacksAllFourBytes)
{
    struct ColorCase
    {
        PackedColor color;
        int red, green, blue, alpha;
    };
    const ColorCase cases[] = {
        {0x00006020, 0, 96, 32, 0},           // the cloth
        {0x80FFFFFF, 255, 255, 255, 128},     // half opaque white
        {0xC0FFFFFF, 255, 255, 255, 192},     // alpha from the top byte
        {0x12345678, 0x34, 0x56, 0x78, 0x12}, // every byte in its place
        {BallColors[8], 64, 64, 64, 0},       // the eight is dark grey, not black
    };
    for (const ColorCase& c : cases)
    {
        setColor(c.color);
        GLfloat current[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, current);
        EXPECT_EQ(std::lround(current[0] * 255.0f), c.red) << std::hex << c.color;
        EXPECT_EQ(std::lround(current[1] * 255.0f), c.green) << std::hex << c.color;
        EXPECT_EQ(std::lround(current[2] * 255.0f), c.blue) << std::hex << c.color;
        EXPECT_EQ(std::lround(current[3] * 255.0f), c.alpha) << std::hex << c.color;
    }
}

// The fourth component is always 1; only the front face gets the material.
TEST_F(GlState, SpecularSetsTheFrontMaterialOpaque)
{
    struct SpecularCase
    {
        float level;
        int shininess;
    };
    const SpecularCase cases[] = {{0.2f, 64}, {1.0f, 128}, {0.0f, 128}};
    const float backBefore[4] = {0.3f, 0.3f, 0.3f, 0.3f};
    glMaterialfv(GL_BACK, GL_SPECULAR, backBefore);
    for (const SpecularCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.level);
        setSpecular(c.level, c.shininess);
        GLfloat specular[4] = {};
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        for (int k = 0; k < 3; k++)
        {
            EXPECT_FLOAT_EQ(specular[k], c.level);
        }
        EXPECT_FLOAT_EQ(specular[3], 1.0f);
        GLfloat shininess = 0.0f;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_FLOAT_EQ(shininess, (float)c.shininess);
        glGetMaterialfv(GL_BACK, GL_SPECULAR, specular);
        EXPECT_FLOAT_EQ(specular[3], 0.3f);
    }
}

// Generated coordinates come from the vertex as passed, before any transform: s = 8x + 8z and
// t = 8y + 8z, whatever the model-view matrix holds.
TEST_F(GlState, TextureGenerationUsesTheLocalFrame)
{
    renderState.detail = DetailLevel::Medium;
    initGraphics(renderState);
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE);
    // Coordinates are generated only for a complete texture.
    GLuint texture = 0;
    const unsigned char texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    const int polygons = captureFeedback(ViewFromAbove, 0.3, false, drawMovedTriangle);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDeleteTextures(1, &texture);
    ASSERT_EQ(polygons, 1);
    const FeedbackCorner& corner = feedbackPolygons[0].corners[0];
    EXPECT_NEAR(corner.s, 8.0 * (1.0 + 0.0305), 1e-5);
    EXPECT_NEAR(corner.t, 8.0 * 0.0305, 1e-5);
    // The transform still moved the vertex itself.
    EXPECT_NEAR(corner.x, -0.7 + std::cos(std::acos(-1.0) / 6.0), 1e-5);
}

// The frame-state check notices each switch of the table turned the other way, depth writes off
// and another matrix selected, and passes again once the state is back.
TEST_F(GlState, FrameStateCheckNoticesEverySwitch)
{
    initGraphics(renderState);
    ASSERT_TRUE(isInFrameState());
    for (const FrameSwitch& row : FrameSwitches)
    {
        if (row.enabled)
        {
            glDisable(row.capability);
        }
        else
        {
            glEnable(row.capability);
        }
        EXPECT_FALSE(isInFrameState()) << "capability 0x" << std::hex << row.capability;
        enterFrameState();
        EXPECT_TRUE(isInFrameState()) << "capability 0x" << std::hex << row.capability;
    }
    glDepthMask(GL_FALSE);
    EXPECT_FALSE(isInFrameState());
    enterFrameState();
    glMatrixMode(GL_PROJECTION);
    EXPECT_FALSE(isInFrameState());
    enterFrameState();
    expectFrameState();
}
