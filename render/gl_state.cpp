#include "render/gl_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

#include "app/held_keys.h"
#include "match/shot.h"

GLUquadric* quadric;

void initGraphics()
{
    printf(" Main");
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    quadric = gluNewQuadric();
    gluQuadricNormals(quadric, GLU_SMOOTH);
    shotTime = -9.9;
    showVelocities = 0;
    showAimHelp = 0;
}

void setColor(PackedColor color)
{
    glColor4ub((color >> 16) & 0xff, (color >> 8) & 0xff, color & 0xff, (color >> 24) & 0xff);
}

void setSpecular(float level, int shininess)
{
    const float specular[4] = {level, level, level, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMateriali(GL_FRONT, GL_SHININESS, shininess);
}
