#include "render/table_model.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "base/build_config.h"
#include "physics/world.h"
#include "render/gl_state.h"
#include "render/textures.h"
#include "support/gl_support.h"

namespace
{

constexpr double ClothZ = 0.0305;
constexpr double Scale = 0.6; // the whole table inside the unit cube

// The lists bind the cloth texture, so each test builds the state, the textures and the lists as
// start-up does, and starts from the state every frame starts with.
class TableModel : public DetailRestoringTest
{
  protected:
    void SetUp() override
    {
        DetailRestoringTest::SetUp();
        renderState.detail = DetailLevel::Medium;
        initGraphics(renderState);
        buildTextures(renderState.textures, renderState.detail);
        buildTableLists(renderState);
        enterListState();
    }
    void TearDown() override
    {
        enterListState();
        DetailRestoringTest::TearDown();
    }
    // The frame state, with no texture bound and a colour and material no list uses.
    static void enterListState()
    {
        enterFrameState();
        glBindTexture(GL_TEXTURE_2D, 0);
        glColor4ub(1, 2, 3, 4);
        setSpecular(1.0f, 64);
    }
};

void drawCloth()
{
    drawTableList(renderState, TableListCloth);
}

void drawCushions()
{
    drawTableList(renderState, TableListCushions);
}

void drawMarker()
{
    drawTableList(renderState, TableListPocketMarker);
}

bool flatOnCloth(const FeedbackPolygon& polygon)
{
    for (int k = 0; k < polygon.count; k++)
    {
        if (std::fabs(polygon.corners[k].z - ClothZ) > 1e-5)
        {
            return false;
        }
    }
    return true;
}

// Drawing order of the cushions: the end at +x, +y towards +x, +y towards -x, the end at -x, -y
// towards -x, -y towards +x.
int cushionOf(double x, double y)
{
    if (x > 1.41)
    {
        return 0;
    }
    if (x < -1.41)
    {
        return 3;
    }
    if (y > 0.0)
    {
        return x > 0.0 ? 1 : 2;
    }
    return x < 0.0 ? 4 : 5;
}

} // namespace

TEST_F(TableModel, ListsLeaveTheStateTheSceneReliesOn)
{
    struct StateCase
    {
        int list;
        GLboolean texture;
        bool boundGreen;
        int red, green, blue;
        float specular; // -1: left as it was
    };
    const StateCase cases[] = {
        {TableListCloth, GL_TRUE, true, 0, 96, 32, 0.0f},
        {TableListCushions, GL_TRUE, true, 0, 0, 0, 0.0f},
        {TableListPocketMarker, GL_FALSE, false, 192, 192, 0, -1.0f},
    };
    for (const StateCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.list);
        enterListState();
        drawTableList(renderState, c.list);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), c.texture);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, c.boundGreen ? (GLint)renderState.textures[TexGreen] : 0);
        GLfloat color[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, color);
        EXPECT_EQ(std::lround(color[0] * 255.0f), c.red);
        EXPECT_EQ(std::lround(color[1] * 255.0f), c.green);
        EXPECT_EQ(std::lround(color[2] * 255.0f), c.blue);
        EXPECT_EQ(std::lround(color[3] * 255.0f), 0);
        GLfloat specular[4] = {};
        GLfloat shininess = 0.0f;
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_FLOAT_EQ(specular[0], c.specular < 0.0f ? 1.0f : c.specular);
        EXPECT_FLOAT_EQ(shininess, c.specular < 0.0f ? 64.0f : 128.0f);
    }
}

