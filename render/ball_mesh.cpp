#include "render/ball_mesh.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/build_config.h"
#include "physics/world.h"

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
int findCullThreshold(const BallGeometry& ball, double eye[3], double* threshold)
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
    const double nearest = -m[14] - row2 * ball.boundRadius;
    const double farthest = -m[14] + row2 * ball.boundRadius;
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
    const double slopeX = (std::fabs(m[12]) + row0 * ball.boundRadius) / nearest;
    const double slopeY = (std::fabs(m[13]) + row1 * ball.boundRadius) / nearest;
    const double edgeX = fx * (row0 + slopeX * row2) * ball.longestEdge / nearest;
    const double edgeY = fy * (row1 + slopeY * row2) * ball.longestEdge / nearest;
    const double e = WindowCoordinateError;
    const double areaError = 2.0 * e * 2.0 * (edgeX + edgeY) + 8.0 * e * e;
    *threshold = 2.0 * areaError * farthest * farthest * farthest / (fx * fy * determinant);
    return 1;
}

// Open addressing over the vertex's bytes; a slot holds the vertex number plus one, 0 when empty.
constexpr int VertexSlotCount = 2 * 16384;
static_assert(VertexSlotCount >= 2 * MaxSphereCorners);

// What the build works in besides the ball's own arrays: the sphere's corners and the slots that
// find equal vertices. Made once at start-up, and too large for the stack.
struct BallBuild
{
    SphereCorners sphere;
    int vertexSlots[VertexSlotCount] = {};
};

int findVertex(BallGeometry& ball, int (&vertexSlots)[VertexSlotCount], const BallVertex& vertex)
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
            ball.vertices[ball.vertexCount] = vertex;
            vertexSlots[slot] = ++ball.vertexCount;
            return ball.vertexCount - 1;
        }
        if (std::memcmp(&ball.vertices[vertexSlots[slot] - 1], &vertex, sizeof(BallVertex)) == 0)
        {
            return vertexSlots[slot] - 1;
        }
    }
}

// Nothing else draws from client arrays, so the ball's stay switched on for the run: switching them
// off and on around every ball made llvmpipe build one more vertex-shader variant for the first
// frame. The pointers are set again on every call, so that no other pointer set meanwhile is used.
int drawTriangles(const BallGeometry& ball, const unsigned short* corners, int count)
{
    glVertexPointer(3, GL_FLOAT, sizeof(BallVertex), &ball.vertices[0].x);
    glNormalPointer(GL_FLOAT, sizeof(BallVertex), &ball.vertices[0].nx);
    glTexCoordPointer(2, GL_FLOAT, sizeof(BallVertex), &ball.vertices[0].s);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, corners);
    return count / 3;
}

} // namespace

void buildBallMesh(BallGeometry& ball, DetailLevel detail)
{
    printf(" Ball");
    const std::unique_ptr<BallBuild> build = std::make_unique<BallBuild>();
    const SphereCorners& sphere = build->sphere;
    buildSphere(build->sphere, BallRadius, SphereDepths[(int)detail]);
    // GL sees the corners in float; equal corners become one vertex, so that each is lit once.
    ball.vertexCount = 0;
    for (int i = 0; i < sphere.count; i++)
    {
        const SphereCorner& corner = sphere.corners[i];
        const BallVertex vertex = {(float)corner.x,  (float)corner.y,  (float)corner.z, (float)corner.nx,
                                   (float)corner.ny, (float)corner.nz, (float)corner.s, (float)corner.t};
        ball.corners[i] = (unsigned short)findVertex(ball, build->vertexSlots, vertex);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    ball.triangleCount = sphere.count / 3;
    ball.boundRadius = 0.0;
    ball.longestEdge = 0.0;
    for (int i = 0; i < ball.triangleCount; i++)
    {
        const BallVertex& a = ball.vertices[ball.corners[3 * i]];
        const BallVertex& b = ball.vertices[ball.corners[3 * i + 1]];
        const BallVertex& c = ball.vertices[ball.corners[3 * i + 2]];
        const double abx = (double)b.x - a.x, aby = (double)b.y - a.y, abz = (double)b.z - a.z;
        const double acx = (double)c.x - a.x, acy = (double)c.y - a.y, acz = (double)c.z - a.z;
        BallFace& face = ball.faces[i];
        face.nx = aby * acz - abz * acy;
        face.ny = abz * acx - abx * acz;
        face.nz = abx * acy - aby * acx;
        face.offset = face.nx * a.x + face.ny * a.y + face.nz * a.z;
        const BallVertex* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; k++)
        {
            const BallVertex& from = *corners[k];
            const BallVertex& to = *corners[(k + 1) % 3];
            ball.boundRadius = std::fmax(ball.boundRadius, lengthOf(from.x, from.y, from.z));
            ball.longestEdge =
                std::fmax(ball.longestEdge,
                          lengthOf((double)to.x - from.x, (double)to.y - from.y, (double)to.z - from.z));
        }
    }
}

// The caller sets the transform, texture, colour and material; only the triangles the culling
// would keep, and those too near the edge-on to be sure of, are sent. Returns the triangles sent.
int drawBall(const BallGeometry& ball)
{
    double eye[3] = {};
    double threshold = 0.0;
    if (!findCullThreshold(ball, eye, &threshold))
    {
        return drawWholeBall(ball);
    }
    // GL copies the corners out during the draw.
    unsigned short sentCorners[MaxSphereCorners];
    int count = 0;
    for (int i = 0; i < ball.triangleCount; i++)
    {
        const BallFace& face = ball.faces[i];
        if (face.nx * eye[0] + face.ny * eye[1] + face.nz * eye[2] - face.offset >= -threshold)
        {
            sentCorners[count] = ball.corners[3 * i];
            sentCorners[count + 1] = ball.corners[3 * i + 1];
            sentCorners[count + 2] = ball.corners[3 * i + 2];
            count += 3;
        }
    }
    return drawTriangles(ball, sentCorners, count);
}

int drawWholeBall(const BallGeometry& ball)
{
    return drawTriangles(ball, ball.corners, 3 * ball.triangleCount);
}
