#include "render/table_model.h"

#include <GL/gl.h>

#include <cstdio>

void buildTableLists()
{
    printf(" Table");
}

void drawTableList(int)
{
}
