#include "render/table_model.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

#include "physics/world.h"
#include "render/gl_state.h"
#include "render/textures.h"

namespace
{

// The cloth reaches out to the backs of the cushions, one cushion depth beyond the nose lines.
constexpr double CushionDepth = PocketOffset;
constexpr double ClothHalfLength = TableHalfLength + CushionDepth; // 1.4455
constexpr double ClothHalfWidth = TableHalfWidth + CushionDepth;   // 0.7355
constexpr int ClothColumns = 20;
constexpr int ClothRows = 10;

constexpr PackedColor ClothColor = 0x00006020;
constexpr PackedColor CushionFootColor = 0x00003010;
constexpr PackedColor Black = 0x00000000;
constexpr PackedColor BandColor = 0x00808080; // multiplies the cloth by one minus this: about half
constexpr PackedColor ArrowColor = 0x00A00000;
constexpr PackedColor ArrowInnerColor = 0x00C0C000;
constexpr float NoSpecular = 0.0f;
constexpr int Shininess = 128;

// Shading bands: 0.04 wide, from the cushion foot line to 0.0145 in front of the nose.
constexpr double BandInnerEdgeY = ClothHalfWidth - 0.04;  // 0.6955
constexpr double BandInnerEdgeX = ClothHalfLength - 0.04; // 1.4055

constexpr int PocketSlices = 32;

// Cushion profile in its own frame: x along the cushion, y from the nose into it, z down. The nose
// face stands 5 mm above and below the ball centres; below it the face slopes back to the foot.
constexpr double NoseTopZ = -0.005;
constexpr double NoseBottomZ = 0.005;
constexpr double FootZ = BallRadius;
// The straight noses stop where the pocket mouths begin: a corner pocket's radius short of the
// corner, a middle pocket's radius short of the middle.
constexpr double EndNoseHalf = TableHalfWidth - CornerPocketRadius;    // 0.62399
constexpr double SideNoseEnd = TableHalfLength - CornerPocketRadius;   // 1.33399
constexpr double CornerCushionLength = 2.0 * EndNoseHalf;              // 1.24798, nose of an end cushion
constexpr double SideCushionLength = SideNoseEnd - MiddlePocketRadius; // 1.27299, nose of a side cushion
constexpr int CushionSegments = 10;

struct CushionPlacement
{
    double x, y;  // translation, metres
    double angle; // rotation about z, degrees
    int cornerEnd;
    int cornerStart;
};

// In drawing order; the physical cushion numbers are 5, 0, 1, 2, 3, 4.
constexpr CushionPlacement Cushions[CushionCount] = {
    {TableHalfLength, EndNoseHalf, -90.0, 1, 1},         // end cushion at x = +1.42
    {MiddlePocketRadius, TableHalfWidth, 0.0, 1, 0},     // y = +0.71, from the middle pocket towards +x
    {-SideNoseEnd, TableHalfWidth, 0.0, 0, 1},           // y = +0.71, up to the middle pocket
    {-TableHalfLength, -EndNoseHalf, 90.0, 1, 1},        // end cushion at x = -1.42
    {-MiddlePocketRadius, -TableHalfWidth, 180.0, 1, 0}, // y = -0.71, from the middle pocket towards -x
    {SideNoseEnd, -TableHalfWidth, 180.0, 0, 1},         // y = -0.71, down to the middle pocket
};

// Pocket disks in the frame turned 180 degrees about y, which mirrors x; the layout is symmetric.
constexpr double PocketDisks[PocketCount][3] = {
    {-ClothHalfLength, -ClothHalfWidth, CornerPocketRadius},
    {0.0, -ClothHalfWidth, MiddlePocketRadius},
    {ClothHalfLength, -ClothHalfWidth, CornerPocketRadius},
    {-ClothHalfLength, ClothHalfWidth, CornerPocketRadius},
    {0.0, ClothHalfWidth, MiddlePocketRadius},
    {ClothHalfLength, ClothHalfWidth, CornerPocketRadius},
};

void vertex(PackedColor color, double x, double y, double z)
{
    setColor(color);
    glVertex3d(x, y, z);
}

// One normal for the whole grid; each strip starts clockwise seen from +z, so the cloth faces up.
void clothGrid(double width, double height, int columns, int rows)
{
    const double cellWidth = width / columns;
    const double cellHeight = height / rows;
    glNormal3d(0.0, 0.0, -1.0);
    for (int row = 0; row < rows; row++)
    {
        const double y = row * cellHeight;
        glBegin(GL_TRIANGLE_STRIP);
        for (int column = 0; column <= columns; column++)
        {
            const double x = column * cellWidth;
            glVertex3d(x, y, 0.0);
            glVertex3d(x, y + cellHeight, 0.0);
        }
        glEnd();
    }
}

void drawShadingBands()
{
    glBegin(GL_QUADS);
    vertex(BandColor, -TableHalfLength, -ClothHalfWidth, 0.0);
    vertex(Black, -TableHalfLength, -BandInnerEdgeY, 0.0);
    vertex(Black, TableHalfLength, -BandInnerEdgeY, 0.0);
    vertex(BandColor, TableHalfLength, -ClothHalfWidth, 0.0);

    vertex(BandColor, -TableHalfLength, ClothHalfWidth, 0.0);
    vertex(BandColor, TableHalfLength, ClothHalfWidth, 0.0);
    vertex(Black, TableHalfLength, BandInnerEdgeY, 0.0);
    vertex(Black, -TableHalfLength, BandInnerEdgeY, 0.0);

    vertex(BandColor, -ClothHalfLength, -TableHalfWidth, 0.0);
    vertex(BandColor, -ClothHalfLength, TableHalfWidth, 0.0);
    vertex(Black, -BandInnerEdgeX, TableHalfWidth, 0.0);
    vertex(Black, -BandInnerEdgeX, -TableHalfWidth, 0.0);

    vertex(BandColor, ClothHalfLength, -TableHalfWidth, 0.0);
    vertex(Black, BandInnerEdgeX, -TableHalfWidth, 0.0);
    vertex(Black, BandInnerEdgeX, TableHalfWidth, 0.0);
    vertex(BandColor, ClothHalfLength, TableHalfWidth, 0.0);
    glEnd();
}

// One cushion in its own frame. The back edge runs from s0 to L; the nose is the back edge pulled
// in at a cut end, so a cut end slopes at about 45 degrees in plan towards its corner pocket while
// an end at a middle pocket stays square.
void cushion(unsigned cloth, int cornerEnd, int cornerStart)
{
    const bool both = cornerEnd && cornerStart;
    double length = both ? CornerCushionLength : SideCushionLength;
    if (cornerEnd)
    {
        length += CushionDepth;
    }
    const double start = cornerStart ? -CushionDepth : 0.0;
    double noseScale = 1.0;
    if (both)
    {
        noseScale = (length - 2.0 * CushionDepth) / length;
    }
    else if (cornerEnd || cornerStart)
    {
        noseScale = (length - CushionDepth) / length;
    }
    const double noseOffset = cornerStart ? CushionDepth : 0.0;
    const double noseAtEnd = noseScale * length + noseOffset;
    const double noseAtStart = noseScale * start + noseOffset;
    const double step = (length - start) / CushionSegments;
    // The tolerance keeps the last position at start despite rounding: 11 positions, 10 segments.
    const double last = start - 0.0001;

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, cloth);
    setSpecular(NoSpecular, Shininess);

