// The ceiling the game's frame rate is measured against: a GLUT program with the game's display mode
// and window size that does per frame only what any view of the table must do at least, namely
// clear, cover the whole window with one mipmapped 256x256 texture at the depth test, and swap. It
// writes its rate into its title the way the game does, so one script reads both alike.
//
// Usage: fps-reference [WIDTH HEIGHT [fullscreen] [clear]]
//   fullscreen  opens the window as the full-screen programs do when no game mode is available
//   clear       only clears and swaps (the bare start-up and frame cost of GLUT and the driver)
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr int TextureSide = 256;
constexpr double TitleInterval = 0.5; // seconds, as in the game

unsigned char texels[TextureSide * TextureSide * 3];
GLuint texture;
int clearOnly;
int frameCount;
double titleTime;

// A cloth-like noise pattern: the texels only have to differ, so that no sampling shortcut applies.
void buildTexture()
{
    unsigned state = 12345;
    for (int i = 0; i < TextureSide * TextureSide; ++i)
    {
        state = state * 1103515245u + 12345u;
        const int shade = (int)((state >> 16) & 31);
        texels[3 * i + 0] = (unsigned char)(20 + shade);
        texels[3 * i + 1] = (unsigned char)(110 + shade);
        texels[3 * i + 2] = (unsigned char)(40 + shade);
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Trilinear, as the game's cloth is filtered in three of its four programs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, TextureSide, TextureSide, GL_RGB, GL_UNSIGNED_BYTE, texels);
}

void onDisplay()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!clearOnly)
    {
        // The quad spans the whole clip square, so every pixel is textured and depth-tested once.
        glBegin(GL_QUADS);
        glTexCoord2d(0.0, 0.0);
        glVertex3d(-1.0, -1.0, 0.5);
        glTexCoord2d(4.0, 0.0);
        glVertex3d(1.0, -1.0, 0.5);
        glTexCoord2d(4.0, 3.0);
        glVertex3d(1.0, 1.0, 0.5);
        glTexCoord2d(0.0, 3.0);
        glVertex3d(-1.0, 1.0, 0.5);
        glEnd();
    }
    glFlush();
    glutSwapBuffers();
    ++frameCount;
    const double now = glutGet(GLUT_ELAPSED_TIME) * 0.001;
    if (now > titleTime + TitleInterval)
    {
        const double elapsed = now - titleTime;
        char title[128];
        snprintf(title, sizeof title, "fps-reference @ %.1f fps (Physics @ %.1f fps)", frameCount / elapsed,
                 frameCount / elapsed);
        glutSetWindowTitle(title);
        frameCount = 0;
        titleTime = now;
    }
}

void onReshape(int width, int height)
{
    glViewport(0, 0, width, height > 0 ? height : 1);
}

void onIdle()
{
    glutPostRedisplay();
}

void onKey(unsigned char key, int, int)
{
    if (key == 'q' || key == 27)
    {
        exit(0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    int width = 800;
    int height = 600;
    int fullScreen = 0;
    if (argc >= 3)
    {
        width = atoi(argv[1]);
        height = atoi(argv[2]);
    }
    for (int i = 3; i < argc; ++i)
    {
        fullScreen |= strcmp(argv[i], "fullscreen") == 0;
        clearOnly |= strcmp(argv[i], "clear") == 0;
    }
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(width, height);
    glutCreateWindow("fps-reference");
    if (fullScreen)
    {
        glutFullScreen();
    }
    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
    glutIdleFunc(onIdle);
    glutKeyboardFunc(onKey);
    if (!clearOnly)
    {
        buildTexture();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
    }
    titleTime = glutGet(GLUT_ELAPSED_TIME) * 0.001;
    glutMainLoop();
    return 0;
}
