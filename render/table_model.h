// The table model: the cloth, the cushions with the pockets, and the target-pocket marker, compiled
// once into three display lists.
#pragma once

void buildTableLists();
void drawTableList(int index);
