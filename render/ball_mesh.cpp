#include "render/ball_mesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/build_config.h"
#include "physics/world.h"

// Client-side arrays GL reads at every draw, built once per detail level; like the texture images,
// facts of the process and not of any game, and nothing in them is tied to a context.
BallVertex ballVertices[MaxSphereCorners];
int ballVertexCount;
unsigned short ballCorners[MaxSphereCorners];
BallFace ballFaces[MaxSphereCorners / 3];
int ballTriangleCount;
double ballBoundRadius;
double ballLongestEdge;
int ballTrianglesSent;

namespace
{

// Subdivision depth per detail level: 320, 1280 or 5120 triangles.
constexpr int SphereDepths[] = {
    2, // Low
    3, // Medium
    4, // High
};
static_assert(sizeof(SphereDepths) / sizeof(SphereDepths[0]) == DetailLevelCount);
static_assert(MaxSphereCorners <= 65536, "corner numbers are sent as unsigned shorts");

// The corners of the triangles sent by the last call; GL copies them out during the draw.
unsigned short sentCorners[MaxSphereCorners];

// Half of the rounding of a window coordinate that the culling may see: llvmpipe snaps positions
// to 1/256 pixel before it takes a triangle's signed area, and the float transform adds far less.
// Twice that, to stay clear of both.
constexpr double WindowCoordinateError = 1.0 / 128.0;

double lengthOf(double x, double y, double z)
{
    return std::sqrt(x * x + y * y + z * z);
}

// Which triangles the camera certainly sees from behind. The culling keeps a triangle when the
// signed area of its window image is positive. For an eye at the origin of eye space, projecting by
// x' = fx x / w, y' = fy y / w with w = -z, twice that area is
//     fx fy ((E - A) . N) / (wA wB wC)
// for the triangle's eye-space normal N = (B - A) x (C - A) and eye E; so its sign is that of
// (E - A) . N, which a rigid or any orientation-keeping affine model-view map L multiplies by
// det L > 0, and which can be taken in the ball's own frame with the eye carried there. A triangle
// is left out only when that area is so far below zero that the rounding of its corners cannot
// lift it above, with room to spare: each corner moves by at most e = WindowCoordinateError per
// axis, which changes twice the area by at most 2 e (|dx| + |dy| summed over two edges) + 8 e^2,
// with the edges bounded by the longest edge's largest image on this ball, while the area is at
// least its value with every w at the ball's far side. A margin of twice that error is kept. Returns 0,
// leaving everything to GL, where that reasoning does not hold: culling off or of other faces, a projection
// without a single eye point, or a ball reaching the near or far plane, where clipping makes new corners.
int findCullThreshold(double eye[3], double* threshold)
{
    if (!glIsEnabled(GL_CULL_FACE))
    {
        return 0;
    }
    GLint culled = 0;
    GLint front = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &culled);
    glGetIntegerv(GL_FRONT_FACE, &front);
    if (culled != GL_BACK || front != GL_CCW)
    {
        return 0;
    }
    double m[16] = {};
    double p[16] = {};
    GLint viewport[4] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // x' = p0 x / w, y' = p5 y / w, w = -z: a centred perspective projection, as gluPerspective makes.
    const bool centredPerspective = p[1] == 0.0 && p[2] == 0.0 && p[3] == 0.0 && p[4] == 0.0 && p[6] == 0.0 &&
                                    p[7] == 0.0 && p[8] == 0.0 && p[9] == 0.0 && p[11] == -1.0 &&
                                    p[12] == 0.0 && p[13] == 0.0 && p[15] == 0.0;
    if (!centredPerspective || p[0] <= 0.0 || p[5] <= 0.0 || viewport[2] <= 0 || viewport[3] <= 0)
    {
        return 0;
    }
    const double nearPlane = p[14] / (p[10] - 1.0);
    const double farPlane = p[14] / (p[10] + 1.0);
    // Rows of the model-view's linear part bound how far each eye coordinate moves over the ball.
    const double row0 = lengthOf(m[0], m[4], m[8]);
    const double row1 = lengthOf(m[1], m[5], m[9]);
    const double row2 = lengthOf(m[2], m[6], m[10]);
    const double nearest = -m[14] - row2 * ballBoundRadius;
    const double farthest = -m[14] + row2 * ballBoundRadius;
    if (!(nearest > nearPlane && farthest < farPlane))
    {
        return 0;
    }
    // The eye in the ball's frame: E = -L^-1 t, with row i of L^-1 = (ai0, ai1, ai2) / det L.
    const double a00 = m[5] * m[10] - m[9] * m[6];
    const double a01 = m[8] * m[6] - m[4] * m[10];
    const double a02 = m[4] * m[9] - m[8] * m[5];
    const double determinant = m[0] * a00 + m[1] * a01 + m[2] * a02;
    if (!(determinant > 0.0))
    {
        return 0;
    }
    const double a10 = m[9] * m[2] - m[1] * m[10];
    const double a11 = m[0] * m[10] - m[8] * m[2];
    const double a12 = m[8] * m[1] - m[0] * m[9];
    const double a20 = m[1] * m[6] - m[5] * m[2];
    const double a21 = m[4] * m[2] - m[0] * m[6];
    const double a22 = m[0] * m[5] - m[4] * m[1];
    eye[0] = -(a00 * m[12] + a01 * m[13] + a02 * m[14]) / determinant;
    eye[1] = -(a10 * m[12] + a11 * m[13] + a12 * m[14]) / determinant;
    eye[2] = -(a20 * m[12] + a21 * m[13] + a22 * m[14]) / determinant;
    const double fx = p[0] * viewport[2] / 2.0;
    const double fy = p[5] * viewport[3] / 2.0;
    // An edge's image: d(x / w) <= (|dx| + |x / w| |dw|) / w, with |x / w| at most its value over the ball.
    const double slopeX = (std::fabs(m[12]) + row0 * ballBoundRadius) / nearest;
    const double slopeY = (std::fabs(m[13]) + row1 * ballBoundRadius) / nearest;
    const double edgeX = fx * (row0 + slopeX * row2) * ballLongestEdge / nearest;
    const double edgeY = fy * (row1 + slopeY * row2) * ballLongestEdge / nearest;
    const double e = WindowCoordinateError;
    const double areaError = 2.0 * e * 2.0 * (edgeX + edgeY) + 8.0 * e * e;
    *threshold = 2.0 * areaError * farthest * farthest * farthest / (fx * fy * determinant);
    return 1;
}

