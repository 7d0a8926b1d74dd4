// The GL tests run inside one real context: a hidden-by-nobody 800x600 window on the test's X server.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "support/gl_support.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(FrameWidth, FrameHeight);
    glutCreateWindow("cuesim gl tests");
    return RUN_ALL_TESTS();
}