// 20 by 10 cells, two triangles each, in the cloth plane out to the cushion backs, facing up, with
// the cloth texture repeating every 1/8 m from the grid's own corner.
TEST_F(TableModel, ClothIsAGridFacingUpWithGeneratedCoordinates)
{
    ASSERT_EQ(captureFeedback(ViewFromAbove, Scale, true, drawCloth), 400);
    double xMin = 9.0, xMax = -9.0, yMin = 9.0, yMax = -9.0;
    for (int i = 0; i < 400; i++)
    {
        const FeedbackPolygon& triangle = feedbackPolygons[i];
        ASSERT_EQ(triangle.count, 3);
        for (int k = 0; k < 3; k++)
        {
            const FeedbackCorner& corner = triangle.corners[k];
            ASSERT_NEAR(corner.z, ClothZ, 1e-5) << i;
            ASSERT_NEAR(corner.s, 8.0 * (corner.x + 1.4455), 1e-4) << i;
            ASSERT_NEAR(corner.t, 8.0 * (corner.y + 0.7355), 1e-4) << i;
            xMin = std::fmin(xMin, corner.x);
            xMax = std::fmax(xMax, corner.x);
            yMin = std::fmin(yMin, corner.y);
            yMax = std::fmax(yMax, corner.y);
        }
    }
    EXPECT_NEAR(xMin, -1.4455, 1e-5);
    EXPECT_NEAR(xMax, 1.4455, 1e-5);
    EXPECT_NEAR(yMin, -0.7355, 1e-5);
    EXPECT_NEAR(yMax, 0.7355, 1e-5);
    // From below the table nothing of the cloth faces the viewer.
    EXPECT_EQ(captureFeedback(ViewFront, Scale, true, drawCloth), 0);
}

// Bands and pocket holes lie on the cloth facing up; every cushion face turns outwards, and the
// nose and back edges of each cushion end where the pockets begin.
TEST_F(TableModel, CushionsFaceOutwardsAndEndAtThePockets)
{
    const int polygons = captureFeedback(ViewFront, Scale, false, drawCushions);
    struct Extent
    {
        double noseFrom, noseTo; // along the cushion, world coordinate
        double backFrom, backTo;
    };
    const Extent expected[CushionCount] = {
        {-0.62399, 0.622969, -0.64949, 0.64949}, // y of the end at x = +1.42
        {0.061, 1.33399, 0.061, 1.35949},        // x of the side at y = +0.71
        {-1.333479, -0.061, -1.35949, -0.061},   // x of the side at y = +0.71, cut at -x
        {-0.622969, 0.62399, -0.64949, 0.64949}, // y of the end at x = -1.42
        {-1.33399, -0.061, -1.35949, -0.061},    // x of the side at y = -0.71
        {0.061, 1.333479, 0.061, 1.35949},       // x of the side at y = -0.71, cut at +x
    };
    Extent found[CushionCount];
    double centre[CushionCount][4] = {}; // sums of x, y, z and the count of corners
    for (Extent& extent : found)
    {
        extent = {9.0, -9.0, 9.0, -9.0};
    }
    int flat = 0;
    for (int i = 0; i < polygons; i++)
    {
        const FeedbackPolygon& polygon = feedbackPolygons[i];
        double normal[3];
        windingNormal(polygon, normal);
        if (flatOnCloth(polygon))
        {
            EXPECT_LT(normal[2], 0.0) << i;
            flat++;
            continue;
        }
        for (int k = 0; k < polygon.count; k++)
        {
            const FeedbackCorner& corner = polygon.corners[k];
            const int cushion = cushionOf(corner.x, corner.y);
            const bool end = cushion == 0 || cushion == 3;
            const double along = end ? corner.y : corner.x;
            const double across = std::fabs(end ? corner.x : corner.y);
            const double nose = end ? 1.42 : 0.71;
            Extent& extent = found[cushion];
            if (std::fabs(across - nose) < 1e-5)
            {
                extent.noseFrom = std::fmin(extent.noseFrom, along);
                extent.noseTo = std::fmax(extent.noseTo, along);
            }
            if (std::fabs(across - nose - 0.0255) < 1e-5)
            {
                extent.backFrom = std::fmin(extent.backFrom, along);
                extent.backTo = std::fmax(extent.backTo, along);
            }
            centre[cushion][0] += corner.x;
            centre[cushion][1] += corner.y;
            centre[cushion][2] += corner.z;
            centre[cushion][3] += 1.0;
        }
    }
    // Four bands and six disks of 32 slices.
    EXPECT_GE(flat, 4 + 6 * 32);
    for (int cushion = 0; cushion < CushionCount; cushion++)
    {
        EXPECT_NEAR(found[cushion].noseFrom, expected[cushion].noseFrom, 2e-6) << cushion;
        EXPECT_NEAR(found[cushion].noseTo, expected[cushion].noseTo, 2e-6) << cushion;
        EXPECT_NEAR(found[cushion].backFrom, expected[cushion].backFrom, 2e-6) << cushion;
        EXPECT_NEAR(found[cushion].backTo, expected[cushion].backTo, 2e-6) << cushion;
    }
    // A cushion is convex: every face turns away from the mean of its corners.
    int cushionFaces = 0;
    for (int i = 0; i < polygons; i++)
    {
        const FeedbackPolygon& polygon = feedbackPolygons[i];
        if (flatOnCloth(polygon))
        {
            continue;
        }
        double middle[3] = {};
        for (int k = 0; k < polygon.count; k++)
        {
            middle[0] += polygon.corners[k].x / polygon.count;
            middle[1] += polygon.corners[k].y / polygon.count;
            middle[2] += polygon.corners[k].z / polygon.count;
        }
        const double* sum = centre[cushionOf(middle[0], middle[1])];
        double normal[3];
        windingNormal(polygon, normal);
        double outward = 0.0;
        for (int axis = 0; axis < 3; axis++)
        {
            outward += normal[axis] * (middle[axis] - sum[axis] / sum[3]);
        }
        EXPECT_GT(outward, 0.0) << i;
        cushionFaces++;
    }
    // Three strips of 20 triangles and two end triangles per cushion; its three quads go missing
    // from feedback (see captureFeedback), though they are drawn.
    EXPECT_GE(cushionFaces, CushionCount * (60 + 2));
}