// Open addressing over the vertex's bytes; a slot holds the vertex number plus one, 0 when empty.
constexpr int VertexSlotCount = 2 * 16384;
static_assert(VertexSlotCount >= 2 * MaxSphereCorners);
int vertexSlots[VertexSlotCount];

int findVertex(const BallVertex& vertex)
{
    unsigned char bytes[sizeof(BallVertex)];
    std::memcpy(bytes, &vertex, sizeof(bytes));
    uint32_t hash = 2166136261u;
    for (unsigned char byte : bytes)
    {
        hash = (hash ^ byte) * 16777619u;
    }
    for (int slot = (int)(hash % VertexSlotCount);; slot = (slot + 1) % VertexSlotCount)
    {
        if (vertexSlots[slot] == 0)
        {
            ballVertices[ballVertexCount] = vertex;
            vertexSlots[slot] = ++ballVertexCount;
            return ballVertexCount - 1;
        }
        if (std::memcmp(&ballVertices[vertexSlots[slot] - 1], &vertex, sizeof(BallVertex)) == 0)
        {
            return vertexSlots[slot] - 1;
        }
    }
}

// Nothing else draws from client arrays, so the ball's stay switched on for the run: switching them
// off and on around every ball made llvmpipe build one more vertex-shader variant for the first
// frame. The pointers are set again on every call, so that no other pointer set meanwhile is used.
void drawTriangles(const unsigned short* corners, int count)
{
    glVertexPointer(3, GL_FLOAT, sizeof(BallVertex), &ballVertices[0].x);
    glNormalPointer(GL_FLOAT, sizeof(BallVertex), &ballVertices[0].nx);
    glTexCoordPointer(2, GL_FLOAT, sizeof(BallVertex), &ballVertices[0].s);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, corners);
    ballTrianglesSent = count / 3;
}

} // namespace

void buildBallMesh(DetailLevel detail)
{
    printf(" Ball");
    buildSphere(BallRadius, SphereDepths[(int)detail]);
    // GL sees the corners in float; equal corners become one vertex, so that each is lit once.
    std::fill(std::begin(vertexSlots), std::end(vertexSlots), 0);
    ballVertexCount = 0;
    for (int i = 0; i < sphereCornerCount; i++)
    {
        const SphereCorner& corner = sphereCorners[i];
        const BallVertex vertex = {(float)corner.x,  (float)corner.y,  (float)corner.z, (float)corner.nx,
                                   (float)corner.ny, (float)corner.nz, (float)corner.s, (float)corner.t};
        ballCorners[i] = (unsigned short)findVertex(vertex);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    ballTriangleCount = sphereCornerCount / 3;
    ballBoundRadius = 0.0;
    ballLongestEdge = 0.0;
    for (int i = 0; i < ballTriangleCount; i++)
    {
        const BallVertex& a = ballVertices[ballCorners[3 * i]];
        const BallVertex& b = ballVertices[ballCorners[3 * i + 1]];
        const BallVertex& c = ballVertices[ballCorners[3 * i + 2]];
        const double abx = (double)b.x - a.x, aby = (double)b.y - a.y, abz = (double)b.z - a.z;
        const double acx = (double)c.x - a.x, acy = (double)c.y - a.y, acz = (double)c.z - a.z;
        BallFace& face = ballFaces[i];
        face.nx = aby * acz - abz * acy;
        face.ny = abz * acx - abx * acz;
        face.nz = abx * acy - aby * acx;
        face.offset = face.nx * a.x + face.ny * a.y + face.nz * a.z;
        const BallVertex* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; k++)
        {
            const BallVertex& from = *corners[k];
            const BallVertex& to = *corners[(k + 1) % 3];
            ballBoundRadius = std::fmax(ballBoundRadius, lengthOf(from.x, from.y, from.z));
            ballLongestEdge =
                std::fmax(ballLongestEdge,
                          lengthOf((double)to.x - from.x, (double)to.y - from.y, (double)to.z - from.z));
        }
    }
}

// The caller sets the transform, texture, colour and material; only the triangles the culling
// would keep, and those too near the edge-on to be sure of, are sent.
void drawBall()
{
    double eye[3] = {};
    double threshold = 0.0;
    if (!findCullThreshold(eye, &threshold))
    {
        drawWholeBall();
        return;
    }
    int count = 0;
    for (int i = 0; i < ballTriangleCount; i++)
    {
        const BallFace& face = ballFaces[i];
        if (face.nx * eye[0] + face.ny * eye[1] + face.nz * eye[2] - face.offset >= -threshold)
        {
            sentCorners[count] = ballCorners[3 * i];
            sentCorners[count + 1] = ballCorners[3 * i + 1];
            sentCorners[count + 2] = ballCorners[3 * i + 2];
            count += 3;
        }
    }
    drawTriangles(sentCorners, count);
}

void drawWholeBall()
{
    drawTriangles(ballCorners, 3 * ballTriangleCount);
}
