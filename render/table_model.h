// The table model: the cloth, the cushions with the pockets, and the target-pocket marker, compiled
// once into three display lists.
#pragma once

enum TableList
{
    TableListCloth = 0,
    TableListCushions = 1,
    TableListPocketMarker = 2,
};

void buildTableLists();
void drawTableList(int index);