    glNormal3d(0.0, -1.0, 1.0);
    glBegin(GL_TRIANGLE_STRIP);
    for (double x = length; x >= last; x -= step)
    {
        vertex(ClothColor, noseScale * x + noseOffset, 0.0, NoseBottomZ);
        vertex(CushionFootColor, x, CushionDepth, FootZ);
    }
    glEnd();

    setColor(ClothColor);
    glNormal3d(0.0, -1.0, 0.0);
    glBegin(GL_TRIANGLE_STRIP);
    for (double x = length; x >= last; x -= step)
    {
        glVertex3d(noseScale * x + noseOffset, 0.0, NoseTopZ);
        glVertex3d(noseScale * x + noseOffset, 0.0, NoseBottomZ);
    }
    glEnd();

    glNormal3d(0.0, 0.0, -1.0);
    glBegin(GL_TRIANGLE_STRIP);
    for (double x = length; x >= last; x -= step)
    {
        vertex(Black, x, CushionDepth, NoseTopZ);
        vertex(ClothColor, noseScale * x + noseOffset, 0.0, NoseTopZ);
    }
    glEnd();

    // The ends and the back share one normal, whichever way they face.
    glNormal3d(1.0, -cornerEnd, 0.0);
    glBegin(GL_TRIANGLES);
    vertex(Black, length, CushionDepth, NoseBottomZ);
    vertex(Black, length, CushionDepth, FootZ);
    vertex(ClothColor, noseAtEnd, 0.0, NoseBottomZ);
    vertex(Black, start, CushionDepth, NoseBottomZ);
    vertex(ClothColor, noseAtStart, 0.0, NoseBottomZ);
    vertex(Black, start, CushionDepth, FootZ);
    glEnd();

