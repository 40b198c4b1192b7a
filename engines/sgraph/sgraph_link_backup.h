// The backup of the linked colours that FORMAT may change: before a linked graph is recoloured,
// the colour companions of its data lists are copied into the slot's backup lists STAT(10s+7)
// (the x list, or the pie's data list), STAT(10s+8) (the y list) and STAT(10s+9) (the frequency
// list), so that an unwanted change can be put back. Which lists a graph backs up follows its
// type and link mode: Scatter and xyLine x and y (mode 1), x (2) or y (3); Hist and Broken x,
// and in mode 1 the frequency list too; Pie its data list; the other types x. The backups go
// with the common temporaries (sgraph_common_temps_delete). Calculator thread only.
#pragma once

#include "engines/sgraph/sgraph_records.h"

// The answer of a backup that found no room.
constexpr int SGRAPH_LINK_BACKUP_NO_ROOM = 103;

// Backs up the colours of every graph of slots 0-3 that is on with Color Link on. 0, or
// SGRAPH_LINK_BACKUP_NO_ROOM after the Memory ERROR box when a copy failed.
int sgraph_link_backup(const StatGraphListExt* ext, const StatGraphListRecord* graph);
// Puts the backed-up colours back for the graphs of slots 1-3 that are on with Color Link on:
// each data list's companion is replaced by its backup (deleted when there is none), and a
// Scatter or xyLine graph's plotted copies are made again. With drop 1 the backups' companions
// are deleted afterwards.
void sgraph_link_restore(const StatGraphListExt* ext, const StatGraphListRecord* graph, int drop);
// sgraph_link_restore with drop 1.
void sgraph_link_restore_all(const StatGraphListRecord* graph, const StatGraphListExt* ext);
