// The table model: the cloth, the cushions with the pockets, and the target-pocket marker, compiled
// once into three display lists.
#pragma once

#include "render/gl_state.h"

enum TableList
{
    TableListCloth = 0,        // leaves 2D texturing on with TexGreen bound
    TableListCushions = 1,     // shading bands, pocket disks, cushions; leaves texturing on
    TableListPocketMarker = 2, // arrow in its own frame, tip at the origin; leaves texturing off
    TableListCount = 3,
};

void buildTableLists(RenderState& render);
void drawTableList(const RenderState& render, int index);