    glBegin(GL_QUADS);
    vertex(Black, length, CushionDepth, NoseBottomZ);
    vertex(ClothColor, noseAtEnd, 0.0, NoseBottomZ);
    vertex(ClothColor, noseAtEnd, 0.0, NoseTopZ);
    vertex(Black, length, CushionDepth, NoseTopZ);

    vertex(Black, start, CushionDepth, NoseBottomZ);
    vertex(Black, start, CushionDepth, NoseTopZ);
    vertex(ClothColor, noseAtStart, 0.0, NoseTopZ);
    vertex(ClothColor, noseAtStart, 0.0, NoseBottomZ);

    vertex(Black, length, CushionDepth, NoseTopZ);
    vertex(Black, start, CushionDepth, NoseTopZ);
    vertex(Black, start, CushionDepth, FootZ);
    vertex(Black, length, CushionDepth, FootZ);
    glEnd();
}

void compileCloth(unsigned cloth)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, cloth);
    setColor(ClothColor);
    setSpecular(NoSpecular, Shininess);
    glPushMatrix();
    glTranslated(-ClothHalfLength, -ClothHalfWidth, BallRadius);
    clothGrid(2.0 * ClothHalfLength, 2.0 * ClothHalfWidth, ClothColumns, ClothRows);
    glPopMatrix();
    // Texturing stays on: the ball shadows that follow use it.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void compileCushions(const RenderState& render)
{
    // The bands and the pocket holes darken the cloth by multiplying it with one minus their
    // colour; they write no depth, so balls are tested against the cloth alone.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslated(0.0, 0.0, BallRadius);
    drawShadingBands();
    glDisable(GL_BLEND);
    setColor(Black);
    // GLU draws disks facing +z; turned over they face up (-z).
    glRotated(180.0, 0.0, 1.0, 0.0);
    for (const auto& disk : PocketDisks)
    {
        glPushMatrix();
        glTranslated(disk[0], disk[1], 0.0);
        gluDisk(render.quadric, 0.0, disk[2], PocketSlices, 1);
        glPopMatrix();
    }
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // The cloth texture continues over the cushions through coordinates from their local frames.
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    for (const CushionPlacement& placement : Cushions)
    {
        glPushMatrix();
        glTranslated(placement.x, placement.y, 0.0);
        if (placement.angle != 0.0)
        {
            glRotated(placement.angle, 0.0, 0.0, 1.0);
        }
        cushion(render.textures[TexGreen], placement.cornerEnd, placement.cornerStart);
        glPopMatrix();
    }
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

// A red arrow with a yellow inner arrow in the plane y = 0, tip at the origin pointing along +z, its
// front towards -y; without the depth test the yellow simply paints over the red.
void compilePocketMarker()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    setColor(ArrowColor);
    glBegin(GL_TRIANGLES);
    glVertex3d(0.04, 0.0, -0.05);
    glVertex3d(0.0, 0.0, 0.0);
    glVertex3d(-0.04, 0.0, -0.05);
    glEnd();
    glBegin(GL_QUADS);
    glVertex3d(0.02, 0.0, -0.11);
    glVertex3d(0.02, 0.0, -0.04);
    glVertex3d(-0.02, 0.0, -0.04);
    glVertex3d(-0.02, 0.0, -0.11);
    glEnd();
    setColor(ArrowInnerColor);
    glBegin(GL_TRIANGLES);
    glVertex3d(0.03, 0.0, -0.045);
    glVertex3d(0.0, 0.0, -0.008);
    glVertex3d(-0.03, 0.0, -0.045);
    glEnd();
    glBegin(GL_QUADS);
    glVertex3d(0.015, 0.0, -0.105);
    glVertex3d(0.015, 0.0, -0.04);
    glVertex3d(-0.015, 0.0, -0.04);
    glVertex3d(-0.015, 0.0, -0.105);
    glEnd();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

} // namespace

// Needs the record's textures and quadric built; the lists go into the same record.
void buildTableLists(RenderState& render)
{
    printf(" Table");
    render.tableListBase = glGenLists(TableListCount);
    glNewList(render.tableListBase + TableListCloth, GL_COMPILE);
    compileCloth(render.textures[TexGreen]);
    glEndList();
    glNewList(render.tableListBase + TableListCushions, GL_COMPILE);
    compileCushions(render);
    glEndList();
    glNewList(render.tableListBase + TableListPocketMarker, GL_COMPILE);
    compilePocketMarker();
    glEndList();
}

void drawTableList(const RenderState& render, int index)
{
    glCallList(render.tableListBase + index);
}