// The arrow stands in the plane y = 0 with its tip at the origin, points along +z and shows its
// front to -y only: a yellow arrow with a red border, drawn without light or depth.
TEST_F(TableModel, PocketMarkerShowsItsFrontTowardsMinusY)
{
    EXPECT_EQ(captureFeedback(ViewFromPlusY, 5.0, true, drawMarker), 0);
    const int polygons = captureFeedback(ViewFromMinusY, 5.0, true, drawMarker);
    ASSERT_GE(polygons, 2);
    for (int i = 0; i < polygons; i++)
    {
        for (int k = 0; k < feedbackPolygons[i].count; k++)
        {
            EXPECT_NEAR(feedbackPolygons[i].corners[k].y, 0.0, 1e-6) << i;
            EXPECT_LE(feedbackPolygons[i].corners[k].z, 1e-6) << i;
        }
    }
    // Seen from -y at scale 5, local z runs up the window from its centre and x to the right.
    struct PixelCase
    {
        FeedbackView view;
        double x, z;
        int red, green;
    };
    const PixelCase cases[] = {
        {ViewFromMinusY, 0.0, -0.02, 192, 192},  // head, inner arrow
        {ViewFromMinusY, 0.035, -0.049, 160, 0}, // head, border
        {ViewFromMinusY, 0.0, -0.08, 192, 192},  // shaft
        {ViewFromMinusY, 0.0175, -0.08, 160, 0}, // shaft, border
        {ViewFromMinusY, 0.0, -0.108, 160, 0},   // end of the shaft
        {ViewFromMinusY, 0.0, -0.115, 0, 0},     // beyond it
        {ViewFromPlusY, 0.0, -0.08, 0, 0},       // the back is culled
    };
    for (const PixelCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pushView(c.view, 5.0, true);
        drawMarker();
        popView();
        unsigned char pixel[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels((int)(400.0 + 400.0 * 5.0 * c.x), (int)(300.0 + 300.0 * 5.0 * c.z), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], c.red);
        EXPECT_EQ(pixel[1], c.green);
        EXPECT_EQ(pixel[2], 0);
    }
}
